// Hock labels against the plant database, as an operator, printed to the device simulator's label
// printer: ZPL at the three resolutions, the layout checks, field-based lines, the label generator's
// undo when the printer fails, the print lock, the label options window and the second copy.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "Atendente.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/Query.h"
#include "devices/MapaPortas.h"
#include "devices/RotinasPortas.h"
#include "forms/U_VerificaSenha.h"
#include "labels/U_EtiquetaZPL.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "labels/U_MensagemEtiqueta.h"
#include "labels/U_SegundaViaGarrao.h"
#include "library/U_ZUNDA.h"

#include <QCheckBox>
#include <cmath>
#include <QPushButton>

using namespace zunda;
using namespace zunda::labels;
using db::Variant;

namespace {

// Test data of the label layouts: half carcass sides of two weighings, and layouts over them. The ZPL
// templates are the demo's own hock label (layout 1).
const char* const kFixture = R"SQL(
CREATE SCHEMA zt;
CREATE TABLE zt.lado (id_carcaca_pesagem integer, banda text, origem integer, peca text, peso numeric,
                      data_abate date, lote text, cracha text);
INSERT INTO zt.lado VALUES
 (7001, 'A', 1, 'TRASEIRO', 61.25, DATE '2026-03-02', '03-0117', 'C001'),
 (7001, 'A', 3, 'DIANTEIRO', 48.5, DATE '2026-03-02', '03-0117', 'C001'),
 (7001, 'B', 1, 'TRASEIRO', 1234.5, DATE '2026-03-02', '03-0117', 'C001'),
 (7001, 'B', 3, 'DIANTEIRO', 0.75, DATE '2026-03-02', '03-0117', 'C001'),
 (7002, 'A', 3, 'DIANTEIRO', 50, DATE '2026-03-02', '03-0118', 'C002'),
 (7002, 'B', 3, 'DIANTEIRO', 51, DATE '2026-03-02', '03-0118', 'C002');
GRANT USAGE ON SCHEMA zt TO zunda_user;
INSERT INTO zunda_pcp.parametro_lote (id_parametro_lote, numero_lote, codigo_empresa, descricao)
VALUES (9901, 9901, 1, 'LOTE TESTE');
GRANT SELECT ON zt.lado TO zunda_user;
INSERT INTO zunda_ven.layout_exp (id_layout_exp, descricao, novo_layout, ativo, tipo, sql,
       layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi)
SELECT 901, 'GARRAO TESTE', 1, 1, 'E',
$s$SELECT 'FRIGORIFICO TESTE' AS "EMPRESA", '1234' AS "SIF", l.peca AS "PECA", l.lote AS "LOTE",
       '0117' AS "SEQUENCIA", l.banda AS "BANDA", l.origem AS "ORIGEM",
       to_char(l.data_abate, 'DD/MM/YYYY') AS "DATA_ABATE",
       to_char(l.peso, 'FM9G990D0', 'NLS_NUMERIC_CHARACTERS='',.''') AS "PESO", 'NE' AS "DESTINO",
       'R0000000070011' || l.banda || l.origem AS "CODIGO_BARRAS"
  FROM zt.lado l
 WHERE l.id_carcaca_pesagem = :ID_CARCACA_PESAGEM AND l.data_abate = :DATA_ABATE
 ORDER BY l.banda, l.origem$s$,
       layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi
  FROM zunda_ven.layout_exp WHERE id_layout_exp = 1;
-- Field-based layout over the same sides, found by badge, date and company.
INSERT INTO zunda_ven.layout_exp (id_layout_exp, descricao, novo_layout, ativo, tipo, sql) VALUES
 (902, 'GARRAO TEXTO TESTE', 0, 1, 'E',
  $s$SELECT l.banda AS "BANDA", l.origem AS "ORIGEM", 'FRIGORIFICO TESTE' AS "EMPRESA", l.peso AS "PESO",
            l.data_abate AS "DATA_ABATE", l.lote AS "LOTE"
       FROM zt.lado l
      WHERE substr(l.cracha, 1, 4) = substr(:CRACHA, 1, 4) AND l.data_abate = :DATA_ABATE
        AND :EMPRESA = 1
      ORDER BY l.banda, l.origem$s$),
 (903, 'SEM CAMPOS', 0, 1, 'E', $s$SELECT 1 AS "BANDA" FROM zt.lado WHERE cracha = :CRACHA AND data_abate = :DATA_ABATE AND :EMPRESA = 1 AND origem = 1$s$);
INSERT INTO zunda_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES
 (9021, 902, 1, 0), (9022, 902, 2, 1), (9023, 902, 3, 0);
INSERT INTO zunda_ven.layout_exp_campo (id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome) VALUES
 (9021, 1, 'C', NULL, 8, 'EMPRESA', 'R1'), (9021, 2, 'V', NULL, 20, 'EMPRESA', 'E'),
 (9022, 1, 'C', NULL, 6, 'PESO', 'R2'), (9022, 2, 'V', 'FM9G990D00', 10, 'PESO', 'P'), (9022, 3, 'C', NULL, 3, 'KG', 'U'),
 (9023, 1, 'V', 'DD/MM/YYYY', 10, 'DATA_ABATE', 'D'), (9023, 2, 'C', NULL, 7, ' LOTE ''', 'R3'),
 (9023, 3, 'V', NULL, 8, 'LOTE', 'L'), (9023, 4, 'V', NULL, 4, 'SEM_COLUNA', 'X');
INSERT INTO zunda_ven.layout_exp (id_layout_exp, descricao, novo_layout, ativo, tipo, sql)
SELECT 904, 'INATIVO', 0, 0, 'E', sql FROM zunda_ven.layout_exp WHERE id_layout_exp = 902;
-- Layouts written the way the plant's old database took them: unquoted aliases and no BANDA column
-- (906); a side and an origin held as text (907) or as numbers (908).
INSERT INTO zunda_ven.layout_exp (id_layout_exp, descricao, novo_layout, ativo, tipo, sql) VALUES
 (906, 'SEM ASPAS', 0, 1, 'E',
  $s$SELECT l.lote AS reg, l.peso AS peso, l.data_abate AS data FROM zt.lado l
      WHERE substr(l.cracha, 1, 4) = substr(:CRACHA, 1, 4) AND l.data_abate = :DATA_ABATE AND :EMPRESA = 1
        AND l.origem = 1 ORDER BY l.banda$s$),
 (907, 'BANDA TEXTO', 0, 1, 'E',
  $s$SELECT CASE l.banda WHEN 'A' THEN '1' ELSE '2' END AS banda, l.origem::text AS origem, l.peca AS peca
       FROM zt.lado l WHERE substr(l.cracha, 1, 4) = substr(:CRACHA, 1, 4) AND l.data_abate = :DATA_ABATE
        AND :EMPRESA = 1 ORDER BY l.banda, l.origem$s$),
 (908, 'BANDA NUMERO', 0, 1, 'E',
  $s$SELECT CASE l.banda WHEN 'A' THEN 1 ELSE 2 END AS banda, l.origem AS origem, l.peca AS peca
       FROM zt.lado l WHERE substr(l.cracha, 1, 4) = substr(:CRACHA, 1, 4) AND l.data_abate = :DATA_ABATE
        AND :EMPRESA = 1 ORDER BY l.banda, l.origem$s$);
INSERT INTO zunda_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES
 (9061, 906, 1, 1), (9071, 907, 1, 1), (9081, 908, 1, 1);
INSERT INTO zunda_ven.layout_exp_campo (id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome) VALUES
 (9061, 1, 'V', NULL, 8, 'REG', 'R'), (9061, 2, 'V', 'FM9G990D00', 10, 'PESO', 'P'),
 (9061, 3, 'V', 'DD/MM/YYYY', 10, 'DATA', 'D'),
 (9071, 1, 'V', NULL, 12, 'PECA', 'P'), (9071, 2, 'V', NULL, 2, 'BANDA', 'B'),
 (9081, 1, 'V', NULL, 12, 'PECA', 'P'), (9081, 2, 'V', '9', 2, 'BANDA', 'B');
-- Fault injection: a trigger that fails the statement it is put on.
CREATE FUNCTION zt.falha() RETURNS trigger LANGUAGE plpgsql AS $f$BEGIN RAISE EXCEPTION 'falha injetada'; END$f$;
-- A box of the operator that a later box reprocesses, with a movement of its own from earlier today.
INSERT INTO zunda_pcp.lote_entrada (id_lote_entrada, numero_caixa, id_linha_producao, sequencial_produto, peso,
       usuario_criacao)
VALUES (nextval('zunda_pcp.sq_lote_entrada') + 900000, 'ANTERIOR', 1, 3, 30, 'OPERADOR');
INSERT INTO zunda_pcp.conta_corrente_lote (id_lote_entrada, numero_caixa, peso, entrada_saida)
SELECT id_lote_entrada, numero_caixa, peso, 'E' FROM zunda_pcp.lote_entrada WHERE numero_caixa = 'ANTERIOR';
-- Prints the box number of each label.
INSERT INTO zunda_ven.layout_exp (id_layout_exp, descricao, novo_layout, sql, layout_etiqueta,
       layout_etiqueta_300dpi, layout_etiqueta_600dpi) VALUES
 (905, 'CAIXA', 1, $s$SELECT :NUMERO_CAIXA AS "N"$s$, '^XA<<N>>^XZ', '^XA<<N>>^XZ', '^XA<<N>>^XZ');
)SQL";

// The root comes from ZUNDA_SOURCE_DIR. When it is unset the path starts at /tests/data/labels/,
// and a normal comparison then reports the missing file.
QString dadosTeste(const QString& nome)
{
    return qEnvironmentVariable("ZUNDA_SOURCE_DIR") + QStringLiteral("/tests/data/labels/") + nome;
}

// A file that cannot be opened gives a marker holding its path rather than empty bytes, so a
// comparison fails with the name of the file that was absent and an unreadable job cannot pass for
// an empty one.
QByteArray lerArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing " + caminho.toUtf8() + ">");
}

