// Corrections of the chilled weighing as an operator role, without windows: the reversal's lookup and
// refusals, the manual write-off of ticked sides (weights, stamps, quarters, the stop at a scale-weighed
// side, a second write-off over the same quarters), a stale screen of another workstation, and the
// anomalies with the classification following.
#include "MeiaCarcaca.h"
#include "TestDatabase.h"

#include "db/Database.h"
#include "db/Query.h"
#include "ph/correcoes/AnomaliasCarcaca.h"
#include "ph/correcoes/BaixaManualCarcacas.h"
#include "ph/correcoes/EstornoPesagem.h"
#include "ph/HistoricoCamaraMestre.h"
#include "ph/ItensHistoricoCamara.h"
#include "ph/SqlDigitacaoPHDetalhe.h"
#include "ph/pesagem/SqlPesagem.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTest>

#include <cmath>
#include <memory>
#include <utility>

using namespace zunda::db;

namespace {

// The screen's item query of a history, opened with its rules.
struct Tela
{
    // Members are destroyed in reverse order, so itens goes before both this object and the master
    // query it was given.
    QObject dono;
    std::unique_ptr<HistoricoCamaraMestre> mestre;
    std::unique_ptr<ItensHistoricoCamara> itens;
    std::unique_ptr<Query> grava;

    explicit Tela(double historico)
    {
        // The master is opened on the history before its query is handed to the items, which then
        // open on the same history. The rows are those of this moment: a test that needs a stale
        // screen builds the Tela first and changes the database afterwards.
        mestre = std::make_unique<HistoricoCamaraMestre>();
        mestre->abrir(historico);
        itens = std::make_unique<ItensHistoricoCamara>(&dono);
        itens->setMestre(mestre->query(), [] {});
        itens->abrir(historico);
        grava = std::make_unique<Query>(QStringLiteral("Data_Base"));
        grava->SQL().Add(SqlPesagem::gravaPesagem());
    }
    Query& q() { return itens->query(); }
    void marcar(const QString& idItem)
    {
        // A failed QVERIFY leaves only this method. The test is recorded as failed, but the caller
        // goes on with its next line.
        QVERIFY(q().Locate(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"),
                           Variant::fromDouble(idItem.toDouble())));
        // The row is announced as ticked before the edit that sets SELECIONADO, and the write-off
        // later works on the rows so marked.
        itens->marcouLinha();
        q().Edit();
        q().FieldByName(QStringLiteral("SELECIONADO")).SetAsInteger(1);
        q().Post();
    }
};

} // namespace

