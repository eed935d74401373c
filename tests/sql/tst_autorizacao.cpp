#include <QTest>

#include "TestDatabase.h"

#include <memory>

// The manual write-off needs the write-off right, checked by the server: an operator without it writes
// off only when a user who holds it authorised that operator's session from a login of its own. The
// authorisation is bound to the session and to the action, and ends with the screen's run or lapses.
namespace {

struct PgConnDeleter
{
    void operator()(PGconn* c) const { PQfinish(c); }
};
using Conn = std::unique_ptr<PGconn, PgConnDeleter>;

// The value of the first row and column, or "erro: <message>".
QString consulta(PGconn* c, const QString& sql, const QStringList& params = {})
{
    PGresult* r = execParams(c, sql, params);
    const ExecStatusType st = PQresultStatus(r);
    QString v;
    if (st == PGRES_TUPLES_OK)
        v = PQntuples(r) > 0 ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
    else if (st == PGRES_COMMAND_OK)
        v = QString();
    else
        v = QStringLiteral("erro: ") + QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    PQclear(r);
    return v;
}

// A write-off of one unweighed side at 2.5 %, as the screen calls it: the side's answer.
QString baixa(PGconn* c, const QString& item)
{
    return consulta(c,
                    QStringLiteral("select situacao || coalesce(': ' || motivo, '') from"
                                   " pkg_historico_abertura_camara.baixa_manual(jsonb_build_array("
                                   "jsonb_build_object('id', $1::integer, 'peso_liquido', 0)), 2.5, 3, 1,"
                                   " 'T1', 'Balança parada')"),
                    {item});
}

} // namespace