// Compares with a golden file; ZUNDA_UPDATE_GOLDEN=1 writes it instead.
void compararOuro(const QByteArray& obtido, const QString& nome)
{
    const QString caminho = dadosTeste(nome);
    // In update mode the function returns right after writing, so nothing is compared for this
    // name. A second run without the variable is what checks the output against the stored file.
    if (qEnvironmentVariableIntValue("ZUNDA_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(caminho).path());
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(obtido);
        return;
    }
    // QCOMPARE returns from this helper, not from the test that called it: a mismatch marks the
    // test as failed but the caller's next statements still run.
    QCOMPARE(QString::fromUtf8(obtido), QString::fromUtf8(lerArquivo(caminho)));
}

Variant dia(int y, int m, int d)
{
    return Variant::fromDate(QDate(y, m, d));
}

} // namespace

// The tests share one operator connection, one simulated printer and one folder of job files, set
// up in initTestCase. Most build a TEtiqueta, start it with CriarEtq, wait in AguardarGeradores
// while an Atendente answers the windows, then read the job files and the tables. Qt Test runs the
// slots in declaration order and the database is kept between them, so rows and parameters written
// by one test are still there for the next; counts are therefore compared with a value taken
// beforehand.
class TstEtiquetas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void zplResolucoes_data();
    void zplResolucoes();
    void casosLayout_data();
    void casosLayout();
    void layoutsDoOperador();
    void linhasCampos_data();
    void linhasCampos();
    void layoutsComoOracle_data();
    void layoutsComoOracle();
    void falhaImpressora_data();
    void falhaImpressora();
    void travaImpressao();
    void geradorCampos_data();
    void geradorCampos();
    void contabilidade_data();
    void contabilidade();
    void desfazSoOQueCriou_data();
    void desfazSoOQueCriou();
    void prateleiraDisputada();
    void dadosEVidaDoGerador();
    void etapasPorta_data();
    void etapasPorta();
    void janelaOpcoes();
    void segundaViaPelaTela();

private:
    QStringList trabalhos() const;
    QStringList esperarTrabalhos(int n);
    QString porta() const { return m_tcp; }
    int contar(const QString& sql);
    int contarAdmin(const QString& sql); // audit tables operators cannot read
    void comandoSimulador(const QByteArray& c);

    // Members are destroyed in reverse order, so the simulator process goes before the temporary
    // folder it writes into, and the operator's connection goes before the test database object.
    // Keep this order when adding members.
    TestDatabase m_tdb;
    std::unique_ptr<db::Database> m_db;
    QTemporaryDir m_pasta;
    QProcess m_sim;
    // The simulator chooses its own port, so this address is known after initTestCase has read it
    // from the program's output; porta() is empty before that.
    QString m_tcp;
    QString m_jobs;
    int m_vistos = 0; // jobs already looked at by earlier tests
};

void TstEtiquetas::initTestCase()
{
    REQUIRE_TEST_DATABASE(m_tdb);
    // The fixture goes in through the test database's own access, before the operator logs in,
    // because it creates the zt schema, the grants to zunda_user and the layouts that the
    // operator's queries rely on.
    m_tdb.exec(QString::fromUtf8(kFixture));
    // The operator's own login, as at the workstation.
    m_db = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    m_db->Open(m_tdb.conninfoAs(TestDatabase::credential("ZUNDA_OPERATOR"),
                                TestDatabase::credential("ZUNDA_OPERATOR_PASSWORD")));
    db::Query c;
    c.SQL().Add(QStringLiteral("CALL pkg_zunda.set_empresa(1)"));
    c.ExecSQL();

    m_jobs = m_pasta.path() + QStringLiteral("/jobs");
    // TCP port 0 asks the system for any free port, so runs side by side do not collide. The
    // number actually taken has to be read from the program's output below.
    m_sim.start(QStringLiteral(ZUNDA_DEVSIM),
                {"--dir", m_pasta.path() + "/tty", "--printer-tcp", "0", "--printer-dir", m_jobs});
    QVERIFY(m_sim.waitForStarted());
    QByteArray saida;
    QDeadlineTimer prazo(15000);
    // Output can arrive in fragments, so it is gathered until the word ready appears somewhere in
    // it. If the simulator stays silent, the 15 second limit ends the loop and the address match
    // below fails, showing whatever text was received.
    while (!saida.contains("ready") && !prazo.hasExpired()) {
        m_sim.waitForReadyRead(200);
        saida += m_sim.readAllStandardOutput();
    }
    const auto m =
        QRegularExpression(QStringLiteral("printer: (tcp://\\S+)")).match(QString::fromUtf8(saida));
    QVERIFY2(m.hasMatch(), saida.constData());
    m_tcp = m.captured(1);
    // PRN is the port name that the second-copy test chooses in the window and the dropped-job row
    // uses; mapping it here sends both to the simulator.
    MapaPortas::definir(QStringLiteral("PRN"), m_tcp);
}

// Qt Test calls this before each data row as well as before each plain test, so the baseline moves
// forward and a row does not count the job files of the row before it.
void TstEtiquetas::init()
{
    m_vistos = int(trabalhos().size());
}

void TstEtiquetas::cleanupTestCase()
{
    // Generators still at work could need the port mapping, the printer and the database, so they
    // are waited for before those are taken down in that order.
    QVERIFY(TGeraEtiquetaTesteira::AguardarGeradores(20000));
    MapaPortas::definir(QStringLiteral("PRN"), {});
    m_sim.write("quit\n");
    // The simulator gets five seconds to leave by itself after quit, and is killed if it has not.
    if (!m_sim.waitForFinished(5000))
        m_sim.kill();
    m_db.reset();
}

void TstEtiquetas::comandoSimulador(const QByteArray& c)
{
    // The simulator answers a command it carried out with "-> COMMAND" on its output.
    m_sim.readAllStandardOutput();
    // Output already waiting was thrown away just above, so the answer looked for below belongs to
    // this command and not to an earlier one with the same text.
    m_sim.write(c + "\n");
    m_sim.waitForBytesWritten();
    QByteArray saida;
    QDeadlineTimer prazo(15000);
    // The newline is part of the text searched for: without it, the answer to "printer drop 20"
    // would also satisfy a wait for "printer drop 2". The check after the loop tells an answer
    // from a timeout.
    while (!saida.contains("-> " + c + "\n") && !prazo.hasExpired()) {
        m_sim.waitForReadyRead(100);
        saida += m_sim.readAllStandardOutput();
    }
    QVERIFY2(saida.contains("-> " + c + "\n"), qPrintable("the simulator did not carry out " + c));
}

// Opens an administrator connection of its own for every call, so it sees committed rows and takes
// no part in the operator's transaction. A statement that returns no result set gives -1, which no
// count(*) can produce.
int TstEtiquetas::contarAdmin(const QString& sql)
{
    PGconn* c = m_tdb.connectAdmin();
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    // The value points into the result, so it is turned into a number before PQclear frees that
    // memory.
    const int n = PQresultStatus(r) == PGRES_TUPLES_OK ? QByteArray(PQgetvalue(r, 0, 0)).toInt() : -1;
    PQclear(r);
    PQfinish(c);
    return n;
}

// Returns full paths sorted by file name. esperarTrabalhos cuts this list by position, so new jobs
// must sort after the older ones; files of an earlier test must not be deleted while m_vistos
// still counts them.
QStringList TstEtiquetas::trabalhos() const
{
    QStringList r;
    for (const QString& f : QDir(m_jobs).entryList({QStringLiteral("job-*.prn")}, QDir::Files, QDir::Name))
        r << m_jobs + QLatin1Char('/') + f;
    return r;
}

// Waits up to ten seconds for n files beyond the baseline and returns everything after it, which
// may be fewer than n after a timeout or more if extra labels came out. Callers therefore check
// the size or the contents. With n = 0 the loop is skipped and just the short pause below gives an
// unwanted job time to show up.
QStringList TstEtiquetas::esperarTrabalhos(int n)
{
    QDeadlineTimer prazo(10000);
    // With 7 files at the baseline and n = 2 the loop ends at 9 files. qWait keeps the event loop
    // running between looks at the folder.
    while (trabalhos().size() < m_vistos + n && !prazo.hasExpired())
        QTest::qWait(20);
    QTest::qWait(100); // nothing more arrives
    return trabalhos().mid(m_vistos);
}

// Runs on the operator's connection and so with the operator's rights; tables closed to that login
// go through contarAdmin. The statement must return a row, since the first field is read without
// looking for the end.
int TstEtiquetas::contar(const QString& sql)
{
    db::Query q;
    q.SQL().SetText(sql);
    q.Open();
    return int(q.Fields(0).AsInteger());
}

// --- ZPL -----------------------------------------------------------------------------------------------

void TstEtiquetas::zplResolucoes_data()
{
    QTest::addColumn<QString>("resolucao");
    QTest::addColumn<QString>("daEstacao"); // the workstation's parameter when the caller gives none
    QTest::addColumn<QString>("ouro");
    QTest::newRow("203 dpi") << "1"
                             << ""
                             << "lado_203.zpl";
    QTest::newRow("300 dpi") << "2"
                             << ""
                             << "lado_300.zpl";
    QTest::newRow("600 dpi") << "3"
                             << ""
                             << "lado_600.zpl";
    // Empty in the first column means the caller names no resolution. The same golden file as the
    // 600 dpi row is expected, which shows that the workstation's parameter was used.
    QTest::newRow("600 dpi from the workstation") << ""
                                                  << "3"
                                                  << "lado_600.zpl";
}

