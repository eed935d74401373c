#pragma once

#include <QString>

#include <stdexcept>

// An expected refusal of the pH entry's rules (a shipped carcass, a frozen maturation flag, an
// out-of-range pH): the rule changes nothing and throws it; the screen that runs the rule shows the text
// to the operator (a floor message on the collection screen, a warning box on the desk list) and ends
// the operation silently. Rules throw it without knowing any window, so they are tested without one.
class Recusa : public std::runtime_error
{
public:
    explicit Recusa(const QString& texto) : std::runtime_error(texto.toStdString()), m_texto(texto) {}
    QString texto() const { return m_texto; }

private:
    QString m_texto;
};
