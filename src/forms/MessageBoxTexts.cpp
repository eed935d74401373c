/*
 * Supplies message-box captions and button texts from two fixed tables, acting as a Qt translator.
 * Qt asks the installed translators in turn, the newest first, and takes the first non-null
 * answer. The titulo functions go through the same lookup, so without this translator they
 * normally return the Portuguese source text.
 */
#include "forms/MessageBoxTexts.h"

#include <QCoreApplication>

#include <cstring>

namespace zunda {

namespace {

// The context of the captions; the buttons are Qt's, asked for by the platform theme's contexts.
constexpr const char* kContext = "MessageBoxTexts";

struct Row
{
    const char* source; // the text as the code (or Qt) asks for it
    const char* pt;
    const char* es;
    const char* en;
};

constexpr Row kCaptions[] = {
    {"Confirmação", "Confirmação", "Confirmación", "Confirmation"},
    {"Erro", "Erro", "Error", "Error"},
    {"Informação", "Informação", "Información", "Information"},
    {"Advertência", "Advertência", "Advertencia", "Warning"},
};

// Matching is exact, so a text needs one row with the ampersand and one without it.
constexpr Row kButtons[] = {
    {"&Yes", "&Sim", "&Sí", "&Yes"},
    {"Yes", "&Sim", "&Sí", "&Yes"},
    {"&No", "&Não", "&No", "&No"},
    {"No", "&Não", "&No", "&No"},
    {"Cancel", "Cancela", "Cancelar", "Cancel"},
    {"&Cancel", "Cancela", "Cancelar", "Cancel"},
    {"OK", "OK", "Aceptar", "OK"},
    {"&OK", "OK", "Aceptar", "OK"},
};

// Limiting the button texts to these contexts leaves a "No" or "Cancel" requested elsewhere to the
// other translators.
bool isThemeContext(const char* context)
{
    return std::strcmp(context, "QPlatformTheme") == 0 || std::strcmp(context, "QGnomeTheme") == 0 ||
           std::strcmp(context, "QKdeTheme") == 0;
}

template <size_t N> QString find(const Row (&rows)[N], const char* source, int language)
{
    // Languages other than 2 and 3 read the Portuguese column: "Cancel" gives "Cancelar" for 2 and
    // "Cancela" for 1.
    for (const Row& r : rows)
        if (std::strcmp(r.source, source) == 0)
            return QString::fromUtf8(language == 2 ? r.es : language == 3 ? r.en : r.pt);
    // A null string, not merely an empty one, tells Qt to ask the next translator.
    return QString();
}

} // namespace

MessageBoxTexts::MessageBoxTexts(int language, QObject* parent) : QTranslator(parent), m_language(language)
{
    setObjectName(QStringLiteral("MessageBoxTexts"));
}

QString MessageBoxTexts::translate(const char* context, const char* sourceText, const char*, int) const
{
    if (!context || !sourceText)
        return QString();
    if (std::strcmp(context, kContext) == 0)
        return find(kCaptions, sourceText, m_language);
    if (isThemeContext(context))
        return find(kButtons, sourceText, m_language);
    return QString();
}

QString tituloConfirmacao()
{
    return QCoreApplication::translate(kContext, "Confirmação");
}

QString tituloErro()
{
    return QCoreApplication::translate(kContext, "Erro");
}

QString tituloInformacao()
{
    return QCoreApplication::translate(kContext, "Informação");
}

QString tituloAdvertencia()
{
    return QCoreApplication::translate(kContext, "Advertência");
}

} // namespace zunda
