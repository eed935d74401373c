#pragma once

// A half carcass of a chamber history (slaughter record and side) and its item's columns as committed,
// for the end-to-end tests that follow a half carcass through the loaded library.
#include "TestDatabase.h"

#include <QString>

struct Meia
{
    qint64 id = 0;
    int banda = 0;
};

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
