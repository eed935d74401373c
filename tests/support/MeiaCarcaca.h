#pragma once

// The chamber history of the demo day, a half carcass of it (slaughter record and side), its item's
// columns as committed and what the devices and the labels say of it, for the tests that follow a half
// carcass through the screens or the loaded library.
#include "TestDatabase.h"

#include <QByteArray>
#include <QString>

struct Meia
{
    qint64 id = 0;
    int banda = 0;
};

// The demo's slaughter day of line 1 (YYYY-MM-DD).
inline QString diaDaDemo(const TestDatabase& tdb)
{
    return tdb.valor(QStringLiteral(
        "select max(data_abate)::text from zunda_pec.registro_abate where id_linha_producao = 1"));
}

// The chamber histories of the demo day generated, as the list generates them, and the items of the one
// of the lowest chamber code: its id, 0 when the day has none.
inline double gerarHistoricoDoDia(const TestDatabase& tdb)
{
    const QString dia = diaDaDemo(tdb);
    tdb.exec(QStringLiteral("CALL pkg_historico_abertura_camara.gera_historico_abertura_camara(1, '%1')")
                 .arg(dia));
    const double historico = tdb.valor(QStringLiteral("select h.id_historico_abertura_camara"
                                                      " from zunda_pec.historico_abertura_camara h"
                                                      " join zunda_mat.camara c on c.id_camara = h.id_camara"
                                                      " where h.id_linha_producao = 1 and h.data_abate = $1"
                                                      " order by c.codigo_camara limit 1"),
                                       {dia})
                                 .toDouble();
    if (historico > 0)
        tdb.exec(QStringLiteral("CALL pkg_historico_abertura_camara.gera_hist_abertura_camara_item(%1)")
                     .arg(historico, 0, 'f', 0));
    return historico;
}

// The n-th half carcass of the history, in the order of record and side (the list's order).
inline Meia meiaDoHistorico(const TestDatabase& tdb, const QString& historico, int n)
{
    const QString s = tdb.valor(QStringLiteral("select id_registro_abate || ':' || banda"
                                               " from zunda_pec.historico_abertura_camara_item"
                                               " where id_historico_abertura_camara = $1"
                                               " order by id_registro_abate, banda offset $2 limit 1"),
                                {historico, QString::number(n)});
    return {s.section(u':', 0, 0).toLongLong(), s.section(u':', 1, 1).toInt()};
}

// The item id of the n-th half carcass of the history (same order).
inline QString itemDoHistorico(const TestDatabase& tdb, double historico, int n)
{
    return tdb.valor(
        QStringLiteral("select id_hist_abertura_camara_item from"
                       " zunda_pec.historico_abertura_camara_item"
                       " where id_historico_abertura_camara = $1 order by id_registro_abate, banda"
                       " offset $2 limit 1"),
        {QString::number(historico, 'f', 0), QString::number(n)});
}

// One column of an item given by its id (or an expression over the item's row), as text.
inline QString colunaDoItem(const TestDatabase& tdb, const QString& id, const QString& coluna)
{
    return tdb.valor(QStringLiteral("select %1 from zunda_pec.historico_abertura_camara_item"
                                    " where id_hist_abertura_camara_item = $1")
                         .arg(coluna),
                     {id});
}

// One column of the half carcass's item in the history, as text, read by the bootstrap role: what is
// committed, not what a session holds.
inline QString doItem(const TestDatabase& tdb, const QString& historico, const QString& coluna, const Meia& m)
{
    return tdb.valor(QStringLiteral("select %1::text from zunda_pec.historico_abertura_camara_item"
                                    " where id_historico_abertura_camara = $1 and id_registro_abate = $2"
                                    " and banda = $3")
                         .arg(coluna),
                     {historico, QString::number(m.id), QString::number(m.banda)});
}

// The bar code of the half carcass's label (origin 2: the label printed at the slaughter).
inline QString codigoDeBarras(const Meia& m, int origem = 2)
{
    return QStringLiteral("R%1%2%3").arg(m.id, 13, 10, QLatin1Char('0')).arg(m.banda).arg(origem);
}

// The device simulator's command that makes its reader read the half carcass's label.
inline QByteArray leituraDoLeitor(const Meia& m)
{
    return "reader " + QByteArray::number(m.id) + ' ' + QByteArray::number(m.banda) + " 2";
}

// Gross weight (kg, 3 decimals) of a side whose chilled weight is its slaughter weight less the shrink
// (%), on a hook of 3 kg.
inline QByteArray pesoBruto(const TestDatabase& tdb, const Meia& m, double quebra)
{
    const double abate =
        tdb.valor(QStringLiteral("select case $2 when '1' then c.peso1 else c.peso2 end::text"
                                 " from zunda_pec.registro_abate r join zunda_pec.carcaca_pesagem c"
                                 " using (id_carcaca_pesagem) where r.id_registro_abate = $1"),
                  {QString::number(m.id), QString::number(m.banda)})
            .toDouble();
    return QByteArray::number(abate * (1 - quebra / 100) + 3.0, 'f', 3);
}
