// Confirming a chilled weighing on the database as an operator: the item's weights and weighing
// columns, the quarters and their entry lots, the refusals, a side weighed meanwhile by another
// workstation and the connection killed in the middle of a confirmation.
#include "MeiaCarcaca.h"
#include "TestDatabase.h"

#include "db/Database.h"
#include "db/Query.h"
#include "ph/pesagem/ConfirmacaoPesagem.h"
#include "ph/HistoricoCamaraMestre.h"
#include "ph/ItensHistoricoCamara.h"
#include "ph/pesagem/QuebraResfriamento.h"
#include "ph/pesagem/SqlPesagem.h"

#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

using namespace zunda::db;
using R = ConfirmacaoPesagem::Resultado;

Q_DECLARE_METATYPE(ConfirmacaoPesagem::Resultado)

class TstConfirmacaoPesagem : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    // The operator's connection, which the queries find by the name "Data_Base". Expected values
    // are read through tdb, which works on a connection of its own: it still answers while this
    // one is dead in conexaoPerdidaNaConfirmacao.
    std::unique_ptr<Database> db;
    // Kept because the connection is opened again after being killed, and privilegios opens a
    // plain one with the same rights.
    QString conninfo;
    QString operador;
    double historico = 0;
    std::unique_ptr<HistoricoCamaraMestre> mestre;
    QObject dono;
    std::unique_ptr<ItensHistoricoCamara> linhas;
    // Points into linhas and is valid only as long as that object lives.
    Query* itens = nullptr;
    std::unique_ptr<Query> grava;

    QString valor(const QString& sql) { return tdb.valor(sql); }

    // The lines need the master's query, so the master is opened first. The storing query only
    // receives its SQL here; the confirmation runs it.
    void abrir()
    {
        mestre = std::make_unique<HistoricoCamaraMestre>();
        mestre->abrir(historico);
        linhas = std::make_unique<ItensHistoricoCamara>(&dono);
        linhas->setMestre(mestre->query(), [] {});
        linhas->abrir(historico);
        itens = &linhas->query();
        grava = std::make_unique<Query>(QStringLiteral("Data_Base"));
        grava->SQL().Add(SqlPesagem::gravaPesagem());
    }

    // Positions the item query on the n-th half carcass not weighed yet; returns its item id.
    QString naCarcaca(int n)
    {
        // The count is taken afresh from the database, so the numbers shift as tests weigh sides:
        // pesadaEmOutraEstacao and pesagemSimultanea both ask for 2 and get different sides, since
        // the first one has been weighed by then. A test that adds or drops a weighing moves the
        // sides of those after it.
        const QString id =
            valor(QStringLiteral("select id_hist_abertura_camara_item from"
                                 " zunda_pec.historico_abertura_camara_item"
                                 " where id_historico_abertura_camara = %1 and peso_liquido = 0"
                                 " order by id_registro_abate, banda offset %2 limit 1")
                      .arg(historico)
                      .arg(n));
        // Moves the screen's query to that side, because a confirmation takes the current row. An
        // empty id tells the test that there is no such side.
        if (!itens->Locate(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"),
                           Variant::fromDouble(id.toDouble())))
            return {};
        return id;
    }

    // "record, side" of an item.
    QString lado(const QString& item)
    {
        return valor(QStringLiteral(
                         "select id_registro_abate || ', ' || banda from"
                         " zunda_pec.historico_abertura_camara_item where id_hist_abertura_camara_item = %1")
                         .arg(item));
    }

    // Carries the net weight and the tare but no gross weight. The confirmation has to derive it:
    // 242.3 net and 3.2 tare are stored as 245.5 gross.
    ConfirmacaoPesagem::Pesagem pesagem(double liquido)
    {
        ConfirmacaoPesagem::Pesagem p;
        p.pesoGravar = liquido;
        p.tara = 3.2;
        p.idTabelaPcp = 1;
        p.usuario = operador;
        p.terminal = QStringLiteral("BALANCA-TESTE");
        return p;
    }

    // Another session holding the slaughter record, as a weighing on another workstation holds it: the
    // quartering of the record's sides waits there until the handle lets it go.
    using Trava = std::unique_ptr<PGconn, void (*)(PGconn*)>;
    // The handle's deleter rolls back and closes the session, so the lock also goes when a failed
    // check leaves the test early.
    Trava travarRegistro(const QString& registro)
    {
        Trava t(tdb.connectAdmin(), [](PGconn* c) {
            PQclear(PQexec(c, "ROLLBACK"));
            PQfinish(c);
        });
        // A row lock lasts until its transaction ends. Without this BEGIN the SELECT would be a
        // transaction of its own and drop the lock at once.
        PQclear(PQexec(t.get(), "BEGIN"));
        PQclear(PQexec(t.get(),
                       QStringLiteral("SELECT 1 FROM zunda_pec.registro_abate WHERE id_registro_abate = %1"
                                      " FOR UPDATE")
                           .arg(registro)
                           .toUtf8()
                           .constData()));
        return t;
    }

    // The weighing columns in one text for whole comparisons. concat_ws leaves out null columns,
    // so an unweighed side gives a shorter text; tests of a refusal therefore compare with the
    // text read before and not with a fixed one.
    QString linhaNoBanco(const QString& item)
    {
        return valor(
            QStringLiteral("select concat_ws('|', peso_bruto, peso_liquido, tara, id_tabela_pcp_tendal,"
                           " usuario_pesagem, tipo_pesagem, nome_terminal)"
                           " from zunda_pec.historico_abertura_camara_item"
                           " where id_hist_abertura_camara_item = %1")
                .arg(item));
    }

    // Quarters in force of the item, with the sum of their weights and of their entry lots' weights.
    QString quartos(const QString& item)
    {
        // Five numbers: quarters, their weight, the lots' weight, links to slaughter lots, and
        // lots created by the operator. "3|242.300|242.300|3|3" is a complete weighing and
        // "0|0|0|0|0" an untouched side. The outer joins keep a quarter without a lot in the first
        // number, so a missing lot shows as a difference between the parts.
        return valor(
            QStringLiteral("select count(*) || '|' || coalesce(sum(q.peso), 0) || '|' ||"
                           " coalesce(sum(l.peso), 0) || '|' || count(ll.id_lote_entrada) || '|' ||"
                           " count(*) filter (where l.usuario_criacao = '%2')"
                           " from zunda_pcp.quarteio q"
                           " left join zunda_pcp.lote_entrada l on l.id_lote_entrada = q.id_lote_entrada"
                           " left join zunda_pcp.lote_entrada_lote_abate ll"
                           "   on ll.id_lote_entrada = q.id_lote_entrada"
                           " where q.id_hist_abertura_camara_item = %1 and q.data_estorno is null")
                .arg(item, operador));
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE(tdb);
        operador = TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR"));
        conninfo =
            tdb.conninfoAs(operador, TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR_PASSWORD")));
        db = std::make_unique<Database>(QStringLiteral("Data_Base"));
        db->Open(conninfo);
        historico = gerarHistoricoDoDia(tdb);
        QVERIFY(historico > 0);
        // The chamber is opened by its first weighing.
        tdb.exec(QStringLiteral("UPDATE zunda_pec.historico_abertura_camara SET data_abertura_camara = NULL"
                                " WHERE id_historico_abertura_camara = %1")
                     .arg(historico));
        // Opened after the opening moment was cleared, so the master query starts with it empty
        // and confirma can see it being filled.
        abrir();
    }

    void cleanupTestCase()
    {
        // Released in the reverse order of abrir, while the connection is still there: the lines
        // were built on the master's query.
        grava.reset();
        linhas.reset();
        mestre.reset();
    }

    // One confirmation: the item's weights and weighing columns, three quarters with their lots as the
    // quartering routine writes them, the chamber's opening moment; then the same side again is refused.
    void confirma()
    {
        const QString item = naCarcaca(0);
        QVERIFY(!item.isEmpty());
        ConfirmacaoPesagem c(mestre->query(), *linhas, *grava);
        QCOMPARE(c.confirmar(pesagem(242.3)), R::Gravada);
        // The confirmation has ended its own transaction; one left open would keep its locks and
        // hide the weighing from other sessions.
        QVERIFY(!db->InTransaction());
        // 242.3 net plus 3.2 tare makes the 245.500 gross.
        QCOMPARE(linhaNoBanco(item),
                 QStringLiteral("245.500|242.300|3.200|1|%1|B|BALANCA-TESTE").arg(operador));
        QCOMPARE(quartos(item), QStringLiteral("3|242.300|242.300|3|3"));
        // The master's row on the screen shows the opening moment without being opened again; the
        // next check looks for it in the table.
        QVERIFY(!mestre->query()->FieldByName(QStringLiteral("DATA_ABERTURA_CAMARA")).IsNull());
        QVERIFY(!valor(QStringLiteral("select data_abertura_camara from zunda_pec.historico_abertura_camara"
                                      " where id_historico_abertura_camara = %1")
                           .arg(historico))
                     .isEmpty());

        // A different weight is used on purpose: had the second confirmation stored anything, the
        // quarters below would no longer add up to 242.300.
        QCOMPARE(c.confirmar(pesagem(250)), R::JaPesada);
        QCOMPARE(c.mensagem(R::JaPesada),
                 QStringLiteral("Carcaça já Pesada, É necessário Fazer o estorno da Mesma!"));
        QCOMPARE(quartos(item), QStringLiteral("3|242.300|242.300|3|3"));
    }

    void semPeso_data()
    {
        QTest::addColumn<double>("peso");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negativo") << -0.5;
    }

    void semPeso()
    {
        QFETCH(double, peso);
        // Nothing is stored by a refusal, so both data rows work on the same side.
        const QString item = naCarcaca(1);
        const QString antes = linhaNoBanco(item);
        ConfirmacaoPesagem c(mestre->query(), *linhas, *grava);
        QCOMPARE(c.confirmar(pesagem(peso)), R::SemPeso);
        QCOMPARE(c.mensagem(R::SemPeso), QStringLiteral("É Necessário Informar o Peso!"));
        QCOMPARE(linhaNoBanco(item), antes);
        QCOMPARE(quartos(item), QStringLiteral("0|0|0|0|0"));
    }

    // Another workstation weighed the side after this screen read it: refused as weighed, that
    // workstation's weighing kept (user and terminal), the row showing it.
    void pesadaEmOutraEstacao()
    {
        const QString item = naCarcaca(2);
        QVERIFY(!item.isEmpty());
        // Written after the screen's query was placed on the side, so that query still holds it as
        // unweighed. The weights are left to the routine called next, which writes them with the
        // quarters.
        tdb.exec(QStringLiteral(
                     "UPDATE zunda_pec.historico_abertura_camara_item SET usuario_pesagem = 'SUPERVISOR',"
                     " tipo_pesagem = 'B', nome_terminal = 'OUTRA', id_tabela_pcp_tendal = 1"
                     " WHERE id_hist_abertura_camara_item = %1")
                     .arg(item));
        // lado() supplies the last two arguments as one text: for record 100 and side 1 the call
        // ends in "3.2, 100, 1".
        tdb.exec(QStringLiteral("CALL pkg_quarteio.gera_quarteio_aut_abert_camara(%1, 253.2, 250, 3.2, %2)")
                     .arg(item, lado(item)));
        const QString outra = linhaNoBanco(item);
        QCOMPARE(outra, QStringLiteral("253.200|250.000|3.200|1|SUPERVISOR|B|OUTRA"));

        ConfirmacaoPesagem c(mestre->query(), *linhas, *grava);
        QCOMPARE(c.confirmar(pesagem(240)), R::JaPesada);
        QCOMPARE(linhaNoBanco(item), outra);
        QCOMPARE(quartos(item).section(u'|', 0, 1), QStringLiteral("3|250.000"));
        // The row had been read with no weight; the refusal has to reload it to show 250.
        QCOMPARE(itens->FieldByName(QStringLiteral("PESO_LIQUIDO")).AsFloat(), 250.0);
    }

    // Both workstations confirm the same side at the same moment: the database lets one through; the
    // other is refused with nothing of its own stored, and shows the first one's weighing.
    void pesagemSimultanea()
    {
        const QString item = naCarcaca(2);
        QVERIFY(!item.isEmpty());
        PGconn* outra = tdb.connectAdmin();
        // The other weighing stays uncommitted: it holds its locks, and this workstation cannot
        // see it yet.
        PQclear(PQexec(outra, "BEGIN"));
        PQclear(PQexec(outra, QStringLiteral("UPDATE zunda_pec.historico_abertura_camara_item SET"
                                             " usuario_pesagem = 'SUPERVISOR', tipo_pesagem = 'B',"
                                             " nome_terminal = 'OUTRA', id_tabela_pcp_tendal = 1"
                                             " WHERE id_hist_abertura_camara_item = %1")
                                  .arg(item)
                                  .toUtf8()
                                  .constData()));
        PGresult* r =
            PQexec(outra, QStringLiteral("CALL pkg_quarteio.gera_quarteio_aut_abert_camara(%1, 253.2,"
                                         " 250, 3.2, %2)")
                              .arg(item, lado(item))
                              .toUtf8()
                              .constData());
        QCOMPARE(PQresultStatus(r), PGRES_COMMAND_OK);
        PQclear(r);
        // The other workstation commits while this one waits for the row.
        const int pid = PQbackendPID(db->Handle());
        std::atomic<bool> esperou{false};
        // confirmar blocks this thread until the other transaction ends, so a second thread has to
        // commit it. It commits once the server reports the wait for a lock, or after 500 tries
        // with pauses of 20 ms, about 10 seconds, so that a confirmation that never waits cannot
        // leave the test stuck.
        std::thread fim([&] {
            // The polling has a connection of its own, since one libpq connection must not be used
            // by two threads at the same time. The thread touches "outra" only for the commit,
            // when the main thread is done with it.
            PGconn* c = tdb.connectAdmin();
            const QByteArray sql = QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = %1"
                                                  " AND wait_event_type = 'Lock'")
                                       .arg(pid)
                                       .toUtf8();
            for (int i = 0; i < 500 && !esperou; ++i) {
                PGresult* x = PQexec(c, sql.constData());
                esperou = PQntuples(x) == 1;
                PQclear(x);
                if (!esperou)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            PQclear(PQexec(outra, "COMMIT"));
            PQfinish(c);
        });
        ConfirmacaoPesagem c(mestre->query(), *linhas, *grava);
        const R resultado = c.confirmar(pesagem(240));
        // The thread must be finished before the connection it commits on is closed.
        fim.join();
        PQfinish(outra);
        // Proves that the two weighings really overlapped; otherwise the result below would say
        // nothing about the simultaneous case.
        QVERIFY(esperou);
        // Not JaPesada as in the test before: the other weighing was still invisible when this
        // confirmation began, so the refusal comes as an error from the database.
        QCOMPARE(resultado, R::Falhou);
        QVERIFY(c.mensagem(resultado).startsWith(QLatin1String("Erro ao Executar a pesagem : ")));
        QVERIFY(!db->InTransaction());
        QCOMPARE(linhaNoBanco(item), QStringLiteral("253.200|250.000|3.200|1|SUPERVISOR|B|OUTRA"));
        QCOMPARE(quartos(item).section(u'|', 0, 1), QStringLiteral("3|250.000"));
        // No edit of the refused weighing may remain in the query, where a later post could store
        // it.
        QVERIFY(!itens->UpdatesPending());
        QCOMPARE(itens->FieldByName(QStringLiteral("PESO_LIQUIDO")).AsFloat(), 250.0);
        QCOMPARE(itens->FieldByName(QStringLiteral("USUARIO_PESAGEM")).AsString(),
                 QStringLiteral("SUPERVISOR"));
    }

    // The connection dies while the quartering waits for a lock: nothing half-stored, and after
    // reconnecting the same side is weighed normally.
    void conexaoPerdidaNaConfirmacao()
    {
        const QString item = naCarcaca(3);
        const QString registro = valor(QStringLiteral("select id_registro_abate from"
                                                      " zunda_pec.historico_abertura_camara_item"
                                                      " where id_hist_abertura_camara_item = %1")
                                           .arg(item));
        const QString antes = linhaNoBanco(item);
        // Another session holds the slaughter record, so the quartering stops there.
        auto trava = travarRegistro(registro);
        const int pid = PQbackendPID(db->Handle());
        std::atomic<bool> terminado{false};
        // The condition on the lock wait makes the connection die in the middle of the
        // confirmation and not before it. A returned row means that the process was found waiting
        // and told to end; until then the query is repeated for about 10 seconds at most.
        std::thread matador([&] {
            PGconn* c = tdb.connectAdmin();
            const QByteArray sql = QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                                                  " WHERE pid = %1 AND wait_event_type = 'Lock'")
                                       .arg(pid)
                                       .toUtf8();
            for (int i = 0; i < 500 && !terminado; ++i) {
                PGresult* r = PQexec(c, sql.constData());
                terminado = PQntuples(r) == 1;
                PQclear(r);
                if (!terminado)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            PQfinish(c);
        });
        ConfirmacaoPesagem c(mestre->query(), *linhas, *grava);
        const R r = c.confirmar(pesagem(241.7));
        matador.join();
        // The lock is released only after the thread has ended. Released earlier, it could let the
        // quartering finish before the connection is killed.
        trava.reset();
        QVERIFY(terminado);
        QCOMPARE(r, R::Falhou);
        QVERIFY(c.mensagem(r).startsWith(QLatin1String("Erro ao Executar a pesagem : ")));
        QCOMPARE(linhaNoBanco(item), antes);
        QCOMPARE(quartos(item), QStringLiteral("0|0|0|0|0"));
        // The screen's row does not read as weighed.
        QCOMPARE(itens->FieldByName(QStringLiteral("PESO_LIQUIDO")).AsFloat(), 0.0);

        // The same Database object is opened again, and the queries and the confirmation built
        // before the loss must go on working with it.
        db->Close();
        db->Open(conninfo);
        QCOMPARE(c.confirmar(pesagem(241.7)), R::Gravada);
        // 241.7 net plus 3.2 tare gives 244.900: the failed attempt has left no trace in the
        // second one.
        QCOMPARE(linhaNoBanco(item),
                 QStringLiteral("244.900|241.700|3.200|1|%1|B|BALANCA-TESTE").arg(operador));
        QCOMPARE(quartos(item), QStringLiteral("3|241.700|241.700|3|3"));
    }

    // The quartering refused with the connection alive (here: it waits too long for the slaughter record
    // another session holds): nothing stored, the row shows the side as unweighed, and the next
    // confirmation stores all of it, weighing user and terminal included.
    void quarteioRecusado()
    {
        const QString item = naCarcaca(9);
        QVERIFY(!item.isEmpty());
        const QString registro = itens->FieldByName(QStringLiteral("ID_REGISTRO_ABATE")).AsString();
        const QString antes = linhaNoBanco(item);
        auto trava = travarRegistro(registro);
        // PostgreSQL cancels a statement that waits longer than this for a lock but keeps the
        // session, which sets this case apart from the lost connection above.
        db->ExecRaw("SET lock_timeout = '300ms'");
        ConfirmacaoPesagem c(mestre->query(), *linhas, *grava);
        const R r = c.confirmar(pesagem(238.4));
        // Reset before the first check. A failed check returns at once and would leave the short
        // limit to the tests that follow on the same connection.
        db->ExecRaw("RESET lock_timeout");
        trava.reset();
        QCOMPARE(r, R::Falhou);
        QVERIFY(db->Connected());
        QCOMPARE(linhaNoBanco(item), antes);
        QCOMPARE(quartos(item), QStringLiteral("0|0|0|0|0"));
        // The reload after the failure must stay on the same side, because the second confirmation
        // below acts on the current row.
        QCOMPARE(itens->FieldByName(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM")).AsString(), item);
        QCOMPARE(itens->FieldByName(QStringLiteral("PESO_LIQUIDO")).AsFloat(), 0.0);
        // The user had been filled in for the refused weighing. If it stayed in the row, the next
        // confirmation could see no change in it and leave the column unwritten.
        QVERIFY(itens->FieldByName(QStringLiteral("USUARIO_PESAGEM")).IsNull());

        QCOMPARE(c.confirmar(pesagem(238.4)), R::Gravada);
        QCOMPARE(linhaNoBanco(item),
                 QStringLiteral("241.600|238.400|3.200|1|%1|B|BALANCA-TESTE").arg(operador));
        QCOMPARE(quartos(item), QStringLiteral("3|238.400|238.400|3|3"));
    }

    // Slaughter-weight mode: the side's slaughter weight, 0 when it is empty (then refused as no weight).
    void pesoAbate()
    {
        const QString item = naCarcaca(4);
        const QString registro = itens->FieldByName(QStringLiteral("ID_REGISTRO_ABATE")).AsString();
        const double banda = itens->FieldByName(QStringLiteral("BANDA")).AsFloat();
        // Sides are numbered 1 and 2, so 3 minus the side is the other one: for side 1 this sets
        // peso1 to 251.4 and empties peso2.
        tdb.exec(QStringLiteral("UPDATE zunda_pec.carcaca_pesagem SET peso%1 = 251.4, peso%2 = NULL"
                                " WHERE id_carcaca_pesagem = (SELECT id_carcaca_pesagem FROM"
                                " zunda_pec.registro_abate WHERE id_registro_abate = %3)")
                     .arg(int(banda))
                     .arg(3 - int(banda))
                     .arg(registro));
        // Starts at a value that no lookup here returns, so a weight left unset would show.
        double peso = -1;
        QVERIFY(ConfirmacaoPesagem::pesoAbate(banda, registro.toDouble(), peso));
        QCOMPARE(peso, 251.4);
        // An empty weight is still a successful lookup and yields 0; only a record that does not
        // exist makes the function return false, as checked further down.
        QVERIFY(ConfirmacaoPesagem::pesoAbate(3 - banda, registro.toDouble(), peso));
        QCOMPARE(peso, 0.0);
        ConfirmacaoPesagem c(mestre->query(), *linhas, *grava);
        QCOMPARE(c.confirmar(pesagem(peso)), R::SemPeso);
        QVERIFY(!ConfirmacaoPesagem::pesoAbate(1, 999999999, peso));
        QCOMPARE(quartos(item), QStringLiteral("0|0|0|0|0"));
    }

    // Quarters and weights are written only through the quartering routine; the screen's own columns
    // stay writable.
    void privilegios_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("permitido");
        // The id -1 is meant to match nothing. PostgreSQL checks the rights before it looks for
        // rows, so the refusal appears all the same and the permitted statements change no data.
        QTest::newRow("peso do item")
            << "UPDATE zunda_pec.historico_abertura_camara_item SET peso_liquido = 1"
               " WHERE id_hist_abertura_camara_item = -1"
            << false;
        QTest::newRow("tara do item") << "UPDATE zunda_pec.historico_abertura_camara_item SET tara = 0"
                                         " WHERE id_hist_abertura_camara_item = -1"
                                      << false;
        QTest::newRow("quarto novo") << "INSERT INTO zunda_pcp.quarteio (id_registro_abate, banda, peca)"
                                        " VALUES (-1, 1, 1)"
                                     << false;
        QTest::newRow("quarto apagado") << "DELETE FROM zunda_pcp.quarteio WHERE id_quarteio = -1" << false;
        QTest::newRow("vínculo do lote")
            << "DELETE FROM zunda_pcp.lote_entrada_lote_abate WHERE id_lote_entrada = -1" << false;
        // All of these columns stand in one statement, which PostgreSQL refuses as a whole if the
        // right to a single one is missing.
        QTest::newRow("colunas da tela")
            << "UPDATE zunda_pec.historico_abertura_camara_item SET valor_ph = NULL,"
               " usuario_pesagem = NULL, tipo_pesagem = NULL, nome_terminal = NULL,"
               " id_tabela_pcp_tendal = NULL, conferir_pesagem = 0"
               " WHERE id_hist_abertura_camara_item = -1"
            << true;
        QTest::newRow("leitura dos quartos") << "SELECT count(*) FROM zunda_pcp.quarteio" << true;
    }

    void privilegios()
    {
        QFETCH(QString, sql);
        QFETCH(bool, permitido);
        PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
        QCOMPARE(PQstatus(c), CONNECTION_OK);
        PGresult* r = PQexec(c, sql.toUtf8().constData());
        // Copied before PQclear frees the result it points into. A statement that succeeds has no
        // such field and gives an empty text.
        const QString estado = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        PQclear(r);
        PQfinish(c);
        QCOMPARE(ok, permitido);
        // 42501 is PostgreSQL's code for insufficient privilege. Checking it keeps another error,
        // such as a violated constraint, from passing as a refusal.
        if (!permitido)
            QCOMPARE(estado, QStringLiteral("42501"));
    }

    // The chamber's shrink over the weighed sides as the grid footer shows it, and the company's band.
    void quebra()
    {
        // Read again so that the rows hold what the earlier tests stored through other
        // connections.
        itens->Close();
        itens->Open();
        // The shrink worked out by the database alone, in percent of the side's slaughter weight:
        // 250 at slaughter and 240 now give (1 - 240 / 250) * 100 = 4.
        const QString esperado =
            valor(QStringLiteral(
                      "select count(*) || '|' || round(avg(q), 6) || '|' || round(min(q), 6) || '|' ||"
                      " round(max(q), 6) from (select (1 - i.peso_liquido / case i.banda when 1 then"
                      " c.peso1 else c.peso2 end) * 100 q from zunda_pec.historico_abertura_camara_item i"
                      " join zunda_pec.registro_abate r using (id_registro_abate)"
                      " join zunda_pec.carcaca_pesagem c using (id_carcaca_pesagem)"
                      " where i.id_historico_abertura_camara = %1 and i.peso_liquido > 0) x")
                      .arg(historico));
        const QuebraResfriamento::Resumo r = QuebraResfriamento::resumir(*itens, {});
        // One side each from confirma, pesadaEmOutraEstacao, pesagemSimultanea,
        // conexaoPerdidaNaConfirmacao and quarteioRecusado. The number holds only when the whole
        // class runs, and a new test that weighs a side changes it.
        QCOMPARE(esperado.section(u'|', 0, 0).toInt(), 5);
        QCOMPARE(QStringLiteral("%1|%2|%3|%4")
                     .arg(r.pesadas)
                     .arg(r.media, 0, 'f', 6)
                     .arg(r.menor, 0, 'f', 6)
                     .arg(r.maior, 0, 'f', 6),
                 esperado);

        QuebraResfriamento::Faixa f = QuebraResfriamento::faixaDaEmpresa(1);
        QCOMPARE(f.minima, 0.5);
        QCOMPARE(f.maxima, 4.0);
        tdb.exec(QStringLiteral("UPDATE zunda_pec.parametros SET quebra_resfriamento_minima = 1.3,"
                                " quebra_resfriamento_maxima = 2.5 WHERE codigo_empresa = 1"));
        // The band has to follow the table at each call; a value kept from the first call would
        // fail here.
        f = QuebraResfriamento::faixaDaEmpresa(1);
        QCOMPARE(f.minima, 1.3);
        QCOMPARE(f.maxima, 2.5);
    }

    void permiteBaixaManual_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<bool>("permite");
        QTest::newRow("supervisor") << "SUPERVISOR" << true;
        QTest::newRow("operador") << "OPERADOR" << false;
        QTest::newRow("sem funcionário") << "NINGUEM" << false;
        // The quotes belong to the name and must be compared as text. Read as part of the SQL, the
        // condition would be true for every row.
        QTest::newRow("aspas") << "X' OR '1'='1" << false;
    }

    void permiteBaixaManual()
    {
        QFETCH(QString, usuario);
        QTEST(ConfirmacaoPesagem::permiteBaixaManual(usuario), "permite");
    }
};

// No window is opened, so an application object without a GUI is enough and the test runs without
// a display.
QTEST_GUILESS_MAIN(TstConfirmacaoPesagem)
#include "tst_confirmacaopesagem.moc"
