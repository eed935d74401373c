// The rules that store the half carcasses of a chamber history, without any window, as an operator
// role: each case edits one item as the screen would and checks what the operator is told and what the
// database holds afterwards, with a second connection acting as another workstation where the case needs
// one.
#include "MeiaCarcaca.h"
#include "TestDatabase.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "ph/HistoricoCamaraMestre.h"
#include "ph/ItensHistoricoCamara.h"
#include "ph/LeiturasPendentes.h"
#include "ph/Recusa.h"

#include <QCoreApplication>
#include <QTest>

#include <memory>

using namespace zunda::db;

class TstItensHistoricoCamara : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    std::unique_ptr<Database> db;
    double historico = 0;

    QString valor(const QString& sql) { return tdb.valor(sql); }

    // The n-th item of the history: its id.
    QString item(int n) { return itemDoHistorico(tdb, historico, n); }
    QString coluna(const QString& id, const QString& c) { return colunaDoItem(tdb, id, c); }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE(tdb);
        db = std::make_unique<Database>(QStringLiteral("Data_Base"));
        db->Open(tdb.operatorConninfo());
        historico = gerarHistoricoDoDia(tdb);
        QVERIFY(historico > 0);
    }

    void regras_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("coluna");   // what the operator changes
        QTest::addColumn<QString>("novo");     // to this value
        QTest::addColumn<QString>("preparo");  // set up first (%1 = the item's id, %2 = its record)
        QTest::addColumn<QString>("outra");    // another workstation's change after the screen read the row
        QTest::addColumn<QString>("recusa");   // what the operator is told (empty: stored)
        QTest::addColumn<QString>("confere");  // column checked in the database afterwards
        QTest::addColumn<QString>("esperado"); // its value there

        QTest::newRow("primeiro pH") << 1 << "VALOR_PH"
                                     << "5.62"
                                     << ""
                                     << ""
                                     << ""
                                     << "valor_ph"
                                     << "5.62";
        QTest::newRow("primeiro pH zero") << 11 << "VALOR_PH"
                                          << "0"
                                          << ""
                                          << ""
                                          << ""
                                          << "valor_ph"
                                          << "0.00";
        QTest::newRow("pH fora da faixa") << 2 << "VALOR_PH"
                                          << "56"
                                          << ""
                                          << ""
                                          << "pH 56.00 fora da faixa"
                                          << "valor_ph"
                                          << "";
        QTest::newRow("expedida")
            << 3 << "VALOR_PH"
            << "6.10"
            << "WITH l AS (INSERT INTO zunda_pcp.lote_entrada (expedido) VALUES (1) RETURNING "
               "id_lote_entrada)"
               " INSERT INTO zunda_pcp.quarteio (id_registro_abate, banda, peca, id_lote_entrada, origem)"
               " SELECT %2, i.banda, 1, l.id_lote_entrada, 'H' FROM l, "
               "zunda_pec.historico_abertura_camara_item i"
               " WHERE i.id_hist_abertura_camara_item = %1"
            << ""
            << "Operação não permitida! Carcaça já foi Expedida!"
            << "valor_ph"
            << "";
        QTest::newRow("desossada")
            << 4 << "VALOR_PH"
            << "6.10"
            << "WITH l AS (INSERT INTO zunda_pcp.lote_entrada (cancelado) VALUES (1) RETURNING "
               "id_lote_entrada)"
               " INSERT INTO zunda_pcp.quarteio (id_registro_abate, banda, peca, id_lote_entrada, origem)"
               " SELECT %2, i.banda, 1, l.id_lote_entrada, 'H' FROM l, "
               "zunda_pec.historico_abertura_camara_item i"
               " WHERE i.id_hist_abertura_camara_item = %1"
            << ""
            << "Operação não permitida! Carcaça já foi Desossada ou Cancelada no Sistema!"
            << "valor_ph"
            << "";
        // Two workstations on one half carcass.
        QTest::newRow("pH e baixa")
            << 5 << "VALOR_PH"
            << "5.80"
            << ""
            << "UPDATE zunda_pec.historico_abertura_camara_item SET usuario_baixa = 'OUTRO',"
               " quebra_manual = 2 WHERE id_hist_abertura_camara_item = %1"
            << ""
            << "usuario_baixa || '/' || valor_ph"
            << "OUTRO/5.80";
        QTest::newRow("pH e estorno")
            << 6 << "VALOR_PH"
            << "5.90"
            << "UPDATE zunda_pec.historico_abertura_camara_item SET tipo_pesagem = 'M'"
               " WHERE id_hist_abertura_camara_item = %1"
            << "UPDATE zunda_pec.historico_abertura_camara_item SET tipo_pesagem = NULL"
               " WHERE id_hist_abertura_camara_item = %1"
            << ""
            << "coalesce(tipo_pesagem, '-') || '/' || valor_ph"
            << "-/5.90";
        QTest::newRow("pH e pH") << 7 << "VALOR_PH"
                                 << "6.00"
                                 << ""
                                 << "UPDATE zunda_pec.historico_abertura_camara_item SET valor_ph = 5.55"
                                    " WHERE id_hist_abertura_camara_item = %1"
                                 << "alterada em outra estação"
                                 << "valor_ph"
                                 << "5.55";
        QTest::newRow("conferir nas duas bandas")
            << 8 << "CONFERIR_PESAGEM"
            << "1"
            << ""
            << ""
            << ""
            << "(select string_agg(coalesce(conferir_pesagem, 0)::text, ',') from "
               "zunda_pec.historico_abertura_camara_item o where o.id_registro_abate = "
               "zunda_pec.historico_abertura_camara_item.id_registro_abate)"
            << "1,1";
    }

    void regras()
    {
        QFETCH(int, n);
        QFETCH(QString, coluna);
        QFETCH(QString, novo);
        QFETCH(QString, preparo);
        QFETCH(QString, outra);
        QFETCH(QString, recusa);
        QFETCH(QString, confere);
        QFETCH(QString, esperado);
        const QString id = item(n);
        const QString registro = this->coluna(id, QStringLiteral("id_registro_abate"));
        if (!preparo.isEmpty())
            tdb.exec(
                QString(preparo).replace(QStringLiteral("%1"), id).replace(QStringLiteral("%2"), registro));

        HistoricoCamaraMestre mestre;
        mestre.abrir(historico);
        mestre.query()->Edit();
        int gravacoesMestre = 0;
        ItensHistoricoCamara itens(this);
        itens.setMestre(mestre.query(), [&] {
            ++gravacoesMestre;
            mestre.query()->Post();
            mestre.query()->Edit();
        });
        itens.abrir(historico);
        Query& q = itens.query();
        QVERIFY(q.Locate(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"), Variant::fromInt(id.toInt())));
        if (!outra.isEmpty())
            tdb.exec(outra.arg(id));

        q.Edit();
        q.FieldByName(coluna).SetAsFloat(novo.toDouble());
        QString dito;
        try {
            q.Post();
        } catch (const Recusa& r) {
            dito = r.texto();
        }
        if (recusa.isEmpty())
            QVERIFY2(dito.isEmpty(), qPrintable(dito));
        else
            QVERIFY2(dito.contains(recusa), qPrintable(dito));
        // Nothing waits in the cache, and the row shows what the database holds.
        QCOMPARE(q.State(), DataSetState::Browse);
        QVERIFY(!q.UpdatesPending());
        QCOMPARE(this->coluna(id, confere), esperado);
        QCOMPARE(q.FieldByName(QStringLiteral("VALOR_PH")).AsFloat(),
                 this->coluna(id, QStringLiteral("valor_ph")).toDouble());
        // The classification shown is the one the database computed (a first pH of 0.00 included).
        QCOMPARE(q.FieldByName(QStringLiteral("RESULTADO_CLASSIFICACAO")).AsString(),
                 this->coluna(id, QStringLiteral("resultado_classificacao")));

        if (QByteArray(QTest::currentDataTag()) == "primeiro pH") {
            // The first pH stamps the collection on the master, which is saved with the next item.
            QVERIFY(!mestre.query()->FieldByName(QStringLiteral("DATA_FIM_COLETA")).IsNull());
            QCOMPARE(gravacoesMestre, 0);
            const QString outro = item(9);
            QVERIFY(
                q.Locate(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"), Variant::fromInt(outro.toInt())));
            q.Edit();
            q.FieldByName(QStringLiteral("VALOR_PH")).SetAsFloat(5.7);
            q.Post();
            QCOMPARE(gravacoesMestre, 1);
            QVERIFY(!valor(QStringLiteral("select data_inicio_coleta from zunda_pec.historico_abertura_camara"
                                          " where id_historico_abertura_camara = %1")
                               .arg(historico))
                         .isEmpty());
        }
    }

    // A weighing posted with an unchanged pH takes the pH stored meanwhile, never writes the old one back.
    void pesoMantemPHArmazenado()
    {
        const QString id = item(10);
        HistoricoCamaraMestre mestre;
        mestre.abrir(historico);
        ItensHistoricoCamara itens(this);
        itens.setMestre(mestre.query(), {});
        itens.abrir(historico);
        Query& q = itens.query();
        QVERIFY(q.Locate(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"), Variant::fromInt(id.toInt())));
        tdb.exec(QStringLiteral("UPDATE zunda_pec.historico_abertura_camara_item SET valor_ph = 5.66 WHERE "
                                "id_hist_abertura_camara_item = %1")
                     .arg(id));
        q.Edit();
        q.FieldByName(QStringLiteral("PESO_LIQUIDO")).SetAsFloat(120.5);
        q.Post();
        QCOMPARE(coluna(id, QStringLiteral("valor_ph")), QStringLiteral("5.66"));
        QCOMPARE(q.FieldByName(QStringLiteral("VALOR_PH")).AsFloat(), 5.66);
    }

    // Two other workstations: the first changes a row and commits only after the second changed and
    // committed another one, which this screen saw in between. The first one's change is seen at the next
    // refresh all the same, and so is the next one after that.
    void commitTardioDeOutraEstacao()
    {
        const QString x = item(20), y = item(22), z = item(24);
        HistoricoCamaraMestre mestre;
        mestre.abrir(historico);
        ItensHistoricoCamara itens(this);
        itens.setMestre(mestre.query(), {});
        itens.abrir(historico);
        Query& q = itens.query();
        auto phNaTela = [&](const QString& id) {
            const int colId = q.fieldIndex(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"));
            const int colPh = q.fieldIndex(QStringLiteral("VALOR_PH"));
            for (int r = 0; r < q.RecordCount(); ++r)
                if (q.valueAt(r, colId).toInt() == id.toInt())
                    return q.valueAt(r, colPh).isNull() ? QString()
                                                        : QString::number(q.valueAt(r, colPh).toDouble());
            return QStringLiteral("?");
        };
        auto sessao = [&] {
            PGconn* c = tdb.connectAdmin();
            return std::unique_ptr<PGconn, void (*)(PGconn*)>(c, [](PGconn* p) { PQfinish(p); });
        };
        auto executar = [](PGconn* c, const QString& sql) {
            PGresult* r = PQexec(c, sql.toUtf8().constData());
            const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
            return ok;
        };
        auto lenta = sessao(), rapida = sessao();
        QVERIFY(executar(lenta.get(), QStringLiteral("BEGIN")));
        QVERIFY(executar(lenta.get(),
                         QStringLiteral("UPDATE zunda_pec.historico_abertura_camara_item"
                                        " SET valor_ph = 5.41 WHERE id_hist_abertura_camara_item = %1")
                             .arg(x)));
        QVERIFY(executar(rapida.get(),
                         QStringLiteral("UPDATE zunda_pec.historico_abertura_camara_item"
                                        " SET valor_ph = 5.42 WHERE id_hist_abertura_camara_item = %1")
                             .arg(y)));
        itens.atualizarAlterados();
        QCOMPARE(phNaTela(y), QStringLiteral("5.42"));
        QCOMPARE(phNaTela(x), QString());
        QVERIFY(executar(lenta.get(), QStringLiteral("COMMIT")));
        itens.atualizarAlterados();
        QCOMPARE(phNaTela(x), QStringLiteral("5.41"));
        QVERIFY(executar(rapida.get(),
                         QStringLiteral("UPDATE zunda_pec.historico_abertura_camara_item"
                                        " SET valor_ph = 5.43 WHERE id_hist_abertura_camara_item = %1")
                             .arg(z)));
        itens.atualizarAlterados();
        QCOMPARE(phNaTela(z), QStringLiteral("5.43"));
        QVERIFY(!q.UpdatesPending());
    }

    // The list's post of a history: the row and the re-evaluated declassification in one transaction,
    // and a routine run inside a save never commits that save.
    void mestreNumaTransacao()
    {
        // A chamber none of the cases above touched (no shipped lots: maturation may change).
        const double historico = valor(QStringLiteral("select max(id_historico_abertura_camara) from"
                                                      " zunda_pec.historico_abertura_camara"))
                                     .toDouble();
        QVERIFY(historico != this->historico);
        HistoricoCamaraMestre mestre;
        mestre.abrir(historico);
        Query& m = *mestre.query();
        const int maturacao = m.FieldByName(QStringLiteral("MATURACAO")).AsInteger();
        {
            TransactionGuard t(*db);
            m.Edit();
            m.FieldByName(QStringLiteral("MATURACAO")).SetAsInteger(maturacao == 1 ? 0 : 1);
            m.Post();
            // Joined the open save: nothing committed yet, another session still sees the old flag.
            QCOMPARE(valor(QStringLiteral("select maturacao from zunda_pec.historico_abertura_camara"
                                          " where id_historico_abertura_camara = %1")
                               .arg(historico)),
                     QString::number(maturacao));
            QVERIFY(db->InTransaction());
        } // rolled back
        QCOMPARE(valor(QStringLiteral("select maturacao from zunda_pec.historico_abertura_camara"
                                      " where id_historico_abertura_camara = %1")
                           .arg(historico)),
                 QString::number(maturacao));
        // On its own it commits both.
        mestre.abrir(historico);
        m.Edit();
        m.FieldByName(QStringLiteral("MATURACAO")).SetAsInteger(maturacao == 1 ? 0 : 1);
        m.Post();
        QVERIFY(!db->InTransaction());
        QCOMPARE(valor(QStringLiteral("select maturacao from zunda_pec.historico_abertura_camara"
                                      " where id_historico_abertura_camara = %1")
                           .arg(historico)),
                 QString::number(maturacao == 1 ? 0 : 1));
    }

    // A reading left in its row when the server dropped the workstation's connection (the row still in
    // edit, as a store that found the server away leaves it) is stored by the next retry once the server
    // answers again; after that nothing waits and the retries stop.
    void leituraPendenteGravadaNaVolta()
    {
        const QString id = item(30);
        HistoricoCamaraMestre mestre;
        mestre.abrir(historico);
        ItensHistoricoCamara itens(this);
        itens.setMestre(mestre.query(), {});
        itens.abrir(historico);
        Query& q = itens.query();
        LeiturasPendentes pendentes(itens, this);
        QCOMPARE(pendentes.tentar(), LeiturasPendentes::Resultado::NadaPendente);

        Query pid(QStringLiteral("Data_Base"));
        pid.SQL().Add(QStringLiteral("select pg_backend_pid() as pid"));
        pid.Open();
        const QString backend = pid.FieldByName(QStringLiteral("PID")).AsString();
        pid.Close();
        QVERIFY(q.Locate(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"), Variant::fromInt(id.toInt())));
        q.Edit();
        q.FieldByName(QStringLiteral("VALOR_PH")).SetAsFloat(5.77);
        QCOMPARE(valor(QStringLiteral("select pg_terminate_backend(%1)").arg(backend)), QStringLiteral("t"));
        pendentes.conexaoPerdida();
        QVERIFY(pendentes.aguardando());
        QCOMPARE(coluna(id, QStringLiteral("valor_ph")), QString());

        std::exception_ptr erro;
        QCOMPARE(pendentes.tentar(&erro), LeiturasPendentes::Resultado::Gravadas);
        QVERIFY(!erro);
        QVERIFY(!pendentes.aguardando());
        QCOMPARE(coluna(id, QStringLiteral("valor_ph")), QStringLiteral("5.77"));
        QCOMPARE(pendentes.tentar(), LeiturasPendentes::Resultado::NadaPendente);
    }
};

QTEST_GUILESS_MAIN(TstItensHistoricoCamara)
#include "tst_itenshistoricocamara.moc"