class TstAutorizacao : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QStringList lados; // unweighed sides of a chamber history of company 1

    Conn entrar(const QString& quem)
    {
        const QString login = quem == QLatin1String("OPERATOR")
                                  ? TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR"))
                                  : quem;
        const QString chave = quem == QLatin1String("OPERATOR")
                                  ? QStringLiteral("ZUNDA_OPERATOR_PASSWORD")
                                  : QStringLiteral("ZUNDA_%1_PASSWORD").arg(quem);
        Conn c(PQconnectdb(tdb.conninfoAs(login, TestDatabase::credential(chave)).toUtf8().constData()));
        if (PQstatus(c.get()) != CONNECTION_OK)
            qWarning("%s", PQerrorMessage(c.get()));
        return c;
    }
    static QString pid(PGconn* c) { return QString::number(PQbackendPID(c)); }
    QString lado(int n) const { return lados.value(n); }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE(tdb);
        // OPERADOR has no write-off right, SUPERVISOR has it, INSPETOR has none (demo data).
        QCOMPARE(tdb.valor(QStringLiteral("select string_agg(username || '=' || permite_baixa_carcaca_manual,"
                                          " ',' order by username) from zunda_rh.funcionario where username"
                                          " is not null")),
                 QStringLiteral("INSPETOR=0,OPERADOR=0,SUPERVISOR=1"));
        const QString dia = tdb.valor(QStringLiteral(
            "select max(data_abate) from zunda_pec.registro_abate where id_linha_producao = 1"));
        tdb.exec(QStringLiteral("CALL pkg_historico_abertura_camara.gera_historico_abertura_camara(1, '%1')")
                     .arg(dia));
        const QString hist = tdb.valor(QStringLiteral("select min(id_historico_abertura_camara) from"
                                                      " zunda_pec.historico_abertura_camara where"
                                                      " id_linha_producao = 1 and data_abate = $1"),
                                       {dia});
        tdb.exec(QStringLiteral("CALL pkg_historico_abertura_camara.gera_hist_abertura_camara_item(%1)")
                     .arg(hist));
        lados = tdb.valor(QStringLiteral("select string_agg(id_hist_abertura_camara_item::text, ','"
                                         " order by id_hist_abertura_camara_item) from"
                                         " zunda_pec.historico_abertura_camara_item where"
                                         " id_historico_abertura_camara = $1 and peso_liquido = 0"),
                          {hist})
                    .split(u',');
        QVERIFY(lados.size() >= 10);
    }

    // A supervisor's login authorises the operator's session: that session writes off (in the
    // operator's own name), no other session of the same operator does, and the end of the run ends it.
    void autorizadoPeloSupervisor()
    {
        Conn op = entrar(QStringLiteral("OPERATOR"));
        Conn outra = entrar(QStringLiteral("OPERATOR"));
        Conn sup = entrar(QStringLiteral("SUPERVISOR"));
        QVERIFY(baixa(op.get(), lado(0)).contains(QLatin1String("ZUNDA-20104")));
        QVERIFY(!consulta(sup.get(), QStringLiteral("select zunda.autoriza_acao($1, 'BAIXA_MANUAL')"),
                          {pid(op.get())})
                     .startsWith(QLatin1String("erro")));
        // A run of several calls.
        QCOMPARE(baixa(op.get(), lado(0)), QStringLiteral("B"));
        QCOMPARE(baixa(op.get(), lado(1)), QStringLiteral("B"));
        QCOMPARE(tdb.valor(QStringLiteral("select usuario_baixa || '/' || tipo_pesagem from"
                                          " zunda_pec.historico_abertura_camara_item where"
                                          " id_hist_abertura_camara_item = $1"),
                           {lado(1)}),
                 TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR")) + QStringLiteral("/M"));
        QCOMPARE(tdb.valor(QStringLiteral("select autorizado_por from zunda.autorizacao_acao where pid = $1"),
                           {pid(op.get())}),
                 QStringLiteral("SUPERVISOR"));
        // Another session of the same login (a psql beside the screen) has nothing.
        QVERIFY(baixa(outra.get(), lado(2)).contains(QLatin1String("ZUNDA-20104")));
        // The run is over.
        QCOMPARE(consulta(op.get(), QStringLiteral("CALL zunda.encerra_autorizacao('BAIXA_MANUAL')")),
                 QString());
        QVERIFY(baixa(op.get(), lado(2)).contains(QLatin1String("ZUNDA-20104")));
        QCOMPARE(tdb.valor(QStringLiteral("select count(*) from zunda_pec.historico_abertura_camara_item"
                                          " where id_hist_abertura_camara_item = $1 and peso_liquido <> 0"),
                           {lado(2)}),
                 QStringLiteral("0"));
    }

    void recusas_data()
    {
        QTest::addColumn<QString>("quem");   // who grants
        QTest::addColumn<QString>("acao");   // the action granted
        QTest::addColumn<bool>("concede");   // the grant itself succeeds
        QTest::addColumn<QString>("depois"); // what the administrator changes after the grant
        QTest::addColumn<int>("ladoUsado");
        QTest::newRow("a login without the right grants nothing") << "INSPETOR"
                                                                  << "BAIXA_MANUAL" << false << "" << 3;
        QTest::newRow("the operator cannot authorise himself") << "OPERATOR"
                                                               << "BAIXA_MANUAL" << false << "" << 4;
        QTest::newRow("a second-copy grant is no write-off grant") << "SUPERVISOR"
                                                                   << "SEGUNDA_VIA" << true << "" << 5;
        QTest::newRow("a grant not used within two minutes lapses")
            << "SUPERVISOR"
            << "BAIXA_MANUAL" << true
            << "UPDATE zunda.autorizacao_acao SET data_autorizacao = data_autorizacao - interval '3 minutes',"
               " validade = validade - interval '3 minutes'"
            << 6;
        QTest::newRow("the granting user lost the right meanwhile")
            << "SUPERVISOR"
            << "BAIXA_MANUAL" << true
            << "UPDATE zunda_rh.funcionario SET permite_baixa_carcaca_manual = 0 WHERE username = "
               "'SUPERVISOR'"
            << 7;
    }

    void recusas()
    {
        QFETCH(QString, quem);
        QFETCH(QString, acao);
        QFETCH(bool, concede);
        QFETCH(QString, depois);
        QFETCH(int, ladoUsado);
        Conn op = entrar(QStringLiteral("OPERATOR"));
        Conn quemConcede = entrar(quem);
        const QString r = consulta(quemConcede.get(), QStringLiteral("select zunda.autoriza_acao($1, $2)"),
                                   {pid(op.get()), acao});
        QCOMPARE(!r.startsWith(QLatin1String("erro")), concede);
        if (!concede)
            QVERIFY2(r.contains(QLatin1String("ZUNDA-20104")), qPrintable(r));
        if (!depois.isEmpty())
            tdb.exec(depois);
        QVERIFY(baixa(op.get(), lado(ladoUsado)).contains(QLatin1String("ZUNDA-20104")));
        if (!depois.isEmpty())
            tdb.exec(QStringLiteral("UPDATE zunda_rh.funcionario SET permite_baixa_carcaca_manual = 1"
                                    " WHERE username = 'SUPERVISOR'"));
    }

    // The operator holding the right writes off on it; an authorisation of a session that is gone is
    // refused when granted.
    void direitoProprioESessaoInexistente()
    {
        tdb.exec(QStringLiteral("UPDATE zunda_rh.funcionario SET permite_baixa_carcaca_manual = 1"
                                " WHERE username = '%1'")
                     .arg(TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR"))));
        Conn op = entrar(QStringLiteral("OPERATOR"));
        QCOMPARE(baixa(op.get(), lado(8)), QStringLiteral("B"));
        Conn sup = entrar(QStringLiteral("SUPERVISOR"));
        int fim = 0;
        {
            Conn foi = entrar(QStringLiteral("OPERATOR"));
            fim = PQbackendPID(foi.get());
        }
        // The ended session's process may take a moment to leave the activity list.
        QTRY_VERIFY(consulta(sup.get(), QStringLiteral("select zunda.autoriza_acao($1, 'BAIXA_MANUAL')"),
                             {QString::number(fim)})
                        .contains(QLatin1String("ZUNDA-20105")));
        tdb.exec(QStringLiteral("UPDATE zunda_rh.funcionario SET permite_baixa_carcaca_manual = 0"
                                " WHERE username = '%1'")
                     .arg(TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR"))));
    }
};

QTEST_GUILESS_MAIN(TstAutorizacao)
#include "tst_autorizacao.moc"