void TstEtiquetas::zplResolucoes()
{
    QFETCH(QString, resolucao);
    QFETCH(QString, daEstacao);
    QFETCH(QString, ouro);
    // The row is then counted with its new value, because an UPDATE that matches nothing succeeds
    // silently. Without that count, a station with no parameter row would be hard to tell from a
    // wrong choice of template.
    if (!daEstacao.isEmpty()) {
        m_tdb.exec(QStringLiteral("UPDATE zunda_pcp.parametro_balanca SET resolucao_impressora_zebra = '%1' "
                                  "WHERE estacao = '%2' AND codigo_empresa = 1")
                       .arg(daEstacao, NomeEstacao()));
        QCOMPARE(
            contar(QStringLiteral("SELECT count(*) FROM zunda_pcp.parametro_balanca WHERE estacao = '%1' AND "
                                  "resolucao_impressora_zebra = '%2'")
                       .arg(NomeEstacao(), daEstacao)),
            1);
    }
    TParametrosEtiquetaList l;
    // The names must match the :ID_CARCACA_PESAGEM and :DATA_ABATE markers in the SQL below; the
    // third argument tells how the value is to be bound.
    l.Add(QStringLiteral("ID_CARCACA_PESAGEM"), Variant::fromDouble(7001), TipoDadoEtiqueta::Float);
    l.Add(QStringLiteral("DATA_ABATE"), dia(2026, 3, 2), TipoDadoEtiqueta::DateTime);
    // One weighed side: side B, hindquarter.
    const QString sql =
        QStringLiteral("SELECT * FROM (SELECT 'FRIGORIFICO TESTE' AS \"EMPRESA\", '1234' AS \"SIF\", "
                       "l.peca AS \"PECA\", l.lote AS \"LOTE\", '0117' AS \"SEQUENCIA\", l.banda AS "
                       "\"BANDA\", to_char(l.data_abate, 'DD/MM/YYYY') AS \"DATA_ABATE\", "
                       "to_char(l.peso, 'FM9G990D0', 'NLS_NUMERIC_CHARACTERS='',.''') AS \"PESO\", "
                       "'NE' AS \"DESTINO\", 'R0000000070011' || l.banda || l.origem AS "
                       "\"CODIGO_BARRAS\" FROM zt.lado l WHERE l.id_carcaca_pesagem = "
                       ":ID_CARCACA_PESAGEM AND l.data_abate = :DATA_ABATE AND l.banda = 'B' AND "
                       "l.origem = 1) T");
    // The SQL given here takes the place of the one stored in layout 901, which still supplies the
    // ZPL template. It returns a single row, side B with origin 1, hence one job. Its weight of
    // 1234.5 needs both separators and reads 1.234,5 with the comma as decimal mark.
    QVERIFY(ImprimirEtiquetaZPL(l, porta(), sql, resolucao, 901));
    const QStringList jobs = esperarTrabalhos(1);
    QCOMPARE(jobs.size(), 1);
    compararOuro(lerArquivo(jobs.first()), ouro);
}

// Each row describes a layout that casosLayout creates for itself: the SQL, two templates, the
// parameters passed, and then the error, labels and use count expected. An empty error means that
// printing must succeed, even when no label comes out.
void TstEtiquetas::casosLayout_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("z203");
    QTest::addColumn<QString>("z300");
    QTest::addColumn<QString>("resolucao");
    QTest::addColumn<QStringList>("parametros"); // NAME=value, all strings
    QTest::addColumn<QString>("erro");           // %1 = the layout id
    QTest::addColumn<QStringList>("etiquetas");
    // Expected quantidade_utilizacao afterwards. It follows the rows the SQL returned, not the
    // jobs printed: three rows give 3, no row gives 0, and the blank template of an unknown
    // resolution gives 1 although nothing reaches the printer.
    QTest::addColumn<int>("usos");

    const QString tres =
        "SELECT n AS \"N\", 'x' AS \"PESO\" FROM generate_series(1, 3) n WHERE :NUMERO_CAIXA IS NOT NULL";
    // The SQL asks for NUMERO_CAIXA and the parameter list is empty, so the call must stop with
    // the parameter's name and the layout number before anything prints or is counted.
    QTest::newRow("missing parameter") << "SELECT 1 AS \"A\" WHERE :NUMERO_CAIXA = '1'"
                                       << "<<A>>"
                                       << ""
                                       << "1" << QStringList{}
                                       << "Parâmetro (NUMERO_CAIXA) informado no SQL do Layout de Etiqueta "
                                          "(%1) não previsto na Rotina de Impressão"
                                       << QStringList{} << 0;
    // Two rules in one row: the marker :numero_caixa finds NUMERO_CAIXA whatever the case, and
    // PESO, which the SQL does not mention, is passed over. The job is the filled template
    // followed by CR LF.
    QTest::newRow("extra parameters ignored")
        << "SELECT :numero_caixa AS \"A\""
        << "^XA<<A>>^XZ"
        << ""
        << "1" << QStringList{"NUMERO_CAIXA=77", "PESO=1"} << "" << QStringList{"^XA77^XZ\r\n"} << 1;
    // The test stores an empty 300 dpi text as NULL. Resolution 2 needs that column, so the call
    // reports it instead of falling back to the 203 dpi template, which is filled in here.
    QTest::newRow("empty 300 dpi column")
        << "SELECT 1 AS \"A\""
        << "<<A>>"
        << ""
        << "2" << QStringList{}
        << "O campo Código ZPL 300 dpi do Layout Etiqueta (%1) está vazio. Por favor verifique."
        << QStringList{} << 0;
    // Each row becomes a job of its own, in the order of the query, and <<PESO>> is replaced at
    // both places where it stands: row 2 gives 2:xx.
    QTest::newRow("three rows, three labels, three uses")
        << tres << "<<N>>:<<PESO>><<PESO>>"
        << ""
        << "1" << QStringList{"NUMERO_CAIXA=1"} << "" << QStringList{"1:xx\r\n", "2:xx\r\n", "3:xx\r\n"} << 3;
    // Placeholders are matched by exact case, unlike the SQL parameters: the column is PESO, so
    // <<peso>> reaches the printer as written.
    QTest::newRow("lower-case placeholder stays")
        << "SELECT 5 AS \"PESO\""
        << "<<peso>>"
        << ""
        << "1" << QStringList{} << "" << QStringList{"<<peso>>\r\n"} << 1;
    // Resolution 9 is none of the three in use, so no template is found. This is not an error: no
    // job is sent, yet the row counts as a use.
    QTest::newRow("blank template of an unknown resolution")
        << "SELECT 5 AS \"PESO\""
        << "<<PESO>>"
        << ""
        << "9" << QStringList{} << "" << QStringList{} << 1;
    QTest::newRow("no row") << "SELECT 5 AS \"PESO\" WHERE false"
                            << "<<PESO>>"
                            << ""
                            << "1" << QStringList{} << "" << QStringList{} << 0;
    QTest::newRow("blank SQL")
        << "  "
        << "<<PESO>>"
        << ""
        << "1" << QStringList{}
        << "O campo Comando SQL do Layout Etiqueta (%1) está vazio. Por favor verifique." << QStringList{}
        << 0;
    // The suffix :3 gives the parameter type 3 instead of the default 1. The text abc does not
    // convert to it, and the message must name the parameter, the value and the type.
    QTest::newRow("value not of its type")
        << "SELECT :QUANTIDADE AS \"A\""
        << "<<A>>"
        << ""
        << "1" << QStringList{"QUANTIDADE=abc:3"}
        << "Atenção Problemas no parâmetro QUANTIDADE com valor abc e tipo de dados 3" << QStringList{} << 0;
    // Numbers print with a decimal comma, no thousands separator and no trailing zeros. PostgreSQL
    // itself would show 0.5::numeric(5,2) as 0.50, while the label must read 0,5.
    QTest::newRow("numbers as the layouts show them")
        << "SELECT 1000000::numeric AS \"A\", 61.25::float8 AS \"B\", 7 AS \"C\", 0.5::numeric(5,2) AS \"D\""
        << "<<A>>|<<B>>|<<C>>|<<D>>"
        << ""
        << "1" << QStringList{} << "" << QStringList{"1000000|61,25|7|0,5\r\n"} << 1;
    // A caret or tilde starts a ZPL command, so inside a value they are sent as the hex codes _5E
    // and _7E, with ^FH put before the field to have them decoded. The <<B>> that came with the
    // value of A stays as text, while the template's own <<B>> becomes b: replaced text is not
    // searched again.
    QTest::newRow("printer commands in a value stay text")
        << "SELECT 'A^XZ~JR<<B>>' AS \"A\", 'b' AS \"B\""
        << "^XA^FO1,1^FD<<A>>^FS^FO1,9^FD<<B>>^FS^XZ"
        << ""
        << "1" << QStringList{} << "" << QStringList{"^XA^FO1,1^FH^FDA_5EXZ_7EJR<<B>>^FS^FO1,9^FDb^FS^XZ\r\n"}
        << 1;
    // nextval changes a sequence, so PostgreSQL refuses it in a read-only transaction. The row
    // shows that a layout's SQL runs in one even though the operator could otherwise write.
    QTest::newRow("layout SQL only reads")
        << "SELECT nextval('zunda_pcp.sq_numero_caixa') AS \"A\""
        << "<<A>>"
        << ""
        << "1" << QStringList{} << "read-only transaction" << QStringList{} << 0;
}

void TstEtiquetas::casosLayout()
{
    QFETCH(QString, sql);
    QFETCH(QString, z203);
    QFETCH(QString, z300);
    QFETCH(QString, resolucao);
    QFETCH(QStringList, parametros);
    QFETCH(QString, erro);
    QFETCH(QStringList, etiquetas);
    QFETCH(int, usos);

    // The counter is static and so outlives the data rows: they get layouts 951, 952 and so on,
    // and no row meets the template or the use count of another.
    static int proximo = 950;
    const int id = ++proximo;
    // The three texts are filled in by a single arg call, so a percent sign and digit inside one
    // of them is not taken for the place of the next. The $q$ quoting lets the SQL hold quotes
    // unescaped.
    m_tdb.exec(
        QStringLiteral("INSERT INTO zunda_ven.layout_exp (id_layout_exp, descricao, novo_layout, sql, "
                       "layout_etiqueta, layout_etiqueta_300dpi) VALUES (%1, 'CASO', 1, $q$%2$q$, $q$%3$q$, "
                       "NULLIF($q$%4$q$, ''))")
            .arg(id)
            .arg(sql, z203, z300));
    TParametrosEtiquetaList l;
    for (const QString& p : parametros) {
        // QUANTIDADE=abc:3 splits into the name QUANTIDADE, the value abc and type 3.
        // NUMERO_CAIXA=77 has no colon part, so the value is 77 and the type is 1.
        const QString valor = p.section(u'=', 1).section(u':', 0, 0);
        const int tipo = p.section(u':', 1).isEmpty() ? 1 : p.section(u':', 1).toInt();
        l.Add(p.section(u'=', 0, 0), Variant::fromString(valor), TipoDadoEtiqueta(tipo));
    }
    QString obtido;
    // The error text is kept rather than checked here, so the printed jobs and the use count are
    // looked at for failing cases too.
    try {
        QVERIFY(ImprimirEtiquetaZPL(l, porta(), {}, resolucao, id));
    } catch (const std::exception& e) {
        obtido = QString::fromUtf8(e.what());
    }
    // A message of the product is compared whole, with the layout number put in. Text coming from
    // the server is searched for a fragment, since the server adds words of its own around it.
    if (erro.contains(QLatin1String("%1")))
        QCOMPARE(obtido, erro.arg(id));
    else if (erro.isEmpty())
        QCOMPARE(obtido, QString());
    else
        QVERIFY2(obtido.contains(erro), qPrintable(obtido));
    // Comparing the whole list covers the number of labels, their order and their exact bytes as
    // text. For the cases that expect none, it also shows that nothing was sent before the error.
    const QStringList jobs = esperarTrabalhos(int(etiquetas.size()));
    QStringList conteudos;
    for (const QString& j : jobs)
        conteudos << QString::fromUtf8(lerArquivo(j));
    QCOMPARE(conteudos, etiquetas);
    // Read through the operator's connection after printing, so the use must have been recorded by
    // then.
    QCOMPARE(contar(QStringLiteral(
                        "SELECT quantidade_utilizacao FROM zunda_ven.layout_exp WHERE id_layout_exp = %1")
                        .arg(id)),
             usos);
}

