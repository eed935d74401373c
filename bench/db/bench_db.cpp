// Data-access layer timings on the shape of the pH item query (two sides joined to slaughter records
// and lots, UNION ALL, ordered by lot/sequence/side), at 100, 1,000 and 10,000 rows.
//
//   ZUNDA_BENCH_CONNINFO="host=/path/to/socket dbname=... user=<operator>"
//   ZUNDA_BENCH_ADMIN_CONNINFO="host=/path/to/socket dbname=... user=<administrator>" bench_db
//
// The statements run on an operator's login, as at a workstation. The administrator's login creates (and
// drops again) the schema zbench in that database and lets the operator read and update its tables.
// bench/db/run.sh starts a throwaway cluster with the demo logins and runs it.
#include <benchmark/benchmark.h>

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/UpdateSQL.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>
#include <random>

using namespace zunda::db;

namespace {

// The queries below are not handed a connection, so main opens this one before the first Query is
// opened and resets it only after the benchmarks have run.
std::unique_ptr<Database> g_db;

// Histories 100, 1000 and 10000 give 11,100 items in all, and history 10000 needs registro_abate
// ids up to 5000; 11100 / 2 + 10 creates 5,560. Since 1 + g % 100 stays within 1 to 100, each
// record finds its lot and the joins drop no item. The leading DROP clears what an interrupted run
// left behind.
const char* const kSetup = R"SQL(
DROP SCHEMA IF EXISTS zbench CASCADE;
CREATE SCHEMA zbench;
CREATE TABLE zbench.lote_abate (id_lote_abate numeric(10) PRIMARY KEY, sequencia numeric(3));
CREATE TABLE zbench.registro_abate (id_registro_abate numeric(13) PRIMARY KEY, id_lote_abate numeric(10),
    sequencia_abate numeric(5), data_abate date, codigo_empresa numeric(4));
CREATE TABLE zbench.item (id_hist_abertura_camara_item numeric(12) PRIMARY KEY,
    id_historico_abertura_camara numeric(10), id_registro_abate numeric(13), banda numeric(1),
    valor_ph numeric(4,2), resultado_classificacao varchar(2), peso_liquido numeric(9,1), nome_terminal varchar(30));
CREATE INDEX ON zbench.item (id_historico_abertura_camara);
INSERT INTO zbench.lote_abate SELECT g, g FROM generate_series(1, 100) g;
INSERT INTO zbench.registro_abate SELECT g, 1 + g % 100, g, date '2024-05-02', 1 FROM generate_series(1, 11100 / 2 + 10) g;
-- history N holds N items: N/2 carcasses, both sides
INSERT INTO zbench.item
SELECT row_number() OVER (), h, r, b, NULL, NULL, NULL, NULL
  FROM (VALUES (100), (1000), (10000)) hs(h),
       LATERAL generate_series(1, h / 2) r, (VALUES (1), (2)) bs(b);
ANALYZE;
)SQL";

// Each half keeps one banda, so UNION ALL repeats no item: history 100 yields 50 + 50 rows. The
// history parameter stands in both halves, but prepareItemQuery sets it by name once.
const char* const kItemQuery = R"SQL(select * from (
select /*PRG# 8011*/ h.id_hist_abertura_camara_item, h.id_historico_abertura_camara, h.id_registro_abate, h.valor_ph,
       h.banda, h.resultado_classificacao, h.peso_liquido, h.nome_terminal,
       to_char(l.sequencia,'00')||'-'||to_char(r.sequencia_abate,'0000')||'-'||h.banda lote_seq_banda,
       r.data_abate, r.codigo_empresa, 0 selecionado
  from zbench.item h join zbench.registro_abate r on r.id_registro_abate = h.id_registro_abate
       join zbench.lote_abate l on l.id_lote_abate = r.id_lote_abate
 where h.id_historico_abertura_camara = :id_historico_abertura_camara and h.banda = 1
union all
select /*PRG# 8011*/ h.id_hist_abertura_camara_item, h.id_historico_abertura_camara, h.id_registro_abate, h.valor_ph,
       h.banda, h.resultado_classificacao, h.peso_liquido, h.nome_terminal,
       to_char(l.sequencia,'00')||'-'||to_char(r.sequencia_abate,'0000')||'-'||h.banda lote_seq_banda,
       r.data_abate, r.codigo_empresa, 0 selecionado
  from zbench.item h join zbench.registro_abate r on r.id_registro_abate = h.id_registro_abate
       join zbench.lote_abate l on l.id_lote_abate = r.id_lote_abate
 where h.id_historico_abertura_camara = :id_historico_abertura_camara and h.banda = 2
) x order by lote_seq_banda)SQL";

// Leaves the query closed; the caller opens it. The query is given the address of u, so u has to
// exist for as long as q uses it.
void prepareItemQuery(Query& q, UpdateSQL& u, int n)
{
    q.SQL().SetText(QString::fromUtf8(kItemQuery));
    // With cached updates on, BM_EditPostApply has to follow Post with ApplyUpdates and
    // CommitUpdates.
    q.SetCachedUpdates(true);
    u.ModifySQL().Add(QStringLiteral("update /*PRG# 8011*/ zbench.item set VALOR_PH = :VALOR_PH, "
                                     "NOME_TERMINAL = :NOME_TERMINAL"));
    // The OLD_ parameter refers to the primary key that the select returns, so one edited row
    // updates one table row. The leading blank separates this piece from the SET list.
    u.ModifySQL().Add(
        QStringLiteral(" where ID_HIST_ABERTURA_CAMARA_ITEM = :OLD_ID_HIST_ABERTURA_CAMARA_ITEM"));
    q.SetUpdateObject(&u);
    // In kSetup the history id is also its row count, so n selects the data and is the count to
    // expect.
    q.ParamByName(QStringLiteral("id_historico_abertura_camara")).SetAsFloat(n);
}

