#include "library/LanguageDispatcher.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QEvent>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

#include "forms/FormsTranslation.h"
#include "forms/MessageBoxTexts.h"

namespace zunda {

namespace {

Q_LOGGING_CATEGORY(lcLang, "zunda.language")

// Qt's own translation of its dialogs for one of our languages (Portuguese: Brazil's).
QStringList qtCatalogueNames(int language)
{
    switch (language) {
    case LanguageDispatcher::Spanish:
        return {QStringLiteral("qtbase_es")};
    case LanguageDispatcher::English:
        return {QStringLiteral("qtbase_en")};
    default:
        return {QStringLiteral("qtbase_pt_BR"), QStringLiteral("qtbase_pt")};
    }
}

} // namespace

LanguageDispatcher::LanguageDispatcher(const QString& objectName, QObject* parent) : QObject(parent)
{
    setObjectName(objectName);
}

LanguageDispatcher::~LanguageDispatcher()
{
    removeTranslators();
}

QStringList LanguageDispatcher::LangNames() const
{
    return {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
}

void LanguageDispatcher::removeTranslators()
{
    for (auto& t : m_translators)
        QCoreApplication::removeTranslator(t.get());
    m_translators.clear();
    m_files.clear();
}

void LanguageDispatcher::SetActiveLanguage(int language)
{
    if (language < Portuguese || language > English)
        language = Portuguese;
    if (m_installed && language == m_active)
        return;
    removeTranslators();
    m_active = language;
    m_installed = true;

    auto install = [this](std::unique_ptr<QTranslator> t, const QString& what) {
        if (QCoreApplication::installTranslator(t.get())) {
            m_files.append(what);
            m_translators.push_back(std::move(t));
        }
    };

    const QString qtDir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString& name : qtCatalogueNames(language)) {
        auto t = std::make_unique<QTranslator>();
        if (t->load(name, qtDir)) {
            install(std::move(t), qtDir + QLatin1Char('/') + name);
            break;
        }
        qCInfo(lcLang, "Qt translation %s not found in %s", qPrintable(name), qPrintable(qtDir));
    }

    // Portuguese is the source language: only the other two have files of our own.
    if (language != Portuguese) {
        const QString suffix = QLatin1Char('_') + languageCode(language) + QStringLiteral(".qm");
        QStringList files;
        QDirIterator it(QStringLiteral(":/i18n"), QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (f.endsWith(suffix))
                files.append(f);
        }
        files.sort();
        for (const QString& f : files) {
            auto t = std::make_unique<QTranslator>();
            if (t->load(f))
                install(std::move(t), f);
            else
                qCWarning(lcLang, "cannot load the translation %s", qPrintable(f));
        }
    }
    // Installed last, so asked first: the standard boxes' buttons and captions of the system's own table.
    install(std::make_unique<MessageBoxTexts>(language), QStringLiteral("MessageBoxTexts"));
    emit languageChanged(language);
    // Every form shows the new language when the call returns, not at the next turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

} // namespace zunda