void TstEtiquetas::layoutsDoOperador()
{
    // Operators print with layouts but never change them; a use is recorded with their login.
    try {
        db::Query u;
        u.SQL().SetText(
            QStringLiteral("UPDATE zunda_ven.layout_exp SET sql = 'SELECT 1' WHERE id_layout_exp = 901"));
        u.ExecSQL();
        // Reached when the UPDATE went through. A refused one jumps to the handler, which also
        // checks that the refusal was about rights and not some other failure.
        QFAIL("an operator changed a layout");
    } catch (const std::exception& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(QLatin1String("permission denied")), e.what());
    }
    // The same login that was just refused an UPDATE can still record a use through this call; the
    // name read back below is the operator's and not that of a more powerful account.
    SetaUtilizacaoLayout(QStringLiteral("Data_Base"), 901);
    db::Query q;
    q.SQL().SetText(
        QStringLiteral("SELECT usuario_utilizacao FROM zunda_ven.layout_exp WHERE id_layout_exp = 901"));
    q.Open();
    QCOMPARE(q.Fields(0).AsString(), TestDatabase::credential("ZUNDA_OPERATOR"));

    // Inside a save of the caller the layout SQL still only reads, and the caller's transaction goes on.
    m_tdb.exec(QStringLiteral(
        "INSERT INTO zunda_ven.layout_exp (id_layout_exp, descricao, novo_layout, sql, "
        "layout_etiqueta) VALUES (949, 'ESCREVE', 1, $q$SELECT nextval('zunda_pcp.sq_numero_caixa') "
        "AS \"A\"$q$, '<<A>>') ON CONFLICT DO NOTHING"));
    // Stands for a caller in the middle of a save. Printing a layout whose SQL writes has to fail
    // without ending this transaction or leaving it read-only.
    db::TransactionGuard guarda(*m_db);
    QString erro;
    try {
        ImprimirEtiquetaZPL({}, porta(), {}, QStringLiteral("1"), 949);
    } catch (const std::exception& e) {
        erro = QString::fromUtf8(e.what());
    }
    QVERIFY2(erro.contains(QLatin1String("read-only transaction")), qPrintable(erro));
    // Checked before the writes below, because outside a transaction those would also succeed and
    // prove nothing about the caller's save.
    QVERIFY(m_db->InTransaction());
    LimpaClausulaIn(7); // the caller's transaction still writes
    InsereClausulaIn(7, Variant::fromInt(1));
    // Takes back the two writes to key 7, which were there to show that writing still works.
    guarda.rollback();
    QCOMPARE(esperarTrabalhos(0).size(), 0);
}

// --- field-based lines ---------------------------------------------------------------------------------

void TstEtiquetas::linhasCampos_data()
{
    QTest::addColumn<double>("layout");
    QTest::addColumn<int>("copias");
    QTest::addColumn<QString>("cracha");
    QTest::addColumn<QString>("ouro");
    QTest::newRow("two copies of four rows, decimal comma") << 902.0 << 2 << "C001"
                                                            << "campos_copias.txt";
    // The fixture gives layout 903 no rows in layout_exp_registro, so there is nothing to build a
    // line from, although its query does return sides.
    QTest::newRow("no field of a known type") << 903.0 << 3 << "C001"
                                              << "campos_sem_campos.txt";
}