// Times running the statement again plus reading three fields of each row; preparing the query
// stays outside the timed loop.
void BM_OpenFetch(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Query q;
    UpdateSQL u;
    prepareItemQuery(q, u, n);
    double sum = 0;
    for (auto _ : state) {
        q.Close();
        q.Open();
        // Fields are looked up by name once per opening, so the row loop times value access and
        // not name lookup.
        Field& ph = q.FieldByName(QStringLiteral("VALOR_PH"));
        Field& key = q.FieldByName(QStringLiteral("LOTE_SEQ_BANDA"));
        Field& reg = q.FieldByName(QStringLiteral("ID_REGISTRO_ABATE"));
        for (q.First(); !q.Eof(); q.Next())
            sum += ph.AsFloat() + reg.AsFloat() + key.AsString().size();
    }
    benchmark::DoNotOptimize(sum);
    // Checks the last opening only. A join or setup that lost rows would otherwise show up as a
    // faster result.
    if (q.RecordCount() != n)
        state.SkipWithError("wrong row count");
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_Locate(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Query q;
    UpdateSQL u;
    prepareItemQuery(q, u, n);
    q.Open();
    // The fixed seed gives each repetition the same sequence of keys.
    std::mt19937 rng(7);
    // These ranges cover just the pairs that exist: for n = 100, carcasses 1 to 50 with sides 1
    // and 2. A miss is therefore an error and not a possible outcome.
    std::uniform_int_distribution<int> reg(1, n / 2), side(1, 2);
    q.Locate(QStringLiteral("ID_REGISTRO_ABATE;BANDA"), {Variant(1), Variant(1)}); // builds the index once
    int misses = 0;
    for (auto _ : state) {
        if (!q.Locate(QStringLiteral("ID_REGISTRO_ABATE;BANDA"),
                      {Variant::fromDouble(reg(rng)), Variant(side(rng))}))
            ++misses;
    }
    if (misses)
        state.SkipWithError("a locate missed");
}

// Times the whole path of one edit, from Edit to the UPDATE in the database, on the same row
// throughout; the size of the open result set is what varies.
void BM_EditPostApply(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Query q;
    UpdateSQL u;
    prepareItemQuery(q, u, n);
    q.Open();
    q.SetRecNo(n / 2);
    double ph = 5.5;
    for (auto _ : state) {
        q.Edit();
        q.FieldByName(QStringLiteral("VALOR_PH")).SetAsFloat(ph);
        q.FieldByName(QStringLiteral("NOME_TERMINAL")).SetAsString(QStringLiteral("BALANCA1"));
        q.Post();
        q.ApplyUpdates();
        q.CommitUpdates();
        // Steps through 5.50, 5.51 and so on until just past 7, then starts again, so consecutive
        // iterations write different values and all of them fit numeric(4,2).
        ph = ph > 7 ? 5.5 : ph + 0.01;
    }
}

// The arguments must be histories that kSetup creates; any other size finds no rows and ends in
// "wrong row count". Only the aggregates of the five repetitions are reported.
BENCHMARK(BM_OpenFetch)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Locate)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// Registered last because it is the one that writes: the others read VALOR_PH while it is still
// NULL.
BENCHMARK(BM_EditPostApply)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

// Returns 2 when a conninfo is absent and 1 when the setup throws.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray conninfo = qgetenv("ZUNDA_BENCH_CONNINFO");
    const QByteArray admin = qgetenv("ZUNDA_BENCH_ADMIN_CONNINFO");
    if (conninfo.isEmpty() || admin.isEmpty()) {
        std::fprintf(stderr, "set ZUNDA_BENCH_CONNINFO (an operator) and ZUNDA_BENCH_ADMIN_CONNINFO (the"
                             " administrator) to conninfos of a database the benchmark may write to\n");
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    // Declared outside the try block because the same administrator connection drops the schema at
    // the end.
    std::unique_ptr<Database> setup;
    try {
        g_db = std::make_unique<Database>(QStringLiteral("Data_Base"));
        g_db->Open(QString::fromUtf8(conninfo));
        Query login;
        // GRANT takes no bound parameters, so the role name is pasted into its text; quote_ident
        // makes it a valid identifier even with capitals or punctuation.
        login.SQL().Add(QStringLiteral("select quote_ident(session_user)"));
        login.Open();
        const QByteArray operador = login.Fields(0).AsString().toUtf8();
        setup = std::make_unique<Database>(QStringLiteral("Bench_Admin"));
        setup->Open(QString::fromUtf8(admin));
        // The grants come after the CREATE TABLE statements, as ON ALL TABLES covers only tables
        // that already exist. USAGE on the schema is needed as well before the operator can reach
        // them.
        setup->ExecRaw(QByteArray(kSetup) + "GRANT USAGE ON SCHEMA zbench TO " + operador +
                       ";\nGRANT SELECT, UPDATE ON ALL TABLES IN SCHEMA zbench TO " + operador + ";\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "setup failed: %s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The operator's connection goes first: DROP SCHEMA needs exclusive locks on the tables and
    // would wait for any transaction still holding them.
    g_db.reset();
    setup->ExecRaw("DROP SCHEMA zbench CASCADE");
    setup.reset();
    return 0;
}
