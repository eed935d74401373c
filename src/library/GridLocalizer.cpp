/*
 * Reads replacement texts from a sectioned file and serves them to Qt as a translator. Loading
 * fills two parallel lists, section names and text tables, and the language index picks the table
 * that lookups use. Loading, choosing the index and activating are separate calls. While no table
 * exists at the index, or it lacks the text, a lookup returns a null string and Qt asks the next
 * translator.
 */
#include "library/GridLocalizer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace zunda {

GridLocalizer::GridLocalizer(const QString& objectName, QObject* parent) : QTranslator(parent)
{
    setObjectName(objectName);
}

GridLocalizer::~GridLocalizer()
{
    SetActive(false);
}

QStringList GridLocalizer::gridContexts()
{
    return {QStringLiteral("zunda::DataGrid"), QStringLiteral("zunda::DataGridModel"),
            QStringLiteral("DataGrid"), QStringLiteral("cxGrid")};
}

// A plain reader rather than QSettings: the order of the sections matters (the second language is
// chosen by position) and the keys are free texts.
bool GridLocalizer::LoadFromFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    QStringList languages;
    QList<QHash<QString, QString>> sections;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            languages.append(line.mid(1, line.size() - 2).trimmed());
            sections.append(QHash<QString, QString>());
            continue;
        }
        // The first '=' splits the line, so a key cannot contain one: "a=b=c" gives key "a" and
        // text "b=c". Lines without a key, or ahead of the first section, are dropped; a repeated
        // key keeps its last text.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || sections.isEmpty())
            continue;
        sections.last().insert(line.left(eq).trimmed(), line.mid(eq + 1));
    }
    m_languages = languages;
    m_sections = sections;
    // Qt sends no language change when it installs a translator that is still empty, so a load
    // after activation has to announce its texts itself.
    if (m_active)
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::LanguageChange));
    return true;
}

void GridLocalizer::SetLanguageIndex(int index)
{
    m_index = index;
}

void GridLocalizer::SetActive(bool on)
{
    // Without an application the flag stays as it was, so a later call can still activate.
    if (on == m_active || !QCoreApplication::instance())
        return;
    m_active = on;
    if (on)
        QCoreApplication::installTranslator(this);
    else
        QCoreApplication::removeTranslator(this);
}

QString GridLocalizer::translate(const char* context, const char* sourceText, const char*, int) const
{
    if (m_index < 0 || m_index >= m_sections.size() || !context || !sourceText)
        return {};
    if (!gridContexts().contains(QLatin1String(context)))
        return {};
    return m_sections.at(m_index).value(QString::fromUtf8(sourceText));
}

bool GridLocalizer::isEmpty() const
{
    return m_index < 0 || m_index >= m_sections.size() || m_sections.at(m_index).isEmpty();
}

} // namespace zunda