void TstEtiquetas::linhasCampos()
{
    QFETCH(double, layout);
    QFETCH(int, copias);
    QFETCH(QString, cracha);
    QFETCH(QString, ouro);
    ParametrosSegundaVia p;
    p.layout = layout;
    p.copias = copias;
    // Without the search by weighing, the item is found by badge, date and company. That is why
    // the weighing id below is null and the other three values are set.
    p.porPesagem = false;
    ItemSegundaVia item{Variant::null(), dia(2026, 3, 2), Variant::fromString(cracha), Variant::fromInt(1)};
    // The stored SQL is used as it stands, with none of the window's choices applied. Badge C001
    // on this date therefore gives all four sides of weighing 7001, in the order of side and
    // origin.
    const QString sql =
        BuscaValor("ZUNDA_VEN.LAYOUT_EXP", "SQL", "ID_LAYOUT_EXP", {}, Variant::fromDouble(layout))
            .toString();
    const QStringList linhas = SegundaViaGarrao::LinhasLayoutAntigo(sql, p, item);
    // The lines are put together with CR LF, with one more after the last, so that the golden file
    // is plain text with every line closed.
    compararOuro((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(), ouro);
}

void TstEtiquetas::layoutsComoOracle_data()
{
    QTest::addColumn<double>("layout");
    QTest::addColumn<QStringList>("linhas");
    // Layout 906 returns no side column, so the choice of side and piece made in the test cannot
    // apply. Both of its rows come out, 61.25 and 1234.5. The lot of 7 characters is padded to its
    // width of 8, and the weight to 10.
    QTest::newRow("unquoted aliases, no side column: no filter")
        << 906.0 << QStringList{"03-0117 61,25     02/03/2026", "03-0117 1.234,50  02/03/2026"};
    // The stored choice is a number while this layout gives text, and the comparison must still
    // hold. Of the four sides, B with origin 3 is left; DIANTEIRO has 9 letters and is padded to
    // 12 before the side.
    QTest::newRow("side and origin held as text") << 907.0 << QStringList{"DIANTEIRO   2"};
    QTest::newRow("side and origin held as numbers") << 908.0 << QStringList{"DIANTEIRO   2"};
}

void TstEtiquetas::layoutsComoOracle()
{
    // Side 2 and the forequarter (origin 3) chosen, as the label options window leaves them.
    QFETCH(double, layout);
    QFETCH(QStringList, linhas);
    // The choices live in a table and may remain from an earlier use, so the three keys are
    // emptied first. Key 1 takes the origin of the piece; keys 2 and 3 take the side as a letter
    // and as a number.
    LimpaClausulaIn(1);
    LimpaClausulaIn(2);
    LimpaClausulaIn(3);
    InsereClausulaIn(1, Variant::fromInt(3));
    InsereClausulaIn(2, Variant::fromString("B"));
    InsereClausulaIn(3, Variant::fromInt(2));
    ParametrosSegundaVia p;
    p.layout = layout;
    p.copias = 1;
    p.porPesagem = false;
    ItemSegundaVia item{Variant::null(), dia(2026, 3, 2), Variant::fromString("C001"), Variant::fromInt(1)};
    const QString sql =
        BuscaValor("ZUNDA_VEN.LAYOUT_EXP", "SQL", "ID_LAYOUT_EXP", {}, Variant::fromDouble(layout))
            .toString();
    QString obtido;
    try {
        // ComandoFiltrado puts the stored choices around the layout's SQL, and LinhasLayoutAntigo
        // then runs the result and lays out the fields. Both get the same p and item, as the
        // parameters of the wrapped SQL must still be filled in.
        obtido =
            SegundaViaGarrao::LinhasLayoutAntigo(SegundaViaGarrao::ComandoFiltrado(sql, p, item), p, item)
                .join(u'|');
    } catch (const std::exception& e) {
        // An error text takes the place of the lines, so the comparison below shows what went
        // wrong instead of an unexpected exception.
        obtido = QString::fromUtf8(e.what());
    }
    QCOMPARE(obtido, linhas.join(u'|'));
}

// --- generator -------------------------------------------------------------------------------------

void TstEtiquetas::falhaImpressora_data()
{
    QTest::addColumn<bool>("recusa"); // nothing listens; otherwise the printer drops the job mid-way
    QTest::newRow("printer refuses the connection") << true;
    QTest::newRow("printer drops the job") << false;
}

void TstEtiquetas::falhaImpressora()
{
    QFETCH(bool, recusa);
    // Nothing is expected to listen on port 1 of the local machine, so the connection is refused
    // at once. The other row uses the simulator, told to break off part of the way through a job.
    const QString portaFalha = recusa ? QStringLiteral("tcp://127.0.0.1:1") : porta();
    if (!recusa)
        comandoSimulador("printer drop 20");
    // Earlier tests leave rows in these tables, so the counts before the run are what the later
    // ones are measured against.
    const int lotes = contar(QStringLiteral("SELECT count(*) FROM zunda_pcp.lote_entrada"));
    const int vias = contar(QStringLiteral("SELECT count(*) FROM zunda_pcp.segunda_via"));
    const int desfeitos =
        contarAdmin(QStringLiteral("SELECT count(*) FROM zunda_pcp.lote_entrada_exclusao WHERE "
                                   "cancelando_impressao = 1 AND motivo = '04-Falha na impressão'"));
    Atendente atendente;
    TEtiqueta e;
    e.imprimeTesteira = true;
    e.geraLoteEntrada = true;
    e.seta2ViaImpressa = true;
    e.qtdEtiquetas = 2;
    e.idLinhaProducao = 1;
    e.idLayoutImpressao = 901;
    e.idCarcacaPesagem = Variant::fromInt(7001);
    e.dataAbate = dia(2026, 3, 2);
    e.portaImpressora = portaFalha;
    e.pesoLiquido = 61.25;
    e.idParametroLote = 9901;
    e.sequencialProduto = contar(QStringLiteral("SELECT min(sequencial_produto) FROM zunda_ven.produto"));
    // A day count from 30 December 1899: 46083 is 2 March 2026, the same day as the slaughter date
    // above.
    e.dataProducao = 46083;
    TGeraEtiquetaTesteira::CriarEtq(e, false);
    QVERIFY(TGeraEtiquetaTesteira::AguardarGeradores(20000));
    // Put back before the comparisons, so that one of them failing does not leave later tests with
    // a printer that drops jobs.
    if (!recusa)
        comandoSimulador("printer ok");

    // Two labels were asked for and the message is expected twice: a failure on the first does not
    // stop the second from being tried. Both ways of failing lead to the same words in a ZPL
    // label.
    const QString msg = QStringLiteral("Problemas ao abrir conexão com a porta ") + portaFalha +
                        QStringLiteral(" da impressora !");
    QCOMPARE(atendente.mensagens.join(u'|'), (QStringList{msg, msg}).join(u'|'));
    // Both boxes were created and taken back, with the motive; no second copy stays recorded.
    QCOMPARE(contar(QStringLiteral("SELECT count(*) FROM zunda_pcp.lote_entrada")), lotes);
    QCOMPARE(contar(QStringLiteral("SELECT count(*) FROM zunda_pcp.segunda_via")), vias);
    // Counting the boxes alone would also pass if none had been created. The two new rows here,
    // with the cancelling mark and the motive, show that both were made and then removed.
    QCOMPARE(contarAdmin(QStringLiteral(
                 "SELECT count(*) FROM zunda_pcp.lote_entrada_exclusao WHERE cancelando_impressao = "
                 "1 AND motivo = '04-Falha na impressão'")),
             desfeitos + 2);
    QCOMPARE(esperarTrabalhos(0).size(), 0);
}

void TstEtiquetas::travaImpressao()
{
    // pg_sleep makes every label take at least 50 ms to prepare, which gives the two generators
    // ample time to mix their labels if nothing held one of them back.
    m_tdb.exec(QStringLiteral(
        "INSERT INTO zunda_ven.layout_exp (id_layout_exp, descricao, novo_layout, sql, "
        "layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi) VALUES (990, 'TRAVA', "
        "1, $q$SELECT :CRACHA AS \"C\", :NUMERO_CAIXA AS \"N\", pg_sleep(0.05) AS \"P\"$q$, "
        "'^XA^FD<<C>> <<N>>^XZ', '^XA^FD<<C>> <<N>>^XZ', '^XA^FD<<C>> <<N>>^XZ') "
        "ON CONFLICT DO NOTHING"));
    Atendente atendente;
    // Two requests that differ in the badge alone. The badge is printed on the label, so the job
    // files tell which generator each came from.
    auto pedido = [&](const char* cracha) {
        TEtiqueta e;
        e.imprimeTesteira = true;
        e.qtdEtiquetas = 5;
        e.idLinhaProducao = 1;
        e.idLayoutImpressao = 990;
        e.cracha = QLatin1String(cracha);
        e.portaImpressora = porta();
        return e;
    };
    // The screen's thread keeps answering while both print.
    int batidas = 0;
    QTimer relogio;
    // The timer can beat on this thread only while its event loop runs, so a wait that blocked the
    // thread would leave the count at zero.
    connect(&relogio, &QTimer::timeout, this, [&] { ++batidas; });
    relogio.start(10);
    TGeraEtiquetaTesteira::CriarEtq(pedido("AAAA"), false);
    TGeraEtiquetaTesteira::CriarEtq(pedido("BBBB"), false);
    QVERIFY(TGeraEtiquetaTesteira::AguardarGeradores(30000));
    relogio.stop();
    // Ten labels of 50 ms one after another last at least half a second, room for about fifty
    // beats of 10 ms. Asking for five leaves a wide margin on a slow machine.
    QVERIFY2(batidas >= 5, qPrintable(QString::number(batidas)));
    QCOMPARE(atendente.mensagens.join(u'|'), QString());

    const QStringList jobs = esperarTrabalhos(10);
    QCOMPARE(jobs.size(), 10);
    QString ordem;
    // Every template starts with ^XA^FD, six characters, so position 6 is the first letter of the
    // badge: A for one request and B for the other.
    for (const QString& j : jobs)
        ordem += QString::fromUtf8(lerArquivo(j)).mid(6, 1);
    // Which generator goes first is left open. What counts is that its five labels come out before
    // the other's first one.
    QVERIFY2(ordem == QLatin1String("AAAAABBBBB") || ordem == QLatin1String("BBBBBAAAAA"), qPrintable(ordem));
}

void TstEtiquetas::geradorCampos_data()
{
    QTest::addColumn<double>("layout");
    QTest::addColumn<QString>("cracha");
    QTest::addColumn<QString>("ouro"); // golden job, empty: nothing printed
    QTest::addColumn<QStringList>("mensagens");
    QTest::newRow("work file to the printer's terminal") << 902.0 << "C001"
                                                         << "gerador_campos.prn" << QStringList{};
    // No side in the fixture has this badge, so the layout returns no row. The operator is told
    // which layout and which parameter values found nothing, with the date as it is written on
    // labels.
    QTest::newRow("no data")
        << 902.0 << "ZZZZ"
        << ""
        << QStringList{"Etiqueta não impressa, faça a pesagem novamente.Layout (902) ! Parametros: "
                       "CRACHA = ZZZZ\rDATA_ABATE = 02/03/2026\rEMPRESA = 1\rTotal parametros: 3"};
    QTest::newRow("unquoted aliases") << 906.0 << "C001"
                                      << "gerador_sem_aspas.prn" << QStringList{};
    // Layout 904 is a copy of 902 with ativo = 0. Two messages are expected in this order: the
    // refusal itself, then the generator's own report with the layout's number and description.
    QTest::newRow("inactive layout")
        << 904.0 << "C001"
        << ""
        << QStringList{"O Layout Informado(904) encontra-se inativo! Por favor, verifique!",
                       "Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r904 - "
                       "INATIVO!\r\rOperation aborted"};
}

void TstEtiquetas::geradorCampos()
{
    QFETCH(double, layout);
    QFETCH(QString, cracha);
    QFETCH(QString, ouro);
    QFETCH(QStringList, mensagens);
    // LPT1 leads to the terminal that the simulator offers as a printer, so this goes the way of a
    // local port and not the TCP way of the ZPL tests.
    MapaPortas::definir(QStringLiteral("LPT1"), m_pasta.path() + QStringLiteral("/tty/ttyPrinter"));
    Atendente atendente;
    TEtiqueta e;
    e.imprimeTesteira = true;
    e.numeroCaixa = QStringLiteral("ISENTO");
    e.idLayoutImpressao = layout;
    e.cracha = cracha;
    e.dataAbate = dia(2026, 3, 2);
    // The company is passed by hand because layout 902 asks for :EMPRESA and keeps its rows only
    // when it equals 1.
    e.codigoEmpresa = Variant::fromInt(1);
    e.portaImpressora = QStringLiteral("LPT1");
    TGeraEtiquetaTesteira::CriarEtq(e, false);
    QVERIFY(TGeraEtiquetaTesteira::AguardarGeradores(20000));
    QCOMPARE(atendente.mensagens.join(u'|'), mensagens.join(u'|'));
    // For the rows that expect no label the call still pauses briefly, so a job that should not
    // exist would be noticed.
    const QStringList jobs = esperarTrabalhos(ouro.isEmpty() ? 0 : 1);
    QCOMPARE(jobs.size(), ouro.isEmpty() ? 0 : 1);
    if (!ouro.isEmpty())
        compararOuro(lerArquivo(jobs.first()), ouro);
    // No work file is left behind.
    QCOMPARE(QDir(PastaTemporaria() + QStringLiteral("ZUNDA")).entryList(QDir::Files), QStringList{});
}

void TstEtiquetas::contabilidade_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("box numbers: eight digits and the factory code, a new one per label") << "numero";
    QTest::newRow("more pieces than a box takes") << "maximo";
    QTest::newRow("production date beyond the stock days") << "data";
    QTest::newRow("slaughter lots of a box add up") << "abate";
    QTest::newRow("box numbers past the company's format keep their digits") << "formato";
    QTest::newRow("pieces beyond the traced raw material left") << "rastreio";
}

