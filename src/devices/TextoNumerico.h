#pragma once

#include <QChar>
#include <QString>

// Text helpers shared by the scale and pH meter parsers. Positions are 1-based, as the device
// parameters give them; a field that runs past the end of the text is cut short, never an error.
namespace TextoNumerico {

// The count characters from the 1-based position index (index below 1 starts at the first character).
QString copia(const QString& s, int index, int count);
// The text without the first occurrence of c (unchanged when c does not occur).
QString removePrimeiro(QString s, QChar c);
// Every CR and LF removed.
QString semQuebras(QString s);

// The workstation's decimal separator (the system locale's unless the application sets one).
QChar separadorDecimal();
void definirSeparadorDecimal(QChar separador);

// Converts a decimal number written with the workstation's separator; blanks around it are allowed,
// a sign in front, no thousands separators, no exponent. False when the text is not such a number.
bool converteDecimal(const QString& texto, long double& valor);
// The same for a whole number (no separator at all): used after the separators were taken out.
bool converteInteiro(const QString& texto, long double& valor);

// The characters '0' to '9' of the text, in order.
QString SomenteNumeros(const QString& texto);

} // namespace TextoNumerico
