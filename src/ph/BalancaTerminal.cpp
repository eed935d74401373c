/*
 * Settles which scale and which antenna a terminal uses. An id remembered in the INI file wins and
 * its query is positioned on it; without one, the id of the query's first row is taken and written
 * to the file for the next time.
 */
#include "ph/BalancaTerminal.h"

#include "db/Query.h"
#include "devices/RotinasPortas.h"

#include <QDir>
#include <QSettings>

using namespace zunda::db;

ArquivoBalancaAntena::ArquivoBalancaAntena(const QString& secao, const QString& pasta) : m_secao(secao)
{
    const QString p = pasta.isEmpty() ? PastaTemporaria() : pasta;
    m_caminho = QDir(p).filePath(QString::fromLatin1(NomeArquivo));
}

QString ArquivoBalancaAntena::ler(const QString& chave) const
{
    // Opened afresh on each call, so no settings object is kept between calls.
    QSettings ini(m_caminho, QSettings::IniFormat);
    return ini.value(m_secao + QLatin1Char('/') + chave).toString().trimmed();
}

void ArquivoBalancaAntena::gravar(const QString& chave, const QString& valor)
{
    QSettings ini(m_caminho, QSettings::IniFormat);
    ini.setValue(m_secao + QLatin1Char('/') + chave, valor);
    ini.sync();
}

// Text that is no number, or a closed or empty query, gives false without moving the cursor.
bool localizarId(Query& q, const QString& campo, const QString& id)
{
    bool ok = false;
    const double v = id.toDouble(&ok);
    if (!ok || !q.Active() || q.IsEmpty())
        return false;
    return q.Locate(campo, Variant::fromDouble(v));
}

namespace {

// The remembered id located in the query, or the current row's id remembered.
QString escolher(Query& q, const QString& campo, const QString& lembrado, bool& gravar)
{
    gravar = false;
    if (!lembrado.isEmpty()) {
        localizarId(q, campo, lembrado);
        // The remembered id is returned as it stands and gravar stays false, so the file is not
        // rewritten.
        return lembrado;
    }
    gravar = true;
    if (!q.Active() || q.IsEmpty())
        return {};
    const Field& f = q.FieldByName(campo);
    return f.IsNull() ? QString() : QString::number(f.AsInteger());
}

} // namespace

bool escolherBalancaTerminal(Query& parametroBalanca, Query& antena, ArquivoBalancaAntena& arquivo,
                             QString& balanca, QString& antenaRFID)
{
    // Both queries go to their first row, which becomes the default when nothing is remembered.
    if (antena.Active())
        antena.First();
    if (parametroBalanca.Active())
        parametroBalanca.First();
    bool gravar = false;
    antenaRFID = escolher(antena, QStringLiteral("ID_ANTENA_RFID"), arquivo.antenaRFID(), gravar);
    if (gravar)
        arquivo.setAntenaRFID(antenaRFID);
    balanca =
        escolher(parametroBalanca, QStringLiteral("ID_PARAMETRO_BALANCA_ITEM"), arquivo.balanca(), gravar);
    if (gravar)
        arquivo.setBalanca(balanca);
    // Only the scale query decides the result; a missing antenna does not.
    return parametroBalanca.Active() && !parametroBalanca.IsEmpty();
}