void TstEtiquetas::contabilidade()
{
    QFETCH(QString, caso);
    // Product 3 is tied to warehouse 10, whose parameter allows one day ahead: tomorrow is the
    // last production date accepted. The statement can run again for every data row because a
    // parameter row already there is updated.
    m_tdb.exec(QStringLiteral(
        "INSERT INTO zunda_mat.parametro_materiais VALUES (10, 1) ON CONFLICT (codigo_almoxarifado) "
        "DO UPDATE SET dias_futuros_estoque = 1; "
        "UPDATE zunda_mat.material SET codigo_almoxarifado = 10 WHERE sequencial_produto = 3"));
    Atendente atendente;
    TEtiqueta e;
    e.imprimeTesteira = true;
    e.geraLoteEntrada = true;
    e.qtdEtiquetas = 2;
    e.idLinhaProducao = 1;
    // This layout prints nothing but the box number between ^XA and ^XZ, which is how the number
    // is recovered from the job file further down.
    e.idLayoutImpressao = 905;
    e.portaImpressora = porta();
    e.idParametroLote = 9901;
    e.numeroLote = 9901;
    e.sequencialProduto = 3;
    e.codigoProduto = QStringLiteral("3");
    e.idTabelaPcp = Variant::fromInt(1);
    e.qtdPC = 12;
    e.pesoLiquido = 20;
    // The server's clock is used, cut down to the whole day, so the date limit is measured from
    // the same day even if this machine's clock differs.
    const double hoje = std::floor(DataHoraServidor());
    e.dataProducao = hoje;
    e.dataValidade = hoje + 30;
    int jobsEsperados = 2;
    QStringList mensagens;
    if (caso == QLatin1String("maximo")) {
        // The limit is looked at because both flags are on. Twelve pieces against ten allowed
        // means that each of the two labels is refused with its own message, and no box is made.
        e.validaTesteira = true;
        e.validaQtdMaxima = true;
        e.qtdPcMaxima = 10;
        jobsEsperados = 0;
        const QString m = QStringLiteral(
            "Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: 10 )");
        mensagens = QStringList{m, m};
    } else if (caso == QLatin1String("data")) {
        e.validaTesteira = true;
        e.validarDataValidade = true;
        // Two days ahead is one more than the parameter set above permits, so the message must
        // give today + 2 as the date refused and today + 1 as the latest possible.
        e.dataProducao = hoje + 2;
        jobsEsperados = 0;
        auto texto = [](double d) {
            // Day 0 of these day counts is 30 December 1899, so day 1 is the 31st. The dates in
            // the expected message are worked out here, apart from the product's own conversion.
            return QDate(1899, 12, 30).addDays(qint64(d)).toString(QStringLiteral("dd/MM/yyyy"));
        };
        const QString m =
            QStringLiteral("Data de Produção(") + texto(hoje + 2) +
            QStringLiteral(") inválida!!\rA maior data possível setada nos parâmetros de Materiais "
                           "(parâmetro \"Dias Futuro Estoque\") é ") +
            texto(hoje + 1) +
            QStringLiteral(".\rAltere o parâmetro ou modifique a data de produção na Ordem de Produção.");
        mensagens = QStringList{m, m};
    } else if (caso == QLatin1String("rastreio")) {
        // 20 pieces of raw material entered for the item: the first box of 12 takes them down to 8,
        // the second is refused.
        m_tdb.exec(QStringLiteral(
            "INSERT INTO zunda_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, "
            "quantidade_produzir) VALUES (9911, 1, 3, 1000); INSERT INTO zunda_pcp.lote_entrada "
            "(numero_caixa, "
            "id_linha_producao, id_item_tabela_pcp, quantidade, producao) VALUES ('MP-9911', 1, 9911, 20, "
            "0)"));
        e.validaTesteira = true;
        e.validaPcPrdRastreabilidade = true;
        e.idItemTabelaPcp = Variant::fromInt(9911);
        // One label out of two: 20 - 12 leaves 8 pieces, and 8 is less than the 12 the second box
        // asks for.
        jobsEsperados = 1;
        mensagens = QStringList{QStringLiteral(
            "Rastreabilidade Ativada para esta OP!\r\rQuantidade de Peças informada (12) ultrapassou a "
            "quantidade restante possível(8) em Relação a Matéria Prima que Entrou na Produção!")};
    } else if (caso == QLatin1String("formato")) {
        // A six-digit format and a sequence past it: the number keeps every digit (never "######").
        m_tdb.exec(
            QStringLiteral("UPDATE zunda_pcp.parametro_numero_etiqueta SET formato_numero_caixa = '000000', "
                           "imprime_empresa = 0 WHERE codigo_empresa = 1; "
                           "SELECT setval('zunda_pcp.sq_numero_caixa', 12345677)"));
    } else if (caso == QLatin1String("abate")) {
        e.qtdEtiquetas = 1;
        jobsEsperados = 1;
        e.atualizaLoteAbate = 1;
        // Lot 1 is listed twice on purpose. Its 3 and 2 pieces must be stored as one row of 5,
        // next to lot 2 with 4.
        e.listaLoteAbate = {{Variant::fromInt(1), Variant::fromInt(3)},
                            {Variant::fromInt(2), Variant::fromInt(4)},
                            {Variant::fromInt(1), Variant::fromInt(2)}};
    }
    // Counted after the setup of the case, because the traced raw material case adds a lot row of
    // its own that must not be taken for a printed box.
    const int lotes = contar(QStringLiteral("SELECT count(*) FROM zunda_pcp.lote_entrada"));
    TGeraEtiquetaTesteira::CriarEtq(e, false);
    const bool acabou = TGeraEtiquetaTesteira::AguardarGeradores(20000);
    // The company's format is restored before the first check that could leave the test, otherwise
    // a failure would hand the six-digit format to the data rows and tests that follow.
    if (caso == QLatin1String("formato"))
        m_tdb.exec(
            QStringLiteral("UPDATE zunda_pcp.parametro_numero_etiqueta SET formato_numero_caixa = NULL, "
                           "imprime_empresa = 1 WHERE codigo_empresa = 1"));
    QVERIFY(acabou);
    QCOMPARE(atendente.mensagens.join(u'|'), mensagens.join(u'|'));
    const QStringList jobs = esperarTrabalhos(jobsEsperados);
    QCOMPARE(jobs.size(), jobsEsperados);
    // Ties boxes to labels: a refused label must leave no lot behind, and a printed one exactly
    // one.
    QCOMPARE(contar(QStringLiteral("SELECT count(*) FROM zunda_pcp.lote_entrada")), lotes + jobsEsperados);
    QStringList numeros;
    for (const QString& j : jobs) {
        const QString t = QString::fromUtf8(lerArquivo(j));
        // Skips the three characters of ^XA and takes what stands before ^XZ: ^XA12345678007^XZ
        // gives 12345678007.
        const QString n = t.mid(3, t.indexOf(QLatin1String("^XZ")) - 3);
        // With the sequence set to 12345677 the next two numbers are 12345678 and 12345679, longer
        // than the six digits of the format and without the company code. In the other cases eight
        // digits are followed by 007.
        const QString forma = caso == QLatin1String("formato") ? QStringLiteral("^123456(78|79)$")
                                                               : QStringLiteral("^\\d{8}007$");
        QVERIFY2(QRegularExpression(forma).match(n).hasMatch(), qPrintable(n));
        numeros << n;
        // Each printed box has its lot, without a standard weight.
        QCOMPARE(
            contar(QStringLiteral("SELECT count(*) FROM zunda_pcp.lote_entrada WHERE numero_caixa = '%1' AND "
                                  "peso_padrao_real IS NULL AND producao = 1 AND quantidade = 12")
                       .arg(n)),
            1);
    }
    if (numeros.size() == 2)
        QVERIFY(numeros[0] != numeros[1]);
    if (caso == QLatin1String("abate")) {
        db::Query q;
        q.SQL().SetText(QStringLiteral(
            "SELECT a.id_lote_abate || ':' || a.quantidade_peca FROM zunda_pcp.lote_entrada_lote_abate a "
            "JOIN zunda_pcp.lote_entrada l ON l.id_lote_entrada = a.id_lote_entrada "
            "WHERE l.numero_caixa = :N ORDER BY 1"));
        // If no label came out, value(0) is an empty text rather than an access past the end of
        // the list; the comparison then fails on an empty result.
        q.ParamByName(QStringLiteral("N")).SetAsString(numeros.value(0));
        q.Open();
        QStringList r;
        for (; !q.Eof(); q.Next())
            r << q.Fields(0).AsString();
        QCOMPARE(r, (QStringList{"1:5", "2:4"}));
    }
}

void TstEtiquetas::desfazSoOQueCriou_data()
{
    QTest::addColumn<QString>("falha");   // statement that injects the fault (as the administrator)
    QTest::addColumn<QString>("cura");    // statement that takes it away
    QTest::addColumn<double>("layout");   // 905 ZPL, 902 field-based
    QTest::addColumn<bool>("reprocessa"); // the box reprocesses the operator's box ANTERIOR
    QTest::addColumn<QString>("porta");   // empty: the simulator
    // Place 1 takes the event and place 2 the table. The trigger calls zt.falha, which raises an
    // error for each row touched, so exactly the chosen step of the generator fails while the
    // steps before it run as usual.
    const QString gatilho =
        QStringLiteral("CREATE TRIGGER zt_falha BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION zt.falha()");
    const QString sem = QStringLiteral("DROP TRIGGER zt_falha ON %1");
    QTest::newRow("printer refuses, reprocessed box") << ""
                                                      << "" << 905.0 << true << "tcp://127.0.0.1:1";
    // The fault sits on the automatic production table, which is written after the former lot has
    // already been taken out. That exit therefore has to be undone together with the new lot.
    QTest::newRow("lot creation fails after the former lot's exit")
        << gatilho.arg("INSERT", "zunda_pcp.producao_automatica") << sem.arg("zunda_pcp.producao_automatica")
        << 905.0 << true << "";
    QTest::newRow("slaughter lots fail")
        << gatilho.arg("INSERT", "zunda_pcp.lote_entrada_lote_abate")
        << sem.arg("zunda_pcp.lote_entrada_lote_abate") << 905.0 << true << "";
    // No layout has this number, so the failure comes from the layout and not from the database or
    // the printer, and nothing has to be cured afterwards.
    QTest::newRow("missing layout") << ""
                                    << "" << 999999.0 << true << "";
    QTest::newRow("second-copy row fails") << gatilho.arg("INSERT", "zunda_pcp.segunda_via")
                                           << sem.arg("zunda_pcp.segunda_via") << 905.0 << true << "";
    // UPDATE OF fires only for statements that set the column segunda_via, so other changes to the
    // lot rows still pass and the fault hits the marking step.
    QTest::newRow("second-copy mark fails") << gatilho.arg("UPDATE OF segunda_via", "zunda_pcp.lote_entrada")
                                            << sem.arg("zunda_pcp.lote_entrada") << 905.0 << false << "";
    // The right is taken from zunda_user and not from a table's rows, so the operator's reading of
    // any layout fails. The cure must give it back or no later test could print.
    QTest::newRow("layout cannot be read")
        << "REVOKE SELECT ON zunda_ven.layout_exp FROM zunda_user"
        << "GRANT SELECT ON zunda_ven.layout_exp TO zunda_user" << 905.0 << true << "";
    // Layout 902 is field-based, so its label goes out as a work file. The fault is on the UPDATE
    // of the layout row; even so close to the end, no paper may come out and no box may remain.
    QTest::newRow("closing step of a field-based layout fails")
        << gatilho.arg("UPDATE", "zunda_ven.layout_exp") << sem.arg("zunda_ven.layout_exp") << 902.0 << true
        << "";
}

