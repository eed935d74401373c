/*
 * Maps a language number to its code and loads that language's catalogue from the Qt resources;
 * numbers other than 2 and 3 give "pt".
 */
#include "forms/FormsTranslation.h"

#include <QTranslator>

namespace zunda {

bool loadFormsTranslation(QTranslator& translator, const QString& language)
{
    return translator.load(QStringLiteral(":/i18n/forms/zunda_forms_%1.qm").arg(language));
}

QString languageCode(int language)
{
    switch (language) {
    case 2:
        return QStringLiteral("es");
    case 3:
        return QStringLiteral("en");
    default:
        return QStringLiteral("pt");
    }
}

} // namespace zunda
