// Rail lines of a weighing as each operator sees them, the default line and the active rail order.
#include "TestDatabase.h"

#include "db/Database.h"
#include "db/Query.h"
#include "ph/pesagem/LinhaTendal.h"
#include "ph/pesagem/SqlPesagem.h"

#include <QTest>

#include <memory>

using namespace zunda::db;

class TstLinhaTendal : public QObject
{
    Q_OBJECT

    TestDatabase tdb;

    static QString linhas(const QStringList& sql, const QString& parametro, double empresa)
    {
        Query q(QStringLiteral("Data_Base"));
        q.SQL().Add(sql);
        q.ParamByName(parametro).SetAsFloat(empresa);
        q.Open();
        QStringList r;
        for (q.First(); !q.Eof(); q.Next())
            r << q.FieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).AsString() + u':' +
                     q.FieldByName(QStringLiteral("ORDEM")).AsString();
        return r.join(u' ');
    }

private slots:
    void initTestCase() { REQUIRE_TEST_DATABASE(tdb); }

    // The operator's lines of process "T" of the company; the line with an active order first.
    void linhas_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<double>("empresa");
        QTest::addColumn<QString>("linha");
        QTest::addColumn<QString>("padrao");
        QTest::newRow("operador, matriz") << "OPERADOR" << 1.0 << "2:1"
                                          << "2:1";
        QTest::newRow("operador, filial") << "OPERADOR" << 2.0 << "4:1"
                                          << "4:1";
        QTest::newRow("inspetor sem linha de tendal") << "INSPETOR" << 1.0 << ""
                                                      << "2:1";
    }

    void linhas()
    {
        QFETCH(QString, usuario);
        QFETCH(double, empresa);
        Database db(QStringLiteral("Data_Base"));
        db.Open(tdb.conninfoAs(usuario,
                               TestDatabase::credential(QStringLiteral("ZUNDA_%1_PASSWORD").arg(usuario))));
        QTEST(linhas(SqlPesagem::linha(), QStringLiteral("CODIGO_EMPRESA"), empresa), "linha");
        QTEST(linhas(SqlPesagem::linhaPadrao(), QStringLiteral("codigo_empresa"), empresa), "padrao");
    }

    void ordemAtiva()
    {
        Database db(QStringLiteral("Data_Base"));
        db.Open(tdb.operatorConninfo());
        QCOMPARE(LinhaTendal::ordemAtiva(2), std::optional<qint64>(1));
        QCOMPARE(LinhaTendal::ordemAtiva(1), std::nullopt); // a slaughter line: its order is no rail order
        // The rail order ends: the line has none, and it goes after lines that have one.
        tdb.exec(QStringLiteral("UPDATE zunda_pcp.historico_horas_tabela_pcp SET data_fim = LOCALTIMESTAMP"
                                " WHERE id_tabela_pcp = 1"));
        QCOMPARE(LinhaTendal::ordemAtiva(2), std::nullopt);
        QCOMPARE(linhas(SqlPesagem::linha(), QStringLiteral("CODIGO_EMPRESA"), 1), QStringLiteral("2:2"));
        QCOMPARE(
            LinhaTendal::mensagemSemOrdem(1),
            QStringLiteral("Não é possível iniciar/estornar a pesagem! \rNão existe Ordem de Produção Tendal"
                           " ativa  para a empresa 1 !"));
    }
};

QTEST_GUILESS_MAIN(TstLinhaTendal)
#include "tst_linhatendal.moc"
