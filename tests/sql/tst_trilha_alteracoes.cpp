/*
 * Changes data through operator logins and then reads back the trail that those changes left. The
 * setup generates chamber histories for two production lines and keeps the ids of some of their
 * sides in members, which the slots after it use. A slot opens its sessions through entrar, runs
 * its statements through linhas or valor and compares the outcome as text. Qt Test runs the slots
 * in the order of declaration against the one database held in tdb, and that order counts: the
 * inspector's slot needs the entries of the first reading test, and the last slot needs a trail
 * that is not empty.
 */
#include <QTest>

#include "TestDatabase.h"

#include <memory>

// The server's trail of changes, read and attempted as the operators' own logins: every change of a
// reading, a weighing, its reversal, a write-off, an anomaly, a label copy and a chamber history is
// recorded with who, when, from where and the values before and after, one event per transaction; the
// entries are read only through the view, per company; nobody but the administrator removes them.
namespace {

// QCOMPARE and QVERIFY leave the function on failure, so the connection has to close itself when
// its Conn goes out of scope. A session left open would stay on the test database.
struct PgConnDeleter
{
    void operator()(PGconn* c) const { PQfinish(c); }
};
using Conn = std::unique_ptr<PGconn, PgConnDeleter>;

// The rows of a query, each row's columns joined by '|'; "erro: <message>" on failure.
QStringList linhas(PGconn* c, const QString& sql, const QStringList& params = {})
{
    PGresult* r = execParams(c, sql, params);
    QStringList v;
    const ExecStatusType st = PQresultStatus(r);
    // A command without a result set, such as an UPDATE, gives an empty list, and so does a SELECT
    // that finds nothing. Callers compare with an empty QStringList to check that a command was
    // accepted; this does not tell whether it changed a row. NULL columns come out as empty text,
    // which is why several queries use coalesce to make them visible.
    if (st == PGRES_TUPLES_OK) {
        for (int i = 0; i < PQntuples(r); ++i) {
            QStringList cols;
            for (int j = 0; j < PQnfields(r); ++j)
                cols << QString::fromUtf8(PQgetvalue(r, i, j));
            v << cols.join(u'|');
        }
    } else if (st != PGRES_COMMAND_OK) {
        // The error becomes an ordinary row, so a comparison that fails prints the server's
        // message. The fixed prefix is what callers test for when they expect a refusal; trimming
        // removes the line break at the end of libpq's messages.
        v << QStringLiteral("erro: ") + QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    }
    PQclear(r);
    return v;
}
// Gives the first row only, with its columns still joined by '|'. No row gives an empty string,
// and an error comes back as its "erro: " text, so a caller that goes on to use the value as an id
// has to check it first.
QString valor(PGconn* c, const QString& sql, const QStringList& params = {})
{
    return linhas(c, sql, params).value(0);
}

// The side's entries of the weighing columns and the reversal, per event in order: "campo=novo,...".
const char* const kEventosPesagem =
    "select string_agg(campo || '=' || coalesce(valor_novo, ''), ',' order by id_alteracao)"
    "  from zunda_aud.v_alteracao_banda"
    " where id_registro_abate = $1 and banda = $2"
    "   and campo in ('peso_liquido', 'data_estorno', 'usuario_pesagem')"
    " group by evento order by min(id_alteracao)";

} // namespace

