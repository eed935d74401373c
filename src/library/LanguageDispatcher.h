#pragma once

#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

class QTranslator;

namespace zunda {

// The language dispatcher of the library (siLangDispatcher_Main): three languages, 1 Portuguese,
// 2 Spanish, 3 English. Portuguese is the source language of every text. Choosing a language installs
// the translators of that language in the application: the library's own texts (every embedded
// ":/i18n/<part>/<name>_<code>.qm", so the forms and the screens of every part follow) and Qt's own
// texts of standard dialogs (qtbase_<code> from Qt's translations folder). Installing or removing a
// translator makes Qt send QEvent::LanguageChange to every widget, and each form retranslates itself.
class LanguageDispatcher : public QObject
{
    Q_OBJECT
public:
    explicit LanguageDispatcher(const QString& objectName, QObject* parent = nullptr);
    ~LanguageDispatcher() override; // removes the translators it installed

    static constexpr int Portuguese = 1;
    static constexpr int Spanish = 2;
    static constexpr int English = 3;

    QStringList LangNames() const; // "Portuguese", "Spanish", "English"
    int ActiveLanguage() const { return m_active; }
    // Out of 1..3 counts as Portuguese. Setting the active language again re-installs nothing.
    void SetActiveLanguage(int language);

    // The embedded translation files installed for the active language (for diagnostics and tests).
    QStringList installedFiles() const { return m_files; }

signals:
    void languageChanged(int language);

private:
    void removeTranslators();

    int m_active = Portuguese;
    bool m_installed = false;
    std::vector<std::unique_ptr<QTranslator>> m_translators;
    QStringList m_files;
};

} // namespace zunda
