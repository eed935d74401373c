/*
 * Cuts fields out of device text and turns them into numbers. Both public conversions run through
 * converte and differ only in whether one decimal separator is accepted. That separator is shared
 * by the whole process and held in an atomic, where 0 means that the locale decides.
 */
#include "devices/TextoNumerico.h"

#include <QLocale>

#include <atomic>
#include <cstdlib>
#include <string>

namespace TextoNumerico {

namespace {
std::atomic<char16_t> g_separador{0};

// Rebuilds the text with a dot as separator before converting: with a comma set, " -12,5 " becomes
// "-12.5". An inner blank, a second separator or a sign after the first position fails, and valor
// is then left untouched.
bool converte(const QString& texto, long double& valor, bool aceitaSeparador)
{
    const QString t = texto.trimmed();
    const QChar sep = separadorDecimal();
    std::string normal;
    normal.reserve(size_t(t.size()));
    int digitos = 0;
    bool viuSeparador = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c >= u'0' && c <= u'9') {
            normal.push_back(char(c.unicode()));
            ++digitos;
        } else if ((c == u'-' || c == u'+') && i == 0) {
            normal.push_back(char(c.unicode()));
        } else if (c == sep && aceitaSeparador && !viuSeparador) {
            normal.push_back('.');
            viuSeparador = true;
        } else {
            return false;
        }
    }
    // Rejects an empty text, a lone sign or a lone separator.
    if (digitos == 0)
        return false;
    valor = std::strtold(normal.c_str(), nullptr);
    return true;
}
} // namespace

QString copia(const QString& s, int index, int count)
{
    if (index < 1)
        index = 1;
    // index is 1-based: copia("ABCDE", 2, 3) gives "BCD", and copia("ABCDE", 4, 9) gives "DE".
    if (count <= 0 || index > s.size())
        return QString();
    return s.mid(index - 1, count);
}

QString removePrimeiro(QString s, QChar c)
{
    const qsizetype p = s.indexOf(c);
    if (p >= 0)
        s.remove(p, 1);
    return s;
}

QString semQuebras(QString s)
{
    s.remove(u'\r');
    s.remove(u'\n');
    return s;
}

QChar separadorDecimal()
{
    const char16_t s = g_separador.load();
    if (s != 0)
        return QChar(s);
    const QString p = QLocale().decimalPoint();
    return p.isEmpty() ? QChar(u'.') : p.at(0);
}

void definirSeparadorDecimal(QChar separador)
{
    // Storing a null character brings back the locale's separator.
    g_separador.store(separador.unicode());
}

bool converteDecimal(const QString& texto, long double& valor)
{
    return converte(texto, valor, true);
}

bool converteInteiro(const QString& texto, long double& valor)
{
    return converte(texto, valor, false);
}

QString SomenteNumeros(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        if (c >= u'0' && c <= u'9')
            r.append(c);
    }
    return r;
}

} // namespace TextoNumerico