// The slots run in the order of their declaration on one history made by initTestCase, and what
// they weigh or write off stays in the database. The weighing and write-off tests therefore use
// different item numbers: 0 and 1, 10 to 19, 30 to 34, 40 to 44 and so on. The last test reuses 70
// to 72 because it looks only at anomalies, not at weights. A new test that weighs needs free
// numbers.
class TstCorrecoes : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    std::unique_ptr<Database> db;
    double historico = 0;
    QString operador;
    int m_proximo = 10; // the next free item of the refusal table

    QString valor(const QString& sql) { return tdb.valor(sql); }

    // As another workstation of the same operator: its own connection.
    void outraEstacao(const QString& sql)
    {
        // The connection lives for this one statement and no transaction is opened, so the change
        // is committed and its locks are gone when the method returns. A test that must hold locks
        // needs a connection of its own, as baixasCruzadasSemImpasse has.
        PGconn* c = PQconnectdb(
            tdb.conninfoAs(operador, TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR_PASSWORD")))
                .toUtf8()
                .constData());
        PGresult* r = PQexec(c, sql.toUtf8().constData());
        // A CALL or an update answers with PGRES_COMMAND_OK and a select with PGRES_TUPLES_OK;
        // both kinds are passed in here.
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        // The message is copied before PQclear frees the result, and the check comes last so that
        // the connection is closed on failure too.
        const QString erro = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        PQfinish(c);
        QVERIFY2(ok, qPrintable(erro));
    }

    // Another workstation's manual write-off of the side at 1 % (terminal OUTRA), through the write-off
    // routine.
    static QString baixaOutraEstacao(const QString& id)
    {
        // The JSON object carries the side as the caller last saw it: net weight 0 and no stamps,
        // which means not yet weighed. The arguments after the array are the shrink percentage,
        // the tare, the table id, the terminal and the justification.
        return QStringLiteral("select * from pkg_historico_abertura_camara.baixa_manual(jsonb_build_array("
                              "jsonb_build_object('id', %1, 'peso_liquido', 0)), 1, 3, 1, 'OUTRA', 'x')")
            .arg(id);
    }

    void executar(const QString& sql)
    {
        // This runs on the operator's connection, so the server applies the operator's rights.
        // Statements given to tdb.exec run as administrator and serve to prepare data.
        Query q(QStringLiteral("Data_Base"));
        q.SQL().Add(sql);
        q.ExecSQL();
    }

    // The count starts at 0 and follows slaughter record and side, so 70 and 71 are the two sides
    // of one carcass and 72 begins the next.
    QString item(int n) { return itemDoHistorico(tdb, historico, n); }
    QString coluna(const QString& id, const QString& c) { return colunaDoItem(tdb, id, c); }
    // The slaughter weight of the item's side (an SQL value: a number or null).
    void pesoAbate(const QString& id, const QString& valor)
    {
        // One row holds both sides, peso1 for side 1 and peso2 for side 2. The update sets the
        // column of the item's side and writes the other back unchanged. The value is pasted into
        // the statement as text, which is why the word null works too.
        tdb.exec(QStringLiteral("update zunda_pec.carcaca_pesagem c"
                                " set peso1 = case i.banda when 1 then %2 else peso1 end,"
                                " peso2 = case i.banda when 2 then %2 else peso2 end"
                                " from zunda_pec.historico_abertura_camara_item i join"
                                " zunda_pec.registro_abate r using (id_registro_abate)"
                                " where c.id_carcaca_pesagem = r.id_carcaca_pesagem"
                                " and i.id_hist_abertura_camara_item = %1")
                     .arg(id, valor));
    }
    // Quarters in force of the item's side: count|sum of weights|lots of the side in all.
    QString quartos(const QString& id)
    {
        // A reversed quarter has data_estorno set and keeps its lot in id_lote_entrada_estornado,
        // so the first two figures skip it while the third still counts its lot. A side quartered
        // once with 119 kg gives "3|119.000|3"; a second set of lots would turn the last 3 into 6.
        // The coalesce around the sum matters: without quarters in force the sum is null, and one
        // null would make the whole text null. Such a side gives "0|0|0" if it never had a lot.
        return valor(
            QStringLiteral("select count(*) filter (where q.data_estorno is null) || '|' ||"
                           " coalesce(sum(l.peso) filter (where q.data_estorno is null), 0) || '|' ||"
                           " count(distinct coalesce(q.id_lote_entrada, q.id_lote_entrada_estornado))"
                           " from zunda_pcp.quarteio q join zunda_pec.historico_abertura_camara_item i"
                           " on i.id_registro_abate = q.id_registro_abate and i.banda = q.banda"
                           " left join zunda_pcp.lote_entrada l on l.id_lote_entrada = q.id_lote_entrada"
                           " where i.id_hist_abertura_camara_item = %1")
                .arg(id));
    }
    // A scale weighing of the item by the operator, through the screen's statements.
    void pesar(const QString& id, double liquido)
    {
        // The item is stamped first with the user, the kind 'B' of a scale weighing, the table and
        // the terminal. The call below then stores the weights and makes the quarters.
        // current_user is the operator because executar uses the operator's connection.
        executar(QStringLiteral("update zunda_pec.historico_abertura_camara_item set usuario_pesagem ="
                                " current_user, tipo_pesagem = 'B', id_tabela_pcp_tendal = 1,"
                                " nome_terminal = 'T1' where id_hist_abertura_camara_item = %1")
                     .arg(id));
        // The gross weight is the net weight plus the fixed tare of 3, so pesar(b, 118.25) sends
        // 121.25, 118.25 and 3. The last arg call fills %4 and %5 together.
        executar(
            QStringLiteral("CALL pkg_quarteio.gera_quarteio_aut_abert_camara(%1, %2, %3, 3, %4, %5)")
                .arg(id)
                .arg(liquido + 3)
                .arg(liquido)
                .arg(coluna(id, QStringLiteral("id_registro_abate")), coluna(id, QStringLiteral("banda"))));
    }
    // The reversal knows a side by its slaughter record and side number, not by the item id that
    // the other helpers take.
    EstornoPesagem::Lado lado(const QString& id)
    {
        return {coluna(id, QStringLiteral("id_registro_abate")).toDouble(),
                coluna(id, QStringLiteral("banda")).toDouble()};
    }
    // The slaughter weight less the shrink in exact decimals, rounded to the gram (half away from zero).
    QString esperado(const QString& id, double percentual)
    {
        // The sum is done by the database in numeric, with the percentage pasted in as a decimal
        // literal. In binary floating point a result such as 152.0025 may lie a hair below the
        // half and round down to 152.002 instead of 152.003.
        return valor(QStringLiteral("select round(p - p * %2 / 100, 3) from (select case i.banda when 1"
                                    " then c.peso1 else c.peso2 end::numeric p"
                                    " from zunda_pec.historico_abertura_camara_item i"
                                    " join zunda_pec.registro_abate r using (id_registro_abate)"
                                    " join zunda_pec.carcaca_pesagem c using (id_carcaca_pesagem)"
                                    " where i.id_hist_abertura_camara_item = %1) x")
                         .arg(id)
                         .arg(percentual));
    }
    // A write-off call of the given sides as a screen reads them, in that order: its answers.
    static QString baixaDosLados(const QStringList& ids)
    {
        // The order by array_position matters: without it the sides could reach the routine in
        // table order, and the test of crossed batches could not ask for y before x. Each side
        // answers with its situation letter, followed by ": " and the reason if there is one, for
        // instance "B" or "A,A". The sides' state is read in the same statement that writes them
        // off, so if the routine has to wait for a lock, that state dates from before the wait.
        return QStringLiteral(
                   "select string_agg(situacao || coalesce(': ' || motivo, ''), ',') from"
                   " pkg_historico_abertura_camara.baixa_manual((select jsonb_agg(jsonb_build_object("
                   "'id', i.id_hist_abertura_camara_item, 'peso_liquido', i.peso_liquido, 'tipo_pesagem',"
                   " i.tipo_pesagem, 'usuario_baixa', i.usuario_baixa, 'data_baixa', i.data_baixa,"
                   " 'quebra_manual', i.quebra_manual, 'id_tabela_pcp_tendal', i.id_tabela_pcp_tendal,"
                   " 'nome_terminal', i.nome_terminal) order by array_position(array[%1],"
                   " i.id_hist_abertura_camara_item)) from zunda_pec.historico_abertura_camara_item i"
                   " where i.id_hist_abertura_camara_item in (%1)), 2.5, 3, 1, 'T9', 'Balança parada')")
            .arg(ids.join(u','));
    }
    BaixaManualCarcacas::Parametros parametros(double percentual)
    {
        BaixaManualCarcacas::Parametros p;
        p.percentual = percentual;
        // The blanks at both ends are on purpose: baixaManual expects the stored text to be equal
        // to this one, so it must not be trimmed on the way. Only the check for a missing reason
        // ignores blanks.
        p.justificativa = QStringLiteral("  Balança parada — baixa pela média  ");
        p.tara = 3;
        p.idTabelaPcp = 1;
        // Each source of a change has its own terminal: T1 for scale weighings, T2 for the screen,
        // T9 for direct batches and OUTRA for the other workstation. The stored name thus tells
        // whose write-off stands.
        p.terminal = QStringLiteral("T2");
        return p;
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE(tdb);
        operador = TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR"));
        // The test's operator holds the write-off right itself (the server checks it); a write-off
        // authorised by another user's password is tested end to end and in tst_autorizacao.
        tdb.exec(QStringLiteral("UPDATE zunda_rh.funcionario SET permite_baixa_carcaca_manual = 1"
                                " WHERE username = '%1'")
                     .arg(operador));
        // The name has to be the one the Query objects are created with, since that is how their
        // statements reach this connection.
        db = std::make_unique<Database>(QStringLiteral("Data_Base"));
        db->Open(
            tdb.conninfoAs(operador, TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR_PASSWORD"))));
        // The history needs to exist before any slot runs, because item() looks its rows up by
        // this number.
        historico = gerarHistoricoDoDia(tdb);
        QVERIFY(historico > 0);
    }

    void estorno()
    {
        const QString a = item(0), b = item(1);
        // The order counts: b is weighed after a, so the search for the last weighing must return
        // b.
        pesar(a, 120.5);
        pesar(b, 118.25);
        // The operator's last weighing is b; typed as a label code, a is found too.
        const auto ultima = EstornoPesagem::ultimaPesagem(historico);
        QVERIFY(ultima);
        QCOMPARE(ultima->idRegistroAbate, lado(b).idRegistroAbate);
        QCOMPARE(ultima->banda, lado(b).banda);
        // The search is bound to the given history; under another number there is nothing to
        // reverse.
        QVERIFY(!EstornoPesagem::ultimaPesagem(historico + 1000));
        // The code is an R, the record number padded to 13 digits, the side and one more digit.
        // Record 42, side 1, gives R000000000004212.
        const QString codigo = QStringLiteral("R%1%2%3")
                                   .arg(qint64(lado(a).idRegistroAbate), 13, 10, QLatin1Char('0'))
                                   .arg(int(lado(a).banda))
                                   .arg(2);
        const auto pelaEtiqueta = EstornoPesagem::ladoDoCodigo(codigo);
        QVERIFY(pelaEtiqueta);
        QVERIFY(!EstornoPesagem::ladoDoCodigo(QStringLiteral("RXX")));
        const auto e = EstornoPesagem::buscarEtiqueta(*pelaEtiqueta, historico);
        QVERIFY(e);
        QCOMPARE(e->pesoLiquido.toDouble(), 120.5);
        // The second argument is the rail order of the screen. The side belongs to order 1, so
        // nothing speaks against the reversal.
        QVERIFY(!EstornoPesagem::recusa(*e, 1));

        // The screen is opened before the reversal and so still holds 120.5 kg. The check of its
        // PESO_LIQUIDO further down therefore proves that atualizarAlterados fetched the changed
        // row.
        Tela tela(historico);
        EstornoPesagem::estornar(e->lado);
        tela.itens->atualizarAlterados();
        QCOMPARE(coluna(a, QStringLiteral("peso_liquido")), QStringLiteral("0.000"));
        QCOMPARE(coluna(a, QStringLiteral("coalesce(tipo_pesagem, '-')")), QStringLiteral("-"));
        QCOMPARE(quartos(a).section(u'|', 0, 0), QStringLiteral("0"));
        // Reversed lots are kept and marked as cancelled. The quarters now refer to them through
        // id_lote_entrada_estornado, and a minimum of 1 means that not one of them was left
        // uncancelled.
        QCOMPARE(valor(QStringLiteral(
                           "select min(l.cancelado) from zunda_pcp.quarteio q join zunda_pcp.lote_entrada l"
                           " on l.id_lote_entrada = q.id_lote_entrada_estornado join"
                           " zunda_pec.historico_abertura_camara_item i on i.id_registro_abate ="
                           " q.id_registro_abate and i.banda = q.banda where"
                           " i.id_hist_abertura_camara_item = %1")
                           .arg(a)),
                 QStringLiteral("1"));
        QVERIFY(tela.q().Locate(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"),
                                Variant::fromDouble(a.toDouble())));
        QCOMPARE(tela.q().FieldByName(QStringLiteral("PESO_LIQUIDO")).AsFloat(), 0.0);
        // A second reversal: not found, and refused by the database.
        QVERIFY(!EstornoPesagem::buscarEtiqueta(e->lado, historico));
        QVERIFY_THROWS_EXCEPTION(std::exception, EstornoPesagem::estornar(e->lado));
        // Weighable again.
        pesar(a, 119.0);
        // Only the first two figures are compared, because the third also counts the lots of the
        // reversed weighing.
        QCOMPARE(quartos(a).section(u'|', 0, 1), QStringLiteral("3|119.000"));
    }

    void recusas_data()
    {
        QTest::addColumn<QString>("preparo"); // admin statement on the side's lots (%1 = item id)
        QTest::addColumn<double>("op");       // the screen's rail order
        QTest::addColumn<QString>("recusa");  // empty: may be reversed; "-": not found
        // The lots in force of the side. The %1 stays in the text until recusas() puts the item id
        // in, as the item isn't chosen yet when the rows are built.
        const QString lotes =
            QStringLiteral("(select q.id_lote_entrada from zunda_pcp.quarteio q join "
                           "zunda_pec.historico_abertura_camara_item i"
                           " on i.id_registro_abate = q.id_registro_abate and i.banda = q.banda"
                           " where i.id_hist_abertura_camara_item = %1 and q.data_estorno is null)");
        QTest::newRow("livre") << QString() << 1.0 << QString();
        // Lots that were shipped, or that hang on a gancheira as in the next row, drop out of the
        // search itself, so there is no label to refuse. In the rows after those the label is
        // found and recusa() gives the message.
        QTest::newRow("expedida")
            << "update zunda_pcp.lote_entrada set expedido = 1 where id_lote_entrada in " + lotes << 1.0
            << "-";
        QTest::newRow("na gancheira")
            << "update zunda_pcp.lote_entrada set id_gancheira = 7 where id_lote_entrada in " + lotes << 1.0
            << "-";
        QTest::newRow("desossada")
            << "insert into zunda_pec.pesagem_desossa (id_lote_entrada) select * from " + lotes + " x" << 1.0
            << "Não é possível fazer o estorno, pois a etiqueta já foi lida na Desossa!";
        QTest::newRow("cancelada")
            << "update zunda_pcp.lote_entrada set cancelado = 1 where id_lote_entrada in " + lotes << 1.0
            << "Esta etiqueta está cancelada no sistema!";
        QTest::newRow("expedição") << "update zunda_pcp.quarteio set origem = 'E' where id_lote_entrada in " +
                                          lotes
                                   << 1.0
                                   << "Etiqueta gerada pela Expedição. Efetue o estorno pela Expedição!!";
        QTest::newRow("recepção")
            << "update zunda_pcp.quarteio set origem = 'R' where id_lote_entrada in " + lotes << 1.0
            << "Etiqueta gerada pela Recepção Produto. Efetue o estorno pela Recepção!!";
        QTest::newRow("gancheira")
            << "update zunda_pcp.quarteio set origem = 'G' where id_lote_entrada in " + lotes << 1.0
            << "Etiqueta gerada na Gancheira. Efetue o estorno na Tela de Pesagem Gancheira!";
        // The side is of order 1 and the screen asks for order 2. The real message goes on with
        // the date, so recusas() compares only its beginning.
        QTest::newRow("outra OP")
            << QString() << 2.0
            << "Não é possível estornar! Etiqueta não foi produzida na OP 2, pertence a OP 1 do dia ";
        // A screen with order 0 skips the comparison of orders, and the side may be reversed.
        QTest::newRow("tela sem OP") << QString() << 0.0 << QString();
    }
    void recusas()
    {
        QFETCH(QString, preparo);
        QFETCH(double, op);
        QFETCH(QString, recusa);
        // Each row takes a fresh item because the preparation leaves its lots changed. The ten
        // rows use up items 10 to 19.
        const QString id = item(m_proximo++);
        pesar(id, 110);
        // The preparation has to follow the weighing, since the lots it changes are created by it.
        if (!preparo.isEmpty())
            tdb.exec(preparo.arg(id));
        const auto e = EstornoPesagem::buscarEtiqueta(lado(id), historico);
        if (recusa == QLatin1String("-")) {
            QVERIFY(!e);
            return;
        }
        QVERIFY(e);
        const auto r = EstornoPesagem::recusa(*e, op);
        // The message, or its absence, is shown when the check fails, which tells an unexpected
        // refusal from a missing one.
        if (recusa.isEmpty())
            QVERIFY2(!r, qPrintable(r.value_or(QString())));
        else
            QVERIFY2(r && r->startsWith(recusa), qPrintable(r.value_or(QStringLiteral("(none)"))));
    }

    void baixaManual()
    {
        QStringList ids;
        for (int n = 30; n < 35; ++n)
            ids << item(n);
        // Rounding: to the gram, half away from zero, from the exact decimal result: 155.9 kg less 2.5 %
        // is 152.0025 kg.
        pesoAbate(ids[0], QStringLiteral("155.9"));
        Tela tela(historico);
        for (const QString& id : ids)
            tela.marcar(id);
        BaixaManualCarcacas baixa(*tela.itens);
        QStringList mensagens;
        // The callback takes the place of a message window. A run that succeeds for each side must
        // not call it at all.
        baixa.mensagem = [&](const QString& t, int) { mensagens << t; };
        const auto r = baixa.executar(parametros(2.5));
        QVERIFY2(mensagens.isEmpty(), qPrintable(mensagens.join(u'\n')));
        QCOMPARE(r.baixadas(), 5);
        QCOMPARE(coluna(ids[0], QStringLiteral("peso_liquido")), QStringLiteral("152.003"));
        for (const QString& id : ids) {
            const QString liquido = esperado(id, 2.5);
            QCOMPARE(coluna(id, QStringLiteral("peso_liquido")), liquido);
            // The gross weight is worked out backwards from the rounded net weight plus the tare:
            // 152.003 kg net is stored as 155.003 kg gross.
            QCOMPARE(coluna(id, QStringLiteral("peso_bruto")),
                     QString::number(liquido.toDouble() + 3, 'f', 3));
            // 'M' marks a manual write-off, where a scale weighing has 'B'. Joining the columns
            // checks three at once, and a null in one of them would make the whole value null and
            // fail.
            QCOMPARE(coluna(id, QStringLiteral("tipo_pesagem || usuario_baixa || quebra_manual")),
                     QStringLiteral("M") + operador + QStringLiteral("2.500"));
            QCOMPARE(coluna(id, QStringLiteral("justificativa")), parametros(0).justificativa);
            // The weights of the three quarters must add up to the net weight to the gram, so
            // rounding while splitting may not lose or add anything.
            QCOMPARE(quartos(id), QStringLiteral("3|%1|3").arg(liquido));
            QVERIFY(tela.q().Locate(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"),
                                    Variant::fromDouble(id.toDouble())));
            // A side that was written off loses its tick, and its row on the screen shows the
            // stored weight without being opened again.
            QCOMPARE(tela.q().FieldByName(QStringLiteral("SELECIONADO")).AsInteger(), 0);
            QCOMPARE(QString::number(tela.q().FieldByName(QStringLiteral("PESO_LIQUIDO")).AsFloat(), 'f', 3),
                     liquido);
        }
        // Written off again at another shrink: the same quarters and lots, new weights.
        tela.marcar(ids[0]);
        // The screen already knows its own first write-off, so the stored side matches what it
        // shows and may be overwritten.
        QCOMPARE(baixa.executar(parametros(5)).baixadas(), 1);
        QCOMPARE(quartos(ids[0]), QStringLiteral("3|%1|3").arg(esperado(ids[0], 5)));
        QCOMPARE(coluna(ids[0], QStringLiteral("quebra_manual")), QStringLiteral("5.000"));
        // The shrink is taken from the slaughter weight again, not from the last result: 155.9
        // less 5 % (7.795) is 148.105, while 152.003 less 5 % would be 144.403.
        QCOMPARE(coluna(ids[0], QStringLiteral("peso_liquido")), QStringLiteral("148.105"));
        // Refused values.
        QVERIFY(BaixaManualCarcacas::recusa(90, QStringLiteral("x")) == std::nullopt);
        QVERIFY(BaixaManualCarcacas::recusa(90.01, QStringLiteral("x")));
        QVERIFY(BaixaManualCarcacas::recusa(2, QStringLiteral("   ")));
    }

    void baixaParaNaPesadaNaBalanca()
    {
        QStringList ids;
        for (int n = 40; n < 45; ++n)
            ids << item(n);
        // The third of the five sides is weighed before the screen opens, so the screen itself
        // shows it as weighed and nothing here is stale.
        pesar(ids[2], 101);
        Tela tela(historico);
        for (const QString& id : ids)
            tela.marcar(id);
        BaixaManualCarcacas baixa(*tela.itens);
        QStringList mensagens;
        baixa.mensagem = [&](const QString& t, int) { mensagens << t; };
        const auto r = baixa.executar(parametros(2.5));
        QCOMPARE(mensagens, QStringList{QStringLiteral(
                                "Operação não permitida! Existem registros já baixados selecionados!")});
        // Two sides are written off, the third stops the run and is the last one listed, so lados
        // has three entries. The fourth and fifth are never tried and keep a weight of 0.
        QCOMPARE(r.baixadas(), 2);
        QCOMPARE(r.lados.size(), 3);
        QCOMPARE(coluna(ids[2], QStringLiteral("tipo_pesagem")), QStringLiteral("B"));
        QCOMPARE(coluna(ids[2], QStringLiteral("peso_liquido")), QStringLiteral("101.000"));
        for (int i : {3, 4})
            QCOMPARE(coluna(ids[i], QStringLiteral("peso_liquido")), QStringLiteral("0.000"));
    }

    // A side the database refuses (no slaughter weight: no net weight to store) leaves nothing of it
    // behind; the run goes on with the next, and the refused side stays ticked.
    void baixaComLadoRecusado()
    {
        QStringList ids;
        for (int n = 70; n < 73; ++n)
            ids << item(n);
        pesoAbate(ids[1], QStringLiteral("null"));
        Tela tela(historico);
        for (const QString& id : ids)
            tela.marcar(id);
        BaixaManualCarcacas baixa(*tela.itens);
        QStringList mensagens;
        baixa.mensagem = [&](const QString& t, int) { mensagens << t; };
        const auto r = baixa.executar(parametros(2.5));
        // The counts equal those of a stopped run, but here all three sides were tried: the second
        // fails and the third is still written off.
        QCOMPARE(r.baixadas(), 2);
        QCOMPARE(r.lados.size(), 3);
        QCOMPARE(r.lados[1].situacao, BaixaManualCarcacas::Situacao::Falhou);
        QVERIFY2(r.lados[1].motivo.startsWith(QLatin1String("ZUNDA-20032")), qPrintable(r.lados[1].motivo));
        // The user gets the database's reason behind the word "Erro: ", once, for the one side
        // that failed.
        QCOMPARE(mensagens, QStringList{QStringLiteral("Erro: ") + r.lados[1].motivo});
        // Weight 0.000 followed by three dashes means that kind, user and justification are all
        // null. The coalesce calls keep a null from blanking the joined value.
        QCOMPARE(
            coluna(ids[1], QStringLiteral("peso_liquido || coalesce(tipo_pesagem, '-') ||"
                                          " coalesce(usuario_baixa, '-') || coalesce(justificativa, '-')")),
            QStringLiteral("0.000---"));
        // The last 0 shows more than the first: the side has no lots at all, not even reversed
        // ones, so the quartering was undone completely.
        QCOMPARE(quartos(ids[1]), QStringLiteral("0|0|0"));
        for (int i : {0, 2})
            QCOMPARE(quartos(ids[i]), QStringLiteral("3|%1|3").arg(esperado(ids[i], 2.5)));
        for (int i = 0; i < 3; ++i) {
            QVERIFY(tela.q().Locate(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"),
                                    Variant::fromDouble(ids[i].toDouble())));
            QCOMPARE(tela.q().FieldByName(QStringLiteral("SELECIONADO")).AsInteger(), i == 1 ? 1 : 0);
        }
        // The ticks and the refused row leave no unsaved change in the screen's query.
        QVERIFY(!tela.q().UpdatesPending());
    }

    // A stale screen never undoes what another workstation did meanwhile.
    void duasEstacoes()
    {
        const QString a = item(50);
        const QString registro = coluna(a, QStringLiteral("id_registro_abate"));
        const QString banda = coluna(a, QStringLiteral("banda"));
        // The screen has to be read and ticked before the other workstation acts; opened later, it
        // would already show the new state and the write-off would be allowed.
        Tela tela(historico);
        tela.marcar(a);
        // Another workstation writes a off by hand while this screen shows it unweighed and ticked.
        outraEstacao(baixaOutraEstacao(a));
        // The other workstation wrote off at 1 %, the screen asks for 2.5 %. The two weights
        // differ, so the stored one shows which of them won.
        const QString daOutra = esperado(a, 1);
        BaixaManualCarcacas baixa(*tela.itens);
        QStringList mensagens;
        baixa.mensagem = [&](const QString& t, int) { mensagens << t; };
        // The screen sends the side as unweighed while the database holds a write-off. The side is
        // left alone and the user is told once.
        QCOMPARE(baixa.executar(parametros(2.5)).baixadas(), 0);
        QCOMPARE(mensagens.size(), 1);
        QCOMPARE(coluna(a, QStringLiteral("nome_terminal || quebra_manual || peso_liquido")),
                 QStringLiteral("OUTRA1.000") + daOutra);
        QCOMPARE(quartos(a), QStringLiteral("3|%1|3").arg(daOutra));
        // The screen shows it now. Ticked again; another workstation reverses it meanwhile: the
        // screen's write-off must not bring the weighing back.
        QVERIFY(tela.q().Locate(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"),
                                Variant::fromDouble(a.toDouble())));
        QCOMPARE(tela.q().FieldByName(QStringLiteral("PESO_LIQUIDO")).AsFloat(), daOutra.toDouble());
        tela.marcar(a);
        // Now it is the other way round: the screen shows a write-off that no longer exists. Going
        // by the screen alone, this would look like a permitted second write-off over its own
        // side.
        outraEstacao(
            QStringLiteral("CALL pkg_quarteio.estorna_quart_aut_abert_camara(%1, %2)").arg(registro, banda));
        mensagens.clear();
        QCOMPARE(baixa.executar(parametros(2.5)).baixadas(), 0);
        QCOMPARE(mensagens.size(), 1);
        QCOMPARE(coluna(a, QStringLiteral("peso_liquido")), QStringLiteral("0.000"));
        QCOMPARE(quartos(a).section(u'|', 0, 0), QStringLiteral("0"));
        // And the screen, read again, shows the reversal.
        QVERIFY(tela.q().Locate(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"),
                                Variant::fromDouble(a.toDouble())));
        QCOMPARE(tela.q().FieldByName(QStringLiteral("PESO_LIQUIDO")).AsFloat(), 0.0);
    }

    // Two workstations write off the same two sides in opposite orders: the one that started later
    // waits for the other instead of either ending in a deadlock.
    void baixasCruzadasSemImpasse()
    {
        QString x = item(80), y = item(82);
        // The ids are compared as numbers, since as text "99" would come after "100". From here on
        // x is the lower id, and the second batch asks for y and x, against that order.
        if (x.toInt() > y.toInt())
            std::swap(x, y);
        const QByteArray conninfo =
            tdb.conninfoAs(operador, TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR_PASSWORD")))
                .toUtf8();
        // The lambda owns the result it is given: it copies the text and then frees it. An error
        // becomes "erro: ..." and so shows up in the final comparison, a deadlock included.
        const auto resultado = [](PGresult* r) {
            const QString v = PQresultStatus(r) == PGRES_TUPLES_OK
                                  ? QString::fromUtf8(PQgetvalue(r, 0, 0))
                                  : QStringLiteral("erro: ") + QString::fromUtf8(PQresultErrorMessage(r));
            PQclear(r);
            return v;
        };
        // Both connections must be open at once, and b must keep a transaction open, which
        // outraEstacao cannot do. If a check ends the test early, PQfinish closes them and the
        // server rolls back what was open.
        std::unique_ptr<PGconn, void (*)(PGconn*)> b(PQconnectdb(conninfo.constData()), PQfinish);
        std::unique_ptr<PGconn, void (*)(PGconn*)> a(PQconnectdb(conninfo.constData()), PQfinish);
        QCOMPARE(PQstatus(b.get()), CONNECTION_OK);
        QCOMPARE(PQstatus(a.get()), CONNECTION_OK);
        // The first workstation's batch has written x off and is still going.
        PQclear(PQexec(b.get(), "begin"));
        QCOMPARE(resultado(PQexec(b.get(), baixaDosLados({x}).toUtf8().constData())), QStringLiteral("B"));
        // The second one's batch takes y and x, in that order, and has to wait.
        QVERIFY(PQsendQuery(a.get(), baixaDosLados({y, x}).toUtf8().constData()));
        const QString esperando = QStringLiteral("select count(*) from pg_stat_activity where pid = %1"
                                                 " and wait_event_type = 'Lock'")
                                      .arg(PQbackendPID(a.get()));
        // The third connection asks the server until it reports the second batch as waiting for a
        // lock. Only then is it certain that the two batches overlap; going on earlier could let b
        // finish before a has started.
        QTRY_COMPARE_WITH_TIMEOUT(tdb.valor(esperando), QStringLiteral("1"), 10000);
        // The first batch goes on to y, then ends; the second finds both sides written off by the other
        // workstation.
        const QString primeira = resultado(PQexec(b.get(), baixaDosLados({y}).toUtf8().constData()));
        PQclear(PQexec(b.get(), "commit"));
        QString segunda;
        // libpq requires the results to be fetched until a null pointer comes back. The commit
        // above has released the locks, so the waiting batch can now finish.
        while (PGresult* r = PQgetResult(a.get()))
            segunda = resultado(r);
        // The second batch read both sides before it waited, when they were not written off for it
        // to see. The stored state has changed since, and it answers A for each of them.
        QCOMPARE(primeira + u'|' + segunda, QStringLiteral("B|A,A"));
        for (const QString& id : {x, y})
            QCOMPARE(coluna(id, QStringLiteral("nome_terminal || quebra_manual")), QStringLiteral("T92.500"));
    }

    // A side of a company the operator may not use is refused, and left unlocked while the operator's
    // transaction stays open.
    void baixaDeOutraEmpresaNaoPrendeOLado()
    {
        const QString x = item(84);
        const QString registro = coluna(x, QStringLiteral("id_registro_abate"));
        const QString empresa = tdb.valor(
            QStringLiteral("select codigo_empresa from zunda_pec.registro_abate where id_registro_abate = %1")
                .arg(registro));
        const QString direito =
            QStringLiteral("zunda.usuario_empresa where usuario = '%1' and codigo_empresa = %2")
                .arg(operador, empresa);
        tdb.exec(QStringLiteral("delete from ") + direito);
        // The guard gives the right back however the test ends, a failed check included. The later
        // tests use the same operator and would otherwise be refused for this company.
        const auto volta = qScopeGuard([&] {
            tdb.exec(QStringLiteral(
                         "insert into zunda.usuario_empresa (usuario, codigo_empresa) values ('%1', %2)")
                         .arg(operador, empresa));
        });
        // Proves that the right is really gone, so that the refusal below has the intended cause.
        QCOMPARE(
            tdb.valor(
                QStringLiteral("select zunda.permissao_empresa_usuario('%1', %2)").arg(operador, empresa)),
            QStringLiteral("0"));
        std::unique_ptr<PGconn, void (*)(PGconn*)> c(
            PQconnectdb(
                tdb.conninfoAs(operador, TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR_PASSWORD")))
                    .toUtf8()
                    .constData()),
            PQfinish);
        // The transaction stays open until the rollback at the end, so any row lock the refused
        // call had taken would still be held during the checks.
        PQclear(PQexec(c.get(), "begin"));
        PGresult* r = PQexec(c.get(), baixaDosLados({x}).toUtf8().constData());
        QCOMPARE(PQresultStatus(r), PGRES_TUPLES_OK);
        const QString resposta = QString::fromUtf8(PQgetvalue(r, 0, 0));
        PQclear(r);
        QVERIFY2(resposta.startsWith(QLatin1String("F: ZUNDA-20002")), qPrintable(resposta));
        // Both the item and its slaughter record are tried from another connection. With skip
        // locked a row held elsewhere is passed over without waiting, so a lock left behind would
        // give 0 instead of 1.
        for (const QString& livre :
             {QStringLiteral(
                  "zunda_pec.historico_abertura_camara_item where id_hist_abertura_camara_item = ") +
                  x,
              QStringLiteral("zunda_pec.registro_abate where id_registro_abate = ") + registro})
            QCOMPARE(
                tdb.valor(QStringLiteral("select count(*) from (select 1 from %1 for update skip locked) s")
                              .arg(livre)),
                QStringLiteral("1"));
        PQclear(PQexec(c.get(), "rollback"));
    }

    // A write-off moment another program stored with microseconds: the screen reads it to the
    // millisecond, and its write-off over that side still finds the side as it read it.
    void baixaSobreMomentoEmMicrossegundos()
    {
        const QString a = item(52);
        outraEstacao(baixaOutraEstacao(a));
        // The other program's moment, with microseconds.
        tdb.exec(QStringLiteral("UPDATE zunda_pec.historico_abertura_camara_item SET data_baixa ="
                                " date_trunc('second', LOCALTIMESTAMP) - interval '1 hour'"
                                " + interval '0.123456 second' WHERE id_hist_abertura_camara_item = %1")
                     .arg(a));
        // Makes sure that the column really keeps the microseconds. If it stored only .123, the
        // screen's value would be equal anyway and the test would prove nothing.
        QCOMPARE(coluna(a, QStringLiteral("to_char(data_baixa, 'US')")), QStringLiteral("123456"));
        // The screen opens after the moment was changed, so it knows this write-off, only with
        // .123 instead of .123456. A comparison at full precision would take the side for changed
        // and refuse it.
        Tela tela(historico);
        tela.marcar(a);
        BaixaManualCarcacas baixa(*tela.itens);
        QStringList mensagens;
        baixa.mensagem = [&](const QString& t, int) { mensagens << t; };
        QCOMPARE(baixa.executar(parametros(2.5)).baixadas(), 1);
        QVERIFY2(mensagens.isEmpty(), qPrintable(mensagens.join(u'\n')));
        // Terminal T2 and 2.5 % in place of OUTRA and 1 % show that the screen's write-off has
        // replaced the earlier one.
        QCOMPARE(coluna(a, QStringLiteral("nome_terminal || quebra_manual || peso_liquido")),
                 QStringLiteral("T22.500") + esperado(a, 2.5));
        QCOMPARE(quartos(a), QStringLiteral("3|%1|3").arg(esperado(a, 2.5)));
    }

    void anomalias()
    {
        Query a(QStringLiteral("Data_Base"));
        a.SQL().Add(SqlDigitacaoPHDetalhe::historicoAnomalia());
        AnomaliasCarcaca anomalias(a);
        const QString id = item(60);
        const double registro = coluna(id, QStringLiteral("id_registro_abate")).toDouble();
        // The item gets a pH first so that it holds a result other than NE; otherwise the
        // anomaly's effect on the classification could not be seen.
        executar(QStringLiteral("update zunda_pec.historico_abertura_camara_item set valor_ph = 5.6"
                                " where id_hist_abertura_camara_item = %1")
                     .arg(id));
        const QString antes = coluna(id, QStringLiteral("resultado_classificacao"));
        QVERIFY(!antes.isEmpty() && antes != QLatin1String("NE"));
        const QString motivo =
            valor(QStringLiteral("select min(sigla) from zunda_pec.motivo_desclassificacao"));
        QVERIFY(!motivo.isEmpty());
        // The same motive is passed twice and must be recorded once, as the record count of 1
        // below shows.
        anomalias.inserir({motivo, motivo}, QStringLiteral("AB"), registro, QStringLiteral("CAM"),
                          id.toDouble(), historico);
        anomalias.abrir(QStringLiteral("AB"), registro);
        QCOMPARE(a.RecordCount(), 1);
        QCOMPARE(a.FieldByName(QStringLiteral("PONTO_CONTROLE")).AsString(), QStringLiteral("CAM"));
        QCOMPARE(coluna(id, QStringLiteral("resultado_classificacao")), QStringLiteral("NE"));
        // The demo operator may not delete records, and removes an anomaly all the same.
        QCOMPARE(valor(QStringLiteral("select no_delete from zunda.permissao_usuario where usuario = '%1'")
                           .arg(operador)),
                 QStringLiteral("1"));
        // Removing the only anomaly has to bring the earlier result back, not just clear NE. The
        // second call finds nothing to remove and returns false.
        QVERIFY(anomalias.excluirMotivo(motivo, QStringLiteral("AB"), registro));
        QCOMPARE(coluna(id, QStringLiteral("resultado_classificacao")), antes);
        QVERIFY(!anomalias.excluirMotivo(motivo, QStringLiteral("AB"), registro));
        // The weighing check: free until the carcass is quartered.
        QVERIFY(!AnomaliasCarcaca::quarteadaOuConferida(registro));
        pesar(id, 99);
        QVERIFY(AnomaliasCarcaca::quarteadaOuConferida(registro));
        // For the whole carcass the code is AB whatever side is given; per side, side 2 is B.
        QCOMPARE(AnomaliasCarcaca::codigoBanda(false, 2), QStringLiteral("AB"));
        QCOMPARE(AnomaliasCarcaca::codigoBanda(true, 2), QStringLiteral("B"));
    }

    // An anomaly for every ticked row: per side, each ticked side gets it; for the whole carcass, the
    // carcass gets it once through its side-1 row, however many of its sides are ticked. Removing the
    // motive from the ticked rows removes exactly those.
    void anomaliasNosSelecionados()
    {
        Tela tela(historico);
        Query a(QStringLiteral("Data_Base"));
        a.SQL().Add(SqlDigitacaoPHDetalhe::historicoAnomalia());
        AnomaliasCarcaca anomalias(a);
        const QString motivo =
            valor(QStringLiteral("select max(sigla) from zunda_pec.motivo_desclassificacao"));
        // Two sides of one carcass and side 1 of the next (items ordered by record and side).
        const QString lado1 = item(70), lado2 = item(71), outro = item(72);
        const QString registro = coluna(lado1, QStringLiteral("id_registro_abate"));
        QCOMPARE(coluna(lado2, QStringLiteral("id_registro_abate")), registro);
        QCOMPARE(coluna(lado1, QStringLiteral("banda")), QStringLiteral("1"));
        const QString registroOutro = coluna(outro, QStringLiteral("id_registro_abate"));
        // With no tick or a single one the answer is no; it is yes with the three ticked below.
        QVERIFY(!AnomaliasCarcaca::variosSelecionados(tela.q()));
        tela.marcar(lado1);
        QVERIFY(!AnomaliasCarcaca::variosSelecionados(tela.q()));
        tela.marcar(lado2);
        tela.marcar(outro);
        QVERIFY(AnomaliasCarcaca::variosSelecionados(tela.q()));
        auto quantas = [&](const QString& reg, const QString& banda) {
            return valor(QStringLiteral(
                             "select count(*) from zunda_pec.historico_anomalia where id_registro_abate"
                             " = %1 and banda = '%2' and motivo_desclassificacao = '%3'")
                             .arg(reg, banda, motivo))
                .toInt();
        };
        // Progress runs over the rows of the query, ticked or not: with three ticks the total is
        // still the record count, and the last step must reach it.
        int passos = 0;
        anomalias.inserirNosSelecionados(tela.q(), {motivo}, false, QStringLiteral("PH"), historico,
                                         [&](int feitos, int total) {
                                             QCOMPARE(total, tela.q().RecordCount());
                                             passos = feitos;
                                         });
        QCOMPARE(passos, tela.q().RecordCount());
        // Both sides of this carcass are ticked, yet it gets one AB entry. The other carcass gets
        // its own through its ticked side 1.
        QCOMPARE(quantas(registro, QStringLiteral("AB")), 1);
        QCOMPARE(quantas(registroOutro, QStringLiteral("AB")), 1);
        // The flag true asks for one entry per ticked side: A and B on the first carcass and A on
        // the second. An empty callback is accepted when nobody follows the progress.
        anomalias.inserirNosSelecionados(tela.q(), {motivo}, true, QStringLiteral("PH"), historico, {});
        QCOMPARE(quantas(registro, QStringLiteral("A")), 1);
        QCOMPARE(quantas(registro, QStringLiteral("B")), 1);
        QCOMPARE(quantas(registroOutro, QStringLiteral("A")), 1);
        // The same flag decides what is removed. Per side, the codes A and B go and the AB entries
        // stay until the second call with false.
        anomalias.excluirDosSelecionados(tela.q(), motivo, true, {});
        QCOMPARE(quantas(registro, QStringLiteral("A")) + quantas(registro, QStringLiteral("B")) +
                     quantas(registroOutro, QStringLiteral("A")),
                 0);
        QCOMPARE(quantas(registro, QStringLiteral("AB")), 1); // the whole-carcass one is another side code
        anomalias.excluirDosSelecionados(tela.q(), motivo, false, {});
        QCOMPARE(quantas(registro, QStringLiteral("AB")) + quantas(registroOutro, QStringLiteral("AB")), 0);
    }
};

int main(int argc, char** argv)
{
    // The application object comes first and is destroyed last, so the test object and the
    // database connection it owns are gone before it. qExec returns a non-zero value when a test
    // fails, and that becomes the exit code.
    QCoreApplication app(argc, argv);
    TstCorrecoes t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_correcoes.moc"