void TstEtiquetas::desfazSoOQueCriou()
{
    // A box that printed nothing leaves nothing behind: its lot, the former lot's exit and cancel, its
    // slaughter lots, its second copy and marks, its automatic production. What was there before stays,
    // the former lot's earlier movement among it.
    QFETCH(QString, falha);
    QFETCH(QString, cura);
    QFETCH(double, layout);
    QFETCH(bool, reprocessa);
    QFETCH(QString, porta);
    MapaPortas::definir(QStringLiteral("LPT1"), m_pasta.path() + QStringLiteral("/tty/ttyPrinter"));
    // The id serves twice: in the state text, to follow this lot's movements, and as the former
    // lot that the new box reprocesses.
    const QString anterior = m_tdb.valor(
        QStringLiteral("SELECT id_lote_entrada FROM zunda_pcp.lote_entrada WHERE numero_caixa = 'ANTERIOR'"));
    // Puts counts, marks and the former lot's movement ids into one text, so a single comparison
    // covers them all and a failure shows which part moved. Ids are listed for the movements
    // because a count alone would not notice one deleted and another put in its place.
    const QString estado =
        QStringLiteral("SELECT (SELECT count(*) FROM zunda_pcp.lote_entrada) || '/' || (SELECT count(*) FROM "
                       "zunda_pcp.conta_corrente_lote) "
                       "|| '/' || (SELECT count(*) FROM zunda_pcp.segunda_via) || '/' || (SELECT count(*) "
                       "FROM zunda_pcp.producao_automatica) "
                       "|| '/' || (SELECT count(*) FROM zunda_pcp.lote_entrada_lote_abate) || '/' || (SELECT "
                       "sum(segunda_via) FROM zunda_pcp.lote_entrada) "
                       "|| '/' || (SELECT cancelado || ':' || reprocessamento FROM zunda_pcp.lote_entrada "
                       "WHERE numero_caixa = 'ANTERIOR') "
                       "|| '/' || (SELECT string_agg(id_conta_corrente_lote::text, ',') FROM "
                       "zunda_pcp.conta_corrente_lote WHERE id_lote_entrada = %1)")
            .arg(anterior);
    // Taken before the fault is put in place and before the generator starts; this is the state to
    // come back to.
    const QString antes = m_tdb.valor(estado);
    Atendente atendente;
    TEtiqueta e;
    e.imprimeTesteira = true;
    e.geraLoteEntrada = true;
    e.geraProducaoAutomatica = true;
    e.seta2ViaImpressa = true;
    e.atualizaLoteAbate = 1;
    e.listaLoteAbate = {{Variant::fromInt(1), Variant::fromInt(3)}};
    e.numeroCaixa = QStringLiteral("ANTERIOR"); // its second-copy mark is the box's to take back
    e.qtdEtiquetas = 1;
    e.idLinhaProducao = 1;
    e.idLayoutImpressao = layout;
    // With no port given, the field-based layout goes to the LPT1 terminal and the others to the
    // simulator's TCP port. The local porta hides the method of the same name, which is why this->
    // is needed.
    e.portaImpressora = porta.isEmpty() ? (layout == 902.0 ? QStringLiteral("LPT1") : this->porta()) : porta;
    e.idParametroLote = 9901;
    e.sequencialProduto = 3;
    e.pesoLiquido = 20;
    e.qtdPC = 4;
    e.cracha = QStringLiteral("C001");
    e.dataAbate = dia(2026, 3, 2);
    e.codigoEmpresa = Variant::fromInt(1);
    e.dataProducao = std::floor(DataHoraServidor());
    // Without reprocessing, the box ANTERIOR is still named in numeroCaixa above but no former lot
    // is handed over, so its exit and cancelling play no part in that row.
    if (reprocessa) {
        e.reprocessamento = 1;
        e.idLoteAnteriorRep = Variant::fromDouble(anterior.toDouble());
    }
    // Put in after the state was read and just before the start, so nothing but the generator's
    // work meets the fault.
    if (!falha.isEmpty())
        m_tdb.exec(falha);
    TGeraEtiquetaTesteira::CriarEtq(e, false);
    const bool acabou = TGeraEtiquetaTesteira::AguardarGeradores(20000);
    // The fault is removed before any check can leave the test; a trigger left behind would make
    // later boxes fail too.
    if (!cura.isEmpty())
        m_tdb.exec(cura);
    QVERIFY(acabou);
    // A fault must not be undone in silence. The wording differs from one fault to another, so the
    // test asks just for some message.
    QVERIFY2(!atendente.mensagens.isEmpty(), "the operator was not told");
    QCOMPARE(m_tdb.valor(estado), antes);
    QCOMPARE(esperarTrabalhos(0).size(), 0);
    QCOMPARE(QDir(PastaTemporaria() + QStringLiteral("ZUNDA")).entryList(QDir::Files), QStringList{});
}

void TstEtiquetas::prateleiraDisputada()
{
    // Another workstation takes the position this box would get and commits only while the box waits
    // for it: the box goes to the next position, never to none.
    m_tdb.exec(QStringLiteral(
        "INSERT INTO zunda_pcp.prateleira (id_prateleira, tipo_prateleira, corredor, numero_prateleira) "
        "VALUES (9801, 'A', 1, 1); INSERT INTO zunda_pcp.item_prateleira (id_prateleira, ordem) "
        "SELECT 9801, g FROM generate_series(1, 3) g"));
    // A second connection plays the other workstation. Its open transaction keeps the lock on
    // position 1 for as long as the test wants, which the generator cannot see except by waiting.
    PGconn* outra = m_tdb.connectAdmin();
    // Accepts statements with and without rows, and frees the result before returning, so callers
    // have only a yes or no to check.
    auto executar = [&](const char* sql) {
        PGresult* r = PQexec(outra, sql);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        PQclear(r);
        return ok;
    };
    QVERIFY(executar("BEGIN"));
    QVERIFY(executar(
        "UPDATE zunda_pcp.item_prateleira SET id_lote_entrada = (SELECT id_lote_entrada FROM "
        "zunda_pcp.lote_entrada WHERE numero_caixa = 'ANTERIOR') WHERE id_prateleira = 9801 AND ordem = 1"));
    Atendente atendente;
    TEtiqueta e;
    e.imprimeTesteira = true;
    e.geraLoteEntrada = true;
    e.atualizaPrateleira = true;
    // Matches the tipo_prateleira of shelf 9801, whose three positions were created above;
    // position 1 is the one being taken.
    e.tipoPrateleira = QStringLiteral("A");
    e.numeroCaixa = QStringLiteral("DISPUTADA");
    e.qtdEtiquetas = 1;
    e.idLinhaProducao = 1;
    e.idLayoutImpressao = 905;
    e.portaImpressora = porta();
    e.idParametroLote = 9901;
    e.sequencialProduto = 3;
    e.pesoLiquido = 20;
    e.dataProducao = std::floor(DataHoraServidor());
    TGeraEtiquetaTesteira::CriarEtq(e, false);
    // The box waits on the other workstation's position before that one commits.
    QDeadlineTimer prazo(15000);
    // Asks the server until exactly one session of the operator is waiting for a lock. Committing
    // any earlier could let the box find position 1 already taken, and the case under test, a
    // position lost during the wait, would not happen.
    while (m_tdb.valor(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = '%1' AND "
                                      "wait_event_type = 'Lock'")
                           .arg(TestDatabase::credential("ZUNDA_OPERATOR"))) != QLatin1String("1") &&
           !prazo.hasExpired())
        QTest::qWait(20);
    // Noted now but checked after the commit and the generators' end: leaving the test here would
    // keep the other transaction open and the box waiting for it.
    const bool esperou = !prazo.hasExpired();
    QVERIFY(executar("COMMIT"));
    PQfinish(outra);
    QVERIFY(TGeraEtiquetaTesteira::AguardarGeradores(20000));
    QVERIFY(esperou);
    QCOMPARE(atendente.mensagens.join(u'|'), QString());
    QCOMPARE(esperarTrabalhos(1).size(), 1);
    // Reads back the shelf by position: the other workstation keeps 1, the box that waited gets 2,
    // and position 3 drops out of the join because it holds no lot.
    QCOMPARE(m_tdb.valor(QStringLiteral("SELECT string_agg(i.ordem || ':' || l.numero_caixa, ',' ORDER BY "
                                        "i.ordem) FROM zunda_pcp.item_prateleira i "
                                        "JOIN zunda_pcp.lote_entrada l ON l.id_lote_entrada = "
                                        "i.id_lote_entrada WHERE i.id_prateleira = 9801")),
             QStringLiteral("1:ANTERIOR,2:DISPUTADA"));
    m_tdb.exec(QStringLiteral("DELETE FROM zunda_pcp.prateleira WHERE id_prateleira = 9801"));
}

void TstEtiquetas::dadosEVidaDoGerador()
{
    // The generator takes the owner's extra parameters when it is made: the owner closing its query at
    // once changes nothing. When the wait for generators returns, no generator object is left.
    m_tdb.exec(QStringLiteral(
        "INSERT INTO zunda_ven.layout_exp (id_layout_exp, descricao, novo_layout, sql, layout_etiqueta, "
        "layout_etiqueta_300dpi, layout_etiqueta_600dpi) VALUES (991, 'ADICIONAIS', 1, "
        "$q$SELECT :COR AS \"C\"$q$, '^XA^FD<<C>>^FS^XZ', '^XA^FD<<C>>^FS^XZ', '^XA^FD<<C>>^FS^XZ') "
        "ON CONFLICT DO NOTHING"));
    // One row naming the parameter COR with the value AZUL, which layout 991 asks for as :COR. The
    // query belongs to this function, not to the generator.
    db::Query adicionais;
    adicionais.SQL().SetText(QStringLiteral("SELECT 'COR' AS parametro, 'AZUL' AS valor"));
    adicionais.Open();
    Atendente atendente;
    TEtiqueta e;
    e.imprimeTesteira = true;
    e.numeroCaixa = QStringLiteral("ISENTO");
    e.idLayoutImpressao = 991;
    e.portaImpressora = porta();
    e.Q_ParametrosAdicionais = &adicionais;
    // A QPointer turns null when its object is destroyed, so it can be looked at after the
    // generator is gone, where a plain pointer would dangle.
    const QPointer<TGeraEtiquetaTesteira> g = TGeraEtiquetaTesteira::CriarEtq(e, true);
    // Closed straight after the creation, while the label may not have been prepared yet. The
    // label can still show AZUL only if the value was taken during CriarEtq.
    adicionais.Close();
    QVERIFY(TGeraEtiquetaTesteira::AguardarGeradores(20000));
    // The wait has to cover the destruction of the object too, not just the end of its work: the
    // pointer must be null and the count of active generators zero as soon as it returns.
    QVERIFY(g.isNull());
    QCOMPARE(TGeraEtiquetaTesteira::GeradoresAtivos(), 0);
    QCOMPARE(atendente.mensagens.join(u'|'), QString());
    const QStringList jobs = esperarTrabalhos(1);
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(QString::fromUtf8(lerArquivo(jobs.first())), QStringLiteral("^XA^FDAZUL^FS^XZ\r\n"));
}

