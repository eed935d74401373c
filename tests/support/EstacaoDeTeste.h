#pragma once

// The workstation a test plays: the name the demo's device parameters were written for, its folders
// inside the test's own folder, and serial devices on pseudo-terminals named in its port map.
#include "ParPty.h"
#include "TestDatabase.h"

#include <QFile>
#include <QList>
#include <QPair>
#include <QProcessEnvironment>
#include <QString>

#include <memory>

// The environment of the workstation nome whose files live in pasta: its name as the library computes it
// (ClientName), its data folder (port map, sounds), its work folder (the workstation's files, such as the
// scale chosen) and its cache.
inline QList<QPair<QString, QString>> ambienteDaEstacao(const QString& nome, const QString& pasta)
{
    return {{QStringLiteral("ClientName"), nome},
            {QStringLiteral("ZUNDA_DATA"), pasta},
            {QStringLiteral("TMPDIR"), pasta},
            {QStringLiteral("XDG_CACHE_HOME"), pasta + QStringLiteral("/cache")}};
}

// The same for a workstation run as a child process.
inline QProcessEnvironment ambienteDaEstacao(const QString& nome, const QString& pasta,
                                             QProcessEnvironment base)
{
    for (const auto& [chave, valor] : ambienteDaEstacao(nome, pasta))
        base.insert(chave, valor);
    return base;
}

// This process becomes the demo workstation with its files in pasta; its name, empty when the test
// command gave none.
inline QString prepararEstacao(const QString& pasta)
{
    const QString nome = TestDatabase::credential(QStringLiteral("ZUNDA_WORKSTATION"));
    for (const auto& [chave, valor] : ambienteDaEstacao(nome, pasta))
        qputenv(chave.toLatin1().constData(), valor.toUtf8());
    return nome;
}

// The workstation estacao types pH into the grid: no reader, no meter on serial ports, and the plant
// records pH without weighing.
inline void estacaoDePHDigitado(const TestDatabase& tdb, const QString& estacao)
{
    tdb.exec(QStringLiteral("UPDATE zunda_pcp.parametro_balanca SET terminal_sem_porta_serial = 1"
                            " WHERE upper(estacao) = upper('%1')")
                 .arg(estacao));
    tdb.exec(QStringLiteral(
        "UPDATE zunda.config_zunda SET gerar_estoque_abate = 'N', utiliza_peso_abate_quarteio = 0"));
}

// A pseudo-terminal pair in pasta, started: nome + "Dev" is the device's end (the test writes and reads
// there), nome + "App" the workstation's. Null when socat could not make it.
inline std::unique_ptr<ParPty> parDeTeste(const QString& pasta, const QString& nome)
{
    auto p = std::make_unique<ParPty>(pasta + u'/' + nome + QStringLiteral("Dev"),
                                      pasta + u'/' + nome + QStringLiteral("App"));
    return p->iniciar() ? std::move(p) : nullptr;
}

// The workstation's port map (ports.ini in its data folder pasta): each port name (COM1, ...) to the
// workstation's end of its pair.
inline bool gravarMapaDePortas(const QString& pasta, const QList<QPair<QString, const ParPty*>>& portas)
{
    QFile mapa(pasta + QStringLiteral("/ports.ini"));
    if (!mapa.open(QIODevice::WriteOnly))
        return false;
    for (const auto& [porta, par] : portas)
        mapa.write((porta + u'=' + par->b() + u'\n').toUtf8());
    return mapa.error() == QFileDevice::NoError;
}
