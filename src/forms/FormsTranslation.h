#pragma once

#include <QString>

class QTranslator;

namespace zunda {

// Loads the forms' texts of one language ("es" or "en"; Portuguese is the source) into translator.
bool loadFormsTranslation(QTranslator& translator, const QString& language);

// The language code of the dispatcher's number: 1 Portuguese, 2 Spanish, 3 English.
QString languageCode(int language);

} // namespace zunda
