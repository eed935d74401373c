#pragma once

#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "db/Database.h"
#include "db/Query.h"

#include "ValorNaConexao.h"

// The database side of the benchmarks of the pH screens: the connection named "Data_Base" opened on
// ZUNDA_BENCH_CONNINFO, an operator's login as a workstation connects (a demo loaded with --big-chamber,
// see tests/support/bench_cluster.sh); the benchmark's own setup (company settings, histories, clearing
// what an earlier case stored) on a second connection, the administrator's ZUNDA_BENCH_ADMIN_CONNINFO;
// the chamber histories of the demo day generated with their items, and the medians reported.
namespace bench {

// The setup connection's alias.
inline const QString kAdmin = QStringLiteral("Bench_Admin");

// The setup connection's reading and statements.
inline QString valor(const QString& sql)
{
    return valorNaConexao(sql, kAdmin);
}

inline void executar(const QString& sql)
{
    executarNaConexao(sql, kAdmin);
}

// Median and 90th percentile of the times measured (ms).
inline void relatar(benchmark::State& state, std::vector<double>& ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["mediana_ms"] = ms[ms.size() / 2];
    state.counters["p90_ms"] = ms[std::min(ms.size() - 1, ms.size() * 9 / 10)];
}

struct Historicos
{
    double grande = 0;  // chamber 9: about 10,000 half carcasses
    double pequeno = 0; // chamber 1: about 100
};

// Opens the connections: the operator's as "Data_Base" into db (what is measured) and the
// administrator's for the setup (kAdmin); false, with the reason on stderr, when they are not configured.
inline bool abrirConexoes(std::unique_ptr<zunda::db::Database>& db)
{
    const QByteArray conninfo = qgetenv("ZUNDA_BENCH_CONNINFO");
    const QByteArray admin = qgetenv("ZUNDA_BENCH_ADMIN_CONNINFO");
    if (conninfo.isEmpty() || admin.isEmpty()) {
        std::fprintf(stderr, "ZUNDA_BENCH_CONNINFO (an operator) and ZUNDA_BENCH_ADMIN_CONNINFO (the"
                             " administrator) must be set\n");
        return false;
    }
    static zunda::db::Database setup(kAdmin);
    setup.Open(QString::fromUtf8(admin));
    db = std::make_unique<zunda::db::Database>(QStringLiteral("Data_Base"));
    db->Open(QString::fromUtf8(conninfo));
    return true;
}

// Opens the connections, runs ajuste (the company settings the benchmark measures under) and generates
// the histories of the last slaughter day of line 1 and the items of chambers 1 and 9; false, with the
// reason on stderr, when that cannot be done.
inline bool prepararHistoricos(std::unique_ptr<zunda::db::Database>& db, Historicos& h,
                               const QString& ajuste = {})
{
    if (!abrirConexoes(db))
        return false;
    if (!ajuste.isEmpty())
        executar(ajuste);
    const QString dia =
        valor(QStringLiteral("select to_char(max(data_abate), 'YYYY-MM-DD') from zunda_pec.registro_abate"
                             " where id_linha_producao = 1"));
    executar(QStringLiteral("CALL pkg_historico_abertura_camara.gera_historico_abertura_camara(1, '%1')")
                 .arg(dia));
    auto daCamara = [&](int codigo) {
        return valor(QStringLiteral(
                         "select h.id_historico_abertura_camara from zunda_pec.historico_abertura_camara h"
                         " join zunda_mat.camara c on c.id_camara = h.id_camara"
                         " where h.id_linha_producao = 1 and h.data_abate = '%1' and c.codigo_camara = %2")
                         .arg(dia)
                         .arg(codigo))
            .toDouble();
    };
    h.grande = daCamara(9);
    h.pequeno = daCamara(1);
    if (h.grande <= 0 || h.pequeno <= 0) {
        std::fprintf(stderr,
                     "no chamber histories for chambers 1 and 9 (load the demo with --big-chamber)\n");
        return false;
    }
    for (double id : {h.grande, h.pequeno})
        executar(
            QStringLiteral("CALL pkg_historico_abertura_camara.gera_hist_abertura_camara_item(%1)").arg(id));
    return true;
}

} // namespace bench