void TstEtiquetas::etapasPorta_data()
{
    QTest::addColumn<QString>("porta");
    QTest::addColumn<QByteArray>("simulador"); // the printer's behaviour for this label
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("a port that does not open")
        << "LPT3" << QByteArray() << "Problemas ao abrir a porta LPT3 da impressora !";
    QTest::newRow("a printer that refuses the connection")
        << "tcp://127.0.0.1:1" << QByteArray()
        << "Problemas ao abrir conexão com a porta tcp://127.0.0.1:1 da impressora !";
    // A device that opens but takes no byte: every write to /dev/full fails with "no space left".
    QTest::newRow("a printer that takes no data")
        << "LPT4" << QByteArray() << "Problemas ao enviar dados para a impressora !";
    // The simulator takes the connection and the first byte, then resets it: the job is lost.
    QTest::newRow("a printer that drops the job")
        << "PRN" << QByteArrayLiteral("printer drop 1") << "Problemas ao fechar a conexão com a impressora !";
}

void TstEtiquetas::etapasPorta()
{
    // A field-based label's work file to a port: the operator reads which stage failed.
    QFETCH(QString, porta);
    QFETCH(QByteArray, simulador);
    QFETCH(QString, mensagem);
    // The folder sem-pasta is not created, so opening this path fails: that is the stage the LPT3
    // row expects in its message.
    MapaPortas::definir(QStringLiteral("LPT3"), m_pasta.path() + QStringLiteral("/sem-pasta/impressora"));
    if (porta == u"LPT4" && !QFileInfo(QStringLiteral("/dev/full")).isWritable())
        QSKIP("no writable /dev/full");
    MapaPortas::definir(QStringLiteral("LPT4"), QStringLiteral("/dev/full"));
    // A failed comparison returns from the function early; the guard still runs then and sets the
    // printer back to normal for the next row. Rows that gave the simulator no command need no
    // cure.
    const auto cura = qScopeGuard([this, &simulador] {
        if (!simulador.isEmpty())
            comandoSimulador("printer ok");
    });
    if (!simulador.isEmpty())
        comandoSimulador(simulador);
    Atendente atendente;
    TEtiqueta e;
    e.imprimeTesteira = true;
    e.numeroCaixa = QStringLiteral("ISENTO");
    e.idLayoutImpressao = 902;
    e.cracha = QStringLiteral("C001");
    e.dataAbate = dia(2026, 3, 2);
    e.codigoEmpresa = Variant::fromInt(1);
    e.portaImpressora = porta;
    TGeraEtiquetaTesteira::CriarEtq(e, false);
    QVERIFY(TGeraEtiquetaTesteira::AguardarGeradores(20000));
    // One label gives one message, and its words differ with the stage: opening the port,
    // connecting, sending, or closing the connection.
    QCOMPARE(atendente.mensagens.join(u'|'), mensagem);
    // Nothing of the lost job was filed as a printed label.
    QCOMPARE(trabalhos().size(), m_vistos);
}

// --- label options and the second copy -------------------------------------------------------------

void TstEtiquetas::janelaOpcoes()
{
    // All pieces unchecked: refused, the window stays open, nothing stored.
    LimpaClausulaIn(1);
    TF_MensagemEtiqueta w;
    w.Panel1->setText(QStringLiteral("Selecione a porta da Impressora                 "));
    w.ComboBox1->setVisible(true);
    w.p_DigitacaoPH = true;
    Atendente atendente;
    // The handler is called twice for the same window: first to provoke the refusal, then to make
    // a valid choice.
    bool primeira = true;
    atendente.dialogo = [&](QWidget* d) {
        auto* j = qobject_cast<TF_MensagemEtiqueta*>(d);
        if (!j)
            return;
        if (primeira) {
            primeira = false;
            for (QCheckBox* c : {j->chkTraserio, j->chkPontaAgulha, j->chkDianteiro})
                c->setChecked(false);
            // Pressed from the window's own loop, so the refusal box that follows is answered too.
            QTimer::singleShot(0, j, [&, j] {
                // The click comes back after the refusal box has been answered, since that box
                // runs a loop of its own in which the Atendente's timer still beats. The window
                // must then still be open.
                j->SpeedButton1->click();
                QVERIFY(j->isVisible());
                // Clears the last window handled, so the next beat of the timer gives this same
                // window to the handler again, now for the second pass.
                atendente.esquecerUltimo();
            });
            return;
        }
        // All pieces were unchecked in the first pass, so this leaves the forequarter as the
        // single piece, and removing side A leaves side B.
        j->chkDianteiro->setChecked(true);
        j->chkBandaA->setChecked(false);
        j->ComboBox1->setCurrentText(QStringLiteral("LPT2"));
        // Queued rather than pressed directly, so the handler returns to the timer first and the
        // window closes from its own loop.
        QTimer::singleShot(0, j->SpeedButton1, &QPushButton::click);
    };
    QCOMPARE(w.exec(), int(QDialog::Accepted));
    QCOMPARE(atendente.mensagens,
             QStringList{QStringLiteral("É necessário informar uma das peças para realizar a impressão!")});
    QCOMPARE(w.PortaEscolhida, QStringLiteral("LPT2"));
    db::Query q;
    // A choice is held either as a number or as text; COALESCE brings both into one column so that
    // the three keys can be read in the same way.
    q.SQL().SetText(QStringLiteral("SELECT chave, COALESCE(numero::text, caracter) FROM zunda.clausula_in "
                                   "WHERE chave IN (1, 2, 3) ORDER BY chave, 2"));
    q.Open();
    QStringList linhas;
    for (; !q.Eof(); q.Next())
        linhas << q.Fields(0).AsString() + QLatin1Char(':') + q.Fields(1).AsString();
    // The choices as the printing reads them: origin 3 for the forequarter, and side B both as a
    // letter and as the number 2. The refused first press must have left no row for key 1.
    QCOMPARE(linhas, (QStringList{"1:3", "2:B", "3:2"}));
}

void TstEtiquetas::segundaViaPelaTela()
{
    // The company's parameters as the collection screen reads them: the test's ZPL layout, two copies,
    // found by the carcass weighing.
    db::Query parametros;
    parametros.SQL().SetText(
        QStringLiteral("SELECT 901 LAYOUT_ETIQUETA_CLASSIFICACAO, 2 QUANTIDADE_ETIQUETAS, "
                       "1 local_imp_etq_rastreabilidade, 1 novo_layout"));
    parametros.Open();
    // Two weighings, both found by id and date, so the badge stays null. The last value of each is
    // the company.
    const std::vector<ItemSegundaVia> marcados{
        {Variant::fromInt(7001), dia(2026, 3, 2), Variant::null(), Variant::fromInt(1)},
        {Variant::fromInt(7002), dia(2026, 3, 2), Variant::null(), Variant::fromInt(1)}};
    Atendente atendente;
    // Two windows of the product need filling in, the password and the label options, and the
    // handler tells them apart by type. Message windows do not come here, as the Atendente answers
    // those itself.
    atendente.dialogo = [&](QWidget* d) {
        if (auto* s = qobject_cast<TF_VerificaSenha*>(d)) {
            s->Usuario->setText(TestDatabase::credential("ZUNDA_OPERATOR"));
            s->Senha->setText(TestDatabase::credential("ZUNDA_OPERATOR_PASSWORD"));
            // The confirmation is queued so that it runs after this handler has returned; what it
            // opens next is then met by a timer that is free to beat.
            QTimer::singleShot(0, s, [s] { s->SpeedButton2Click(); });
        } else if (auto* j = qobject_cast<TF_MensagemEtiqueta*>(d)) {
            // Forequarters of side B only, to the default printer (the simulator).
            j->chkTraserio->setChecked(false);
            j->chkPontaAgulha->setChecked(false);
            j->chkBandaA->setChecked(false);
            j->ComboBox1->setCurrentText(QStringLiteral("PRN"));
            QTimer::singleShot(0, j->SpeedButton1, &QPushButton::click);
        }
    };
    QString portaTela;
    SegundaViaGarrao::Executar(nullptr, parametros, marcados, portaTela);
    // The port chosen in the window is handed back through the last argument, so the screen can
    // keep it.
    QCOMPARE(portaTela, QStringLiteral("PRN"));
    QVERIFY(TGeraEtiquetaTesteira::AguardarGeradores(20000));
    QCOMPARE(atendente.mensagens, QStringList{QStringLiteral("Etiqueta Gerada com Sucesso!")});
    // Two weighings, one side each after the filter (B with origin 3), and two copies make four
    // labels.
    const QStringList jobs = esperarTrabalhos(4);
    QCOMPARE(jobs.size(), 4);
    QStringList codigos;
    for (const QString& j : jobs) {
        const QString t = QString::fromUtf8(lerArquivo(j));
        QVERIFY2(t.contains(QLatin1String("DIANTEIRO")) && t.contains(QLatin1String("Banda B")),
                 qPrintable(t));
        // The layout shows weights with one decimal, so the fixture's 0.75 reads 0,8 and 51 reads
        // 51,0. The weight is what tells the two carcasses apart in the check below.
        codigos << QRegularExpression(QStringLiteral("Peso ([0-9,.]+) kg")).match(t).captured(1);
    }
    // Each carcass's two copies come out together (one generator a carcass, under the print lock).
    QVERIFY2(codigos == (QStringList{"0,8", "0,8", "51,0", "51,0"}) ||
                 codigos == (QStringList{"51,0", "51,0", "0,8", "0,8"}),
             qPrintable(codigos.join(u' ')));
}

// Creates the application object and its event loop, which the windows and timers above need, and
// runs the slots. The moc output is included below because a class with Q_OBJECT that is declared
// in a .cpp file has no header of its own to be processed from.
QTEST_MAIN(TstEtiquetas)
#include "tst_etiquetas.moc"