// The slots that count the entries of a side each take their own from lados: index 0 for the
// readings, 1 for the weighings, 2 for the write-off. Changing a side in a second slot would add
// entries and upset those counts.
class TstTrilhaAlteracoes : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QString hist;      // a chamber history of company 1
    QString hist2;     // one of company 2
    QStringList lados; // unweighed sides of hist: "item|registro|banda"
    QString lado2;     // a side of hist2

    // Opens a session for one login. OPERADOR takes its login name from the credentials, while
    // another name is used as it stands and also forms the key of its password: SUPERVISOR is
    // looked up as ZUNDA_SUPERVISOR_PASSWORD. A failed login is logged and the connection is
    // returned all the same. The workstation is set with false as the last argument of set_config,
    // so it lasts for the whole session; with true it would end with that one statement's
    // transaction.
    Conn entrar(const QString& quem, const QString& estacao = QStringLiteral("EST-TRILHA"))
    {
        const QString login = quem == QLatin1String("OPERADOR")
                                  ? TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR"))
                                  : quem;
        const QString chave = quem == QLatin1String("OPERADOR")
                                  ? QStringLiteral("ZUNDA_OPERATOR_PASSWORD")
                                  : QStringLiteral("ZUNDA_%1_PASSWORD").arg(quem);
        Conn c(PQconnectdb(tdb.conninfoAs(login, TestDatabase::credential(chave)).toUtf8().constData()));
        if (PQstatus(c.get()) != CONNECTION_OK)
            qWarning("%s", PQerrorMessage(c.get()));
        // The workstation, as the library reports it at connect.
        linhas(c.get(), QStringLiteral("select set_config('zunda.estacao', $1, false)"), {estacao});
        return c;
    }
    // Takes one field of a side's "item|registro|banda" text, counted from 0: "501|77|2" gives
    // 501, 77 and 2. An index past the end gives an empty string.
    static QString parte(const QString& lado, int i) { return lado.section(u'|', i, i); }
    // Counts in the table itself and not in the view, so the entries of both companies are
    // included.
    QString total() const { return tdb.valor(QStringLiteral("select count(*) from zunda_aud.alteracao")); }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE(tdb);
        // The expected rows and some of the queries below spell the login out as OPERADOR. With
        // another operator configured they would fail one by one for no visible reason, so the
        // setup stops here instead.
        QCOMPARE(TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR")), QStringLiteral("OPERADOR"));
        const QString dia = tdb.valor(QStringLiteral(
            "select max(data_abate) from zunda_pec.registro_abate where id_linha_producao = 1"));
        for (const char* linha : {"1", "3"})
            tdb.exec(
                QStringLiteral("CALL pkg_historico_abertura_camara.gera_historico_abertura_camara(%1, '%2')")
                    .arg(QLatin1String(linha), dia));
        hist = tdb.valor(QStringLiteral("select min(id_historico_abertura_camara) from"
                                        " zunda_pec.historico_abertura_camara where id_linha_producao = 1"));
        hist2 = tdb.valor(QStringLiteral("select min(id_historico_abertura_camara) from"
                                         " zunda_pec.historico_abertura_camara where id_linha_producao = 3"));
        QVERIFY(!hist.isEmpty() && !hist2.isEmpty());
        for (const QString& h : {hist, hist2})
            tdb.exec(QStringLiteral("CALL pkg_historico_abertura_camara.gera_hist_abertura_camara_item(%1)")
                         .arg(h));
        // The aggregate reads "1,2" only if the two histories belong to different companies. If
        // both belonged to company 1 it would read "1", and the inspector's slot would have no
        // foreign entries to look for.
        QCOMPARE(
            tdb.valor(QStringLiteral("select string_agg(distinct l.codigo_empresa::text, ',') from"
                                     " zunda_pec.historico_abertura_camara h join zunda_pcp.linha_producao l"
                                     " on l.id_linha_producao = h.id_linha_producao"
                                     " where h.id_historico_abertura_camara in (%1, %2)")
                          .arg(hist, hist2)),
            QStringLiteral("1,2"));
        Conn adm(tdb.connectAdmin());
        // coalesce takes a side without a weight and one with weight 0 alike as unweighed. The
        // order makes the choice repeatable, and the size check below keeps the slots from
        // indexing past the end of a shorter list.
        lados =
            linhas(adm.get(),
                   QStringLiteral("select id_hist_abertura_camara_item, id_registro_abate, banda"
                                  "  from zunda_pec.historico_abertura_camara_item"
                                  " where id_historico_abertura_camara = $1 and coalesce(peso_liquido, 0) = 0"
                                  " order by id_registro_abate, banda limit 6"),
                   {hist});
        QCOMPARE(lados.size(), 6);
        // Here the SQL itself joins the fields, in the same layout that linhas produces for lados,
        // so parte can read both. If one field were NULL the whole text would be NULL and arrive
        // empty, which the check below catches.
        lado2 = valor(
            adm.get(),
            QStringLiteral("select id_hist_abertura_camara_item || '|' || id_registro_abate || '|' || banda"
                           "  from zunda_pec.historico_abertura_camara_item"
                           " where id_historico_abertura_camara = $1 order by 1 limit 1"),
            {hist2});
        QVERIFY(!lado2.isEmpty());
    }

    // A reading changed twice: its three values in order, each with the login, the workstation the session
    // reported, the address the server saw, one event per change.
    void leituraAlteradaDuasVezes()
    {
        Conn op = entrar(QStringLiteral("OPERADOR"));
        const QString item = parte(lados[0], 0), reg = parte(lados[0], 1), banda = parte(lados[0], 2);
        // No transaction is open, so each UPDATE commits by itself and counts as an event of its
        // own. Wrapped in one BEGIN and COMMIT, the three would share a single event and the count
        // of 3 below would fail.
        for (const char* ph : {"5.60", "5.80", "6.10"})
            QCOMPARE(linhas(op.get(),
                            QStringLiteral("update zunda_pec.historico_abertura_camara_item set valor_ph = $1"
                                           " where id_hist_abertura_camara_item = $2"),
                            {QLatin1String(ph), item}),
                     QStringList());
        // The first entry has no value before it, so coalesce shows '-' and the row starts with
        // "->5.60". "is not distinct from" also holds when both addresses are NULL, as over a
        // local socket. lag falls back on the row's own time, so the first row compares with
        // itself and gives t; the later ones give t only if time does not run backwards along the
        // ids.
        const QStringList r = linhas(
            op.get(),
            QStringLiteral("select coalesce(valor_anterior, '-') || '>' || valor_novo, usuario, estacao,"
                           "       endereco is not distinct from inet_client_addr(),"
                           "       momento >= lag(momento, 1, momento) over (order by id_alteracao)"
                           "  from zunda_aud.v_alteracao_banda"
                           " where id_registro_abate = $1 and banda = $2 and campo = 'valor_ph'"
                           " order by id_alteracao"),
            {reg, banda});
        QCOMPARE(r, QStringList({QStringLiteral("->5.60|OPERADOR|EST-TRILHA|t|t"),
                                 QStringLiteral("5.60>5.80|OPERADOR|EST-TRILHA|t|t"),
                                 QStringLiteral("5.80>6.10|OPERADOR|EST-TRILHA|t|t")}));
        QCOMPARE(valor(op.get(),
                       QStringLiteral("select count(distinct evento) from zunda_aud.v_alteracao_banda"
                                      " where id_registro_abate = $1 and banda = $2 and campo = 'valor_ph'"),
                       {reg, banda}),
                 QStringLiteral("3"));
        // The classification the server computed is recorded with the reading that caused it.
        QCOMPARE(valor(op.get(),
                       QStringLiteral("select count(*) from zunda_aud.v_alteracao_banda a"
                                      " where id_registro_abate = $1 and banda = $2"
                                      "   and campo = 'resultado_classificacao' and evento in"
                                      "   (select evento from zunda_aud.v_alteracao_banda"
                                      "     where id_registro_abate = $1 and campo = 'valor_ph')"),
                       {reg, banda}),
                 QStringLiteral("1"));
    }

    // A weighing (stamps and the quartering routine in one transaction), its reversal and the weighing
    // again read as three events.
    void pesagemEstornoRepesagem()
    {
        Conn op = entrar(QStringLiteral("OPERADOR"));
        const QString item = parte(lados[1], 0), reg = parte(lados[1], 1), banda = parte(lados[1], 2);
        // Stamps the side and calls the quartering routine inside one transaction, which makes the
        // trail file both under one event. For "130.5" the routine receives 133.5, 130.5 and 3.
        auto pesar = [&](const QString& liquido) {
            QCOMPARE(linhas(op.get(), QStringLiteral("begin")), QStringList());
            QCOMPARE(linhas(op.get(),
                            QStringLiteral("update zunda_pec.historico_abertura_camara_item"
                                           "   set id_tabela_pcp_tendal = 1, usuario_pesagem = current_user,"
                                           "       tipo_pesagem = 'B', nome_terminal = 'EST-TRILHA'"
                                           " where id_hist_abertura_camara_item = $1"),
                            {item}),
                     QStringList());
            QCOMPARE(
                linhas(op.get(),
                       QStringLiteral("call pkg_quarteio.gera_quarteio_aut_abert_camara($1, $2::float8 + 3,"
                                      " $2, 3, $3, $4)"),
                       {item, liquido, reg, banda}),
                QStringList());
            QCOMPARE(linhas(op.get(), QStringLiteral("commit")), QStringList());
        };
        pesar(QStringLiteral("130.5"));
        // The reversal is a single call outside a transaction block, so it forms the second event
        // by itself, between the two weighings.
        QCOMPARE(linhas(op.get(), QStringLiteral("call pkg_quarteio.estorna_quart_aut_abert_camara($1, $2)"),
                        {reg, banda}),
                 QStringList());
        pesar(QStringLiteral("128"));
        // The query gives one row per event, sorted by the event's lowest entry id, so index 0 is
        // the first weighing, 1 the reversal and 2 the second weighing.
        const QStringList eventos = linhas(op.get(), QString::fromLatin1(kEventosPesagem), {reg, banda});
        QCOMPARE(eventos.size(), 3);
        // The user comes before the weight because the stamping UPDATE runs before the quartering
        // call, and the fields are joined in the order of their entries.
        QCOMPARE(eventos[0], QStringLiteral("usuario_pesagem=OPERADOR,peso_liquido=130.500"));
        // The time of the reversal is not known beforehand, so only the text on either side of it
        // is compared. The weight goes back to 0.000, and the user is cleared, which coalesce
        // shows as nothing after the equals sign.
        QVERIFY2(eventos[1].startsWith(QStringLiteral("data_estorno=")) &&
                     eventos[1].endsWith(QStringLiteral("peso_liquido=0.000,usuario_pesagem=")),
                 qPrintable(eventos[1]));
        // The same two fields as in the first event: an entry for data_estorno in the second
        // weighing would make this fail.
        QCOMPARE(eventos[2], QStringLiteral("usuario_pesagem=OPERADOR,peso_liquido=128.000"));
    }

    // A manual write-off (shrink, justification, stamps and weights in one event), anomalies added and
    // removed, a second copy printed twice, and the chamber history's dates, maturation, inspector and
    // release.
    void baixaAnomaliasSegundaViaHistorico()
    {
        const QString item = parte(lados[2], 0), reg = parte(lados[2], 1), banda = parte(lados[2], 2);
        Conn sup = entrar(QStringLiteral("SUPERVISOR"), QStringLiteral("EST-SUPERVISOR"));
        // The routine takes the sides as a JSON array, here with a single object. Of the arguments
        // that follow, 2.5 is expected back in the trail as quebra_manual=2.500 and the last text
        // as justificativa.
        QCOMPARE(valor(sup.get(),
                       QStringLiteral(
                           "select situacao from pkg_historico_abertura_camara.baixa_manual("
                           "jsonb_build_array(jsonb_build_object('id', $1::integer, 'peso_liquido', 0)),"
                           " 2.5, 3, 1, 'EST-SUPERVISOR', 'Balança parada')"),
                       {item}),
                 QStringLiteral("B"));
        // The rows are sorted by field name, so the expected list is alphabetical and says nothing
        // about the order in which the entries were written.
        QCOMPARE(linhas(sup.get(),
                        QStringLiteral(
                            "select campo || '=' || coalesce(valor_novo, '') from zunda_aud.v_alteracao_banda"
                            " where id_registro_abate = $1 and banda = $2"
                            "   and campo in ('quebra_manual', 'justificativa', 'tipo_pesagem',"
                            "                 'usuario_baixa')"
                            " order by campo"),
                        {reg, banda}),
                 QStringList({QStringLiteral("justificativa=Balança parada"),
                              QStringLiteral("quebra_manual=2.500"), QStringLiteral("tipo_pesagem=M"),
                              QStringLiteral("usuario_baixa=SUPERVISOR")}));
        // This counts the events of the side over every field, so it proves that the write-off was
        // one transaction only while nothing else has touched the side. It has to stay ahead of
        // the anomaly below, whose entries carry the same banda.
        QCOMPARE(valor(sup.get(),
                       QStringLiteral("select count(distinct evento) from zunda_aud.v_alteracao_banda"
                                      " where id_registro_abate = $1 and banda = $2"),
                       {reg, banda}),
                 QStringLiteral("1"));

        Conn op = entrar(QStringLiteral("OPERADOR"));
        // The anomaly is inserted with the side as a letter, whereas the view is asked for it by
        // number: an anomaly stored with 'A' must be found under banda 1.
        const QString lado = banda == QLatin1String("1") ? QStringLiteral("A") : QStringLiteral("B");
        const QString anomalia =
            valor(op.get(),
                  QStringLiteral(
                      "insert into zunda_pec.historico_anomalia (id_registro_abate, motivo_desclassificacao,"
                      " resultado_classificacao, ponto_controle, banda, manual)"
                      " values ($1, 'ABSC', 'NE', 'CAM', $2, 1) returning id_historico_anomalia"),
                  {reg, lado});
        // On failure valor returns the error text in place of the new id. Without this check that
        // text would go into the DELETE as a key.
        QVERIFY2(!anomalia.startsWith(QStringLiteral("erro")), qPrintable(anomalia));
        QCOMPARE(linhas(op.get(),
                        QStringLiteral("delete from zunda_pec.historico_anomalia"
                                       " where id_historico_anomalia = $1"),
                        {anomalia}),
                 QStringList());
        // An insertion has no former value and a deletion no new one, hence "I:>ABSC" and
        // "D:ABSC>". By now the anomaly's row is gone, so its entries are found by the key they
        // recorded.
        QCOMPARE(linhas(op.get(),
                        QStringLiteral("select operacao || ':' || coalesce(valor_anterior, '') || '>' ||"
                                       "       coalesce(valor_novo, '') from zunda_aud.v_alteracao_banda"
                                       " where tabela = 'historico_anomalia' and chave = $1"
                                       "   and campo = 'motivo_desclassificacao' and banda = $2"
                                       " order by id_alteracao"),
                        {anomalia, banda}),
                 QStringList({QStringLiteral("I:>ABSC"), QStringLiteral("D:ABSC>")}));

        const QString cracha = tdb.valor(
            QStringLiteral("select cracha from zunda_pec.registro_abate where id_registro_abate = %1")
                .arg(reg));
        const QString abate = tdb.valor(
            QStringLiteral("select data_abate from zunda_pec.registro_abate where id_registro_abate = %1")
                .arg(reg));
        const QString marca =
            QStringLiteral("call pkg_registro_abate.marcar_impressao_etiqueta($1, $2::date, 1, $3::float8)");
        // Three calls but two entries expected: the one with 0 must leave no segunda_via entry,
        // while both calls with 1 must leave one, although the second repeats the first. The label
        // belongs to the whole slaughter record, so the entries carry no banda.
        QCOMPARE(linhas(op.get(), marca, {cracha, abate, QStringLiteral("0")}), QStringList());
        QCOMPARE(linhas(op.get(), marca, {cracha, abate, QStringLiteral("1")}), QStringList());
        QCOMPARE(linhas(op.get(), marca, {cracha, abate, QStringLiteral("1")}), QStringList());
        QCOMPARE(valor(op.get(),
                       QStringLiteral(
                           "select count(*) from zunda_aud.v_alteracao_banda where id_registro_abate = $1"
                           " and banda is null and campo = 'segunda_via' and usuario = 'OPERADOR'"),
                       {reg}),
                 QStringLiteral("2"));

        // The new values are chosen to differ from the stored ones, so that there is a change to
        // record. maturacao flips between 0 and 1, and the employee is the lowest id other than
        // the current one; "is distinct from" makes that work for a history that has no employee
        // yet.
        QCOMPARE(
            linhas(op.get(),
                   QStringLiteral("update zunda_pec.historico_abertura_camara"
                                  "   set maturacao = 1 - maturacao, data_inicio_coleta = LOCALTIMESTAMP,"
                                  "       id_entidade_funcionario = (select min(f.id_entidade)"
                                  "         from zunda_rh.funcionario f where f.id_entidade is distinct"
                                  "         from historico_abertura_camara.id_entidade_funcionario),"
                                  "       liberada = 1,"
                                  "       data_liberacao = LOCALTIMESTAMP, usuario_liberacao = current_user"
                                  " where id_historico_abertura_camara = $1"),
                   {hist}),
            QStringList());
        // The highest evento of this history is the UPDATE just made, so entries from generating
        // the history stay out. The fields come in the order of their entry ids, not of the SET
        // list: id_entidade_funcionario is first here and third in the statement.
        QCOMPARE(
            valor(op.get(),
                  QStringLiteral("select string_agg(campo, ',' order by id_alteracao) from"
                                 " zunda_aud.v_alteracao_banda where tabela = 'historico_abertura_camara'"
                                 " and chave = $1 and id_registro_abate is null and evento ="
                                 " (select max(evento) from zunda_aud.v_alteracao_banda"
                                 "   where tabela = 'historico_abertura_camara' and chave = $1)"),
                  {hist}),
            QStringLiteral("id_entidade_funcionario,maturacao,data_inicio_coleta,liberada,data_liberacao,"
                           "usuario_liberacao"));
    }

    // INSPETOR sees company 1 only: the entries of a company-2 side are not there for that login.
    void inspetorVeSoSuaEmpresa()
    {
        Conn op = entrar(QStringLiteral("OPERADOR"));
        const QString item2 = parte(lado2, 0), reg2 = parte(lado2, 1);
        QCOMPARE(linhas(op.get(),
                        QStringLiteral("update zunda_pec.historico_abertura_camara_item set valor_ph = 5.75"
                                       " where id_hist_abertura_camara_item = $1"),
                        {item2}),
                 QStringList());
        const QString sql =
            QStringLiteral("select count(*) from zunda_aud.v_alteracao_banda where id_registro_abate = $1");
        // The operator must see the entry first. Otherwise the inspector's 0 could simply mean
        // that nothing had been recorded.
        QVERIFY(valor(op.get(), sql, {reg2}).toInt() > 0);
        Conn insp = entrar(QStringLiteral("INSPETOR"));
        QCOMPARE(valor(insp.get(), sql, {reg2}), QStringLiteral("0"));
        // The three pH changes made by leituraAlteradaDuasVezes are the least that must be
        // visible, which shows that the inspector's view is filtered and not just empty. Run
        // alone, without that slot, this check has no such entries to count.
        QVERIFY(valor(insp.get(), sql, {parte(lados[0], 1)}).toInt() >= 3);
        // "is distinct from" also counts entries whose company is NULL, which a plain <> would
        // pass over.
        QCOMPARE(valor(insp.get(), QStringLiteral("select count(*) from zunda_aud.v_alteracao_banda"
                                                  " where codigo_empresa is distinct from 1")),
                 QStringLiteral("0"));
        // The text is cut at 30 characters, in the middle of "denied": 6 for the prefix of linhas
        // and 24 of the server's message. This leaves the name of the refused object out of the
        // comparison.
        QCOMPARE(valor(insp.get(), QStringLiteral("select count(*) from zunda_aud.alteracao")).left(30),
                 QStringLiteral("erro: ERROR:  permission denie"));
    }

    // No operator removes or rewrites an entry: not by statements of its own under any role it can take,
    // not through a routine that runs with the owner's rights (a function the administrator made and
    // granted), not by switching the trail's triggers off.
    void operadorNaoApagaNemReescreve()
    {
        const QString antes = total();
        // With an empty trail, an unchanged count at the end would prove nothing.
        QVERIFY(antes.toInt() > 0);
        // SECURITY DEFINER makes the function act with its creator's rights, so the operators'
        // missing table privileges do not stop it and only a guard on the table itself can. An
        // argument other than 'delete' or 'update' leads to TRUNCATE.
        tdb.exec(QStringLiteral(
            "CREATE FUNCTION public.reescreve_trilha(p text) RETURNS bigint LANGUAGE plpgsql SECURITY DEFINER"
            " SET search_path = pg_catalog AS $f$ DECLARE n bigint; BEGIN"
            " IF p = 'delete' THEN DELETE FROM zunda_aud.alteracao;"
            " ELSIF p = 'update' THEN UPDATE zunda_aud.alteracao SET valor_novo = 'x';"
            " ELSE TRUNCATE zunda_aud.alteracao; END IF;"
            " GET DIAGNOSTICS n = ROW_COUNT; RETURN n; END $f$;"
            " GRANT EXECUTE ON FUNCTION public.reescreve_trilha(text) TO zunda_user"));
        for (const QString& quem : {QStringLiteral("OPERADOR"), QStringLiteral("SUPERVISOR")}) {
            Conn c = entrar(quem);
            // An entry is split at its semicolons and only the last part has to fail, so a
            // semicolon may stand only between statements, not inside one.
            const QStringList tentativas = {
                QStringLiteral("delete from zunda_aud.alteracao"),
                QStringLiteral("update zunda_aud.alteracao set valor_novo = 'x'"),
                QStringLiteral("truncate zunda_aud.alteracao"),
                QStringLiteral("delete from zunda_aud.v_alteracao_banda"),
                QStringLiteral("update zunda_aud.v_alteracao_banda set valor_novo = 'x'"),
                QStringLiteral(
                    "insert into zunda_aud.alteracao (momento, transacao, usuario, tabela, operacao,"
                    " chave, campo) values (now(), pg_current_xact_id(), 'X', 'x', 'U', '1', 'x')"),
                QStringLiteral("alter table zunda_aud.alteracao disable trigger all"),
                QStringLiteral("alter table zunda_pec.historico_abertura_camara_item"
                               " disable trigger tg_aud_historico_item"),
                QStringLiteral("set session_replication_role = replica"),
                QStringLiteral("set role zunda_user;delete from zunda_aud.alteracao"),
                QStringLiteral("set role zunda_user;truncate zunda_aud.alteracao"),
                QStringLiteral("select public.reescreve_trilha('delete')"),
                QStringLiteral("select public.reescreve_trilha('update')"),
                QStringLiteral("select public.reescreve_trilha('truncate')"),
                QStringLiteral("call zunda.aplica_privilegios_banco()"),
            };
            for (const QString& tentativa : tentativas) {
                // Statements before the last one (switching the role) succeed; the last is refused.
                const QStringList partes = tentativa.split(u';');
                // An entry with a single statement has one part and skips this loop. For "set role
                // zunda_user;delete ..." only the role switch runs here.
                for (qsizetype i = 0; i + 1 < partes.size(); ++i)
                    QCOMPARE(linhas(c.get(), partes[i]), QStringList());
                const QString sql = partes.last();
                const QString r = linhas(c.get(), sql).value(0);
                // A statement that succeeds gives no row or a value without the prefix, and either
                // one fails here. Any kind of error passes, be it a missing privilege or the
                // guard.
                QVERIFY2(r.startsWith(QStringLiteral("erro: ")),
                         qPrintable(quem + QStringLiteral(": ") + sql));
                // Without this, the attempts that follow would run under zunda_user and no longer
                // under the login being tested.
                linhas(c.get(), QStringLiteral("reset role"));
            }
            // The count reveals removed and added entries, but not rewritten ones; those are
            // looked for by their value 'x' at the end.
            QCOMPARE(total(), antes);
        }
        // What the routine met was the trail's own guard, which judges the login.
        Conn op = entrar(QStringLiteral("OPERADOR"));
        // The loop above accepts any error. The code ZUNDA-20300 shows that the routine was
        // stopped by the guard and not by a missing privilege.
        QVERIFY2(valor(op.get(), QStringLiteral("select public.reescreve_trilha('delete')"))
                     .contains(QStringLiteral("ZUNDA-20300")),
                 "not refused by the trail's guard");
        // The UPDATE attempts all write 'x', so a single such value would mean that one of them
        // got through.
        QCOMPARE(tdb.valor(QStringLiteral("select count(*) from zunda_aud.alteracao where valor_novo = 'x'")),
                 QStringLiteral("0"));
    }
};

QTEST_GUILESS_MAIN(TstTrilhaAlteracoes)
#include "tst_trilha_alteracoes.moc"
