// The plant server fails over in the middle of a shift: a primary and its synchronous standby on this
// machine, the operator's session opened by the host with the multi-host connection string (standby
// first, only the server that accepts writes taken), libzunda_ph loaded with QLibrary, the collection
// screen in weighing mode with the device simulator's reader, meter and scale. Readings and a weighing
// are stored; the primary is stopped at once and the standby promoted; a reading that was on its way
// then, and the work after it, reach the new primary on the same open screen. Checked in the databases
// through connections of their own.
#include <QAbstractProxyModel>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScopeGuard>
#include <QMessageBox>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "BibliotecaCarregada.h"
#include "BoundaryHelpers.h"
#include "EstacaoDeTeste.h"
#include "MeiaCarcaca.h"
#include "Modais.h"
#include "ParReplicado.h"
#include "SimuladorDispositivos.h"

#include <memory>

namespace {

constexpr int kPrazo = 20000; // ms

// One connection of the test's own; the first column of the first row, or an empty text.
class Conexao
{
public:
    explicit Conexao(const QString& conninfo) : m_conn(PQconnectdb(conninfo.toUtf8().constData())) {}
    ~Conexao() { PQfinish(m_conn); }
    Conexao(const Conexao&) = delete;
    Conexao& operator=(const Conexao&) = delete;
    bool ok() const { return PQstatus(m_conn) == CONNECTION_OK; }
    QString erro() const { return QString::fromUtf8(PQerrorMessage(m_conn)); }
    QString valor(const QString& sql, const QStringList& params = {}) const
    {
        PGresult* r = execParams(m_conn, sql, params);
        QString out;
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 && !PQgetisnull(r, 0, 0))
            out = QString::fromUtf8(PQgetvalue(r, 0, 0));
        else if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK)
            qWarning("%s", PQresultErrorMessage(r));
        PQclear(r);
        return out;
    }
    PGconn* get() const { return m_conn; }

private:
    PGconn* m_conn;
};

} // namespace

class TstE2EFailover : public QObject
{
    Q_OBJECT

    ParReplicado par;
    QTemporaryDir dados;
    QString estacao;
    QString historico;
    std::unique_ptr<SimuladorDispositivos> sim;

    Meia item(const Conexao& db, int n)
    {
        const QString s = db.valor(QStringLiteral("select id_registro_abate || ':' || banda"
                                                  " from zunda_pec.historico_abertura_camara_item"
                                                  " where id_historico_abertura_camara = $1"
                                                  " order by id_registro_abate, banda offset $2 limit 1"),
                                   {historico, QString::number(n)});
        return {s.section(u':', 0, 0).toLongLong(), s.section(u':', 1, 1).toInt()};
    }

    QString doItem(const Conexao& db, const QString& coluna, const Meia& m)
    {
        return db.valor(QStringLiteral("select %1::text from zunda_pec.historico_abertura_camara_item"
                                       " where id_historico_abertura_camara = $1 and id_registro_abate = $2"
                                       " and banda = $3")
                            .arg(coluna),
                        {historico, QString::number(m.id), QString::number(m.banda)});
    }

    // Quarters in force of the side: how many, and the sum of their weights.
    QString quartos(const Conexao& db, const Meia& m)
    {
        return db.valor(
            QStringLiteral("select count(*) || '|' || coalesce(sum(l.peso), 0)"
                           " from zunda_pcp.quarteio q"
                           " join zunda_pcp.lote_entrada l on l.id_lote_entrada = q.id_lote_entrada"
                           " where q.id_registro_abate = $1 and q.banda = $2"
                           " and q.data_estorno is null"),
            {QString::number(m.id), QString::number(m.banda)});
    }

    // Gross weight (kg) of a side whose chilled weight is its slaughter weight less 2 %, on a 3 kg hook.
    QByteArray bruto(const Conexao& db, const Meia& m)
    {
        const double abate =
            db.valor(QStringLiteral("select case $2 when '1' then c.peso1 else c.peso2 end::text"
                                    " from zunda_pec.registro_abate r join zunda_pec.carcaca_pesagem c"
                                    " using (id_carcaca_pesagem) where r.id_registro_abate = $1"),
                     {QString::number(m.id), QString::number(m.banda)})
                .toDouble();
        return QByteArray::number(abate * 0.98 + 3.0, 'f', 3);
    }

    // The half carcass the item grid stands on.
    static bool naLinhaAtual(QWidget* tela, const Meia& m)
    {
        auto* grade = tela->findChild<QTableView*>(QStringLiteral("cxGrid1DBTableView1"));
        auto* proxy = grade ? qobject_cast<QAbstractProxyModel*>(grade->model()) : nullptr;
        if (!proxy || !grade->currentIndex().isValid())
            return false;
        QAbstractItemModel* fonte = proxy->sourceModel();
        const int linha = proxy->mapToSource(grade->currentIndex()).row();
        auto valor = [&](const char* campo) {
            for (int c = 0; c < fonte->columnCount(); ++c)
                if (fonte->headerData(c, Qt::Horizontal)
                        .toString()
                        .compare(QLatin1String(campo), Qt::CaseInsensitive) == 0)
                    return fonte->index(linha, c).data(Qt::EditRole).toLongLong();
            return -1LL;
        };
        return valor("ID_REGISTRO_ABATE") == m.id && valor("BANDA") == m.banda;
    }

    // A side read by the reader: the screen stands on it and waits for its weighing.
    void lerCodigo(QWidget* tela, const Meia& m, const Modais& modais)
    {
        auto* mensagem = tela->findChild<QLabel*>(QStringLiteral("lblMensagem"));
        QVERIFY(mensagem);
        (*sim)(leituraDoLeitor(m));
        QTRY_VERIFY2_WITH_TIMEOUT(naLinhaAtual(tela, m) &&
                                      mensagem->text() == QStringLiteral("Aguardando Pesagem Carcaça..."),
                                  qPrintable(modais.textos.join(u'\n')), kPrazo);
    }

    // The side on the scale: the automatic confirmation stores it; then the scale is emptied.
    void pesar(const Conexao& db, const Meia& m, const Modais& modais)
    {
        const QByteArray peso = bruto(db, m);
        (*sim)("hang " + peso);
        QTRY_VERIFY2_WITH_TIMEOUT(doItem(db, QStringLiteral("peso_bruto"), m) == QString::fromLatin1(peso),
                                  qPrintable(modais.textos.join(u'\n')), kPrazo);
        QTRY_COMPARE_WITH_TIMEOUT(quartos(db, m).section(u'|', 0, 0), QStringLiteral("3"), kPrazo);
        (*sim)("off");
    }

    void medir(const Conexao& db, const Meia& m, const QByteArray& ph, const Modais& modais)
    {
        (*sim)("ph " + ph);
        QTRY_VERIFY2_WITH_TIMEOUT(doItem(db, QStringLiteral("valor_ph"), m) == QString::fromLatin1(ph),
                                  qPrintable(modais.textos.join(u'\n')), kPrazo);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dados.isValid());
        estacao = TestDatabase::credential(QStringLiteral("ZUNDA_WORKSTATION"));
        QVERIFY(!estacao.isEmpty());
        // The pair's folder in the system's temporary folder, where the server account can reach it.
        QVERIFY2(par.criar(qEnvironmentVariable("ZUNDA_TEST_CREDENTIALS"), estacao), qPrintable(par.erro()));
        QCOMPARE(prepararEstacao(dados.path()), estacao);
        sim = std::make_unique<SimuladorDispositivos>(QStringLiteral(ZUNDA_DEVSIM));
        QVERIFY(sim->iniciar({QStringLiteral("--dir"), dados.filePath(QStringLiteral("tty")),
                              QStringLiteral("--write-port-map")}));
    }

    void primarioCaiNoMeioDoTurno()
    {
        Conexao primario(par.adminPrimario());
        QVERIFY2(primario.ok(), qPrintable(primario.erro()));
        primario.valor(QStringLiteral(
            "UPDATE zunda.config_zunda SET gerar_estoque_abate = 'A', utiliza_peso_abate_quarteio = 0"));

        // The operator's session as the host opens it: the connection string handed to libpq whole, the
        // password apart.
        const QString operador = TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR"));
        const QByteArray conninfo = par.operatorConninfo(operador).toUtf8();
        const QByteArray senha = TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR_PASSWORD")).toUtf8();
        const char* chaves[] = {"dbname", "password", nullptr};
        const char* valores[] = {conninfo.constData(), senha.constData(), nullptr};
        PGconn* sessao = PQconnectdbParams(chaves, valores, 1);
        const auto fecharSessao = qScopeGuard([&] { PQfinish(sessao); });
        QVERIFY2(PQstatus(sessao) == CONNECTION_OK, PQerrorMessage(sessao));
        QCOMPARE(QByteArray(PQport(sessao)), QByteArray::number(par.portaPrimario())); // the standby refused
        int n = 0;
        for (const auto& [nome, valor] : sessaoDoOperador(QStringLiteral("planta"))) {
            PGresult* r = execParams(
                sessao,
                QStringLiteral(
                    "INSERT INTO zunda.zunda_session (name, c_value, n_value) VALUES ($1, $2, $3)"),
                {QStringLiteral("*BDE*") + nome, valor, QString::number(++n)});
            QCOMPARE(PQresultStatus(r), PGRES_COMMAND_OK);
            PQclear(r);
        }

        Biblioteca lib(QStringLiteral(ZUNDA_PH_LIBRARY));
        lib.DBSync(0, reinterpret_cast<intptr_t>(sessao), 0);
        lib.Ex_F_DigitacaoPH(0, 0);
        QPointer<QWidget> lista = findWindow(QStringLiteral("F_DigitacaoPH"), true);
        QVERIFY(lista);
        listaNoDiaDaDemo(
            lista, primario.valor(QStringLiteral("select max(data_abate)::text from zunda_pec.registro_abate"
                                                 " where id_linha_producao = 1")));
        auto* camaras = lista->findChild<QTableView*>(QStringLiteral("cxGrid1DBBandedTableView1"));
        QVERIFY(camaras);
        QTRY_VERIFY(camaras->model()->rowCount() > 0);
        camaras->setFocus();
        camaras->selectRow(0);
        auto* proxy = qobject_cast<QAbstractProxyModel*>(camaras->model());
        QVERIFY(proxy);
        for (int c = 0; c < proxy->sourceModel()->columnCount(); ++c)
            if (proxy->sourceModel()
                    ->headerData(c, Qt::Horizontal)
                    .toString()
                    .compare(QLatin1String("ID_HISTORICO_ABERTURA_CAMARA"), Qt::CaseInsensitive) == 0)
                historico = proxy->sourceModel()
                                ->index(proxy->mapToSource(camaras->model()->index(0, 0)).row(), c)
                                .data(Qt::EditRole)
                                .toString();
        QVERIFY(!historico.isEmpty());

        Modais modais(QMessageBox::Yes,
                      {QStringLiteral("F_DigitacaoPHDetalhe"), QStringLiteral("F_DigitacaoPH")});
        Meia a, b, c, d;
        std::unique_ptr<Conexao> novo;
        qint64 ms = -1;
        QStringList naTroca; // what the operator was told from the stop until the work after it was done
        bool abriu = false;
        quandoModal(QStringLiteral("F_DigitacaoPHDetalhe"), [&](QWidget* tela) {
            abriu = true;
            const auto sair = qScopeGuard([&] {
                // After a failure nothing more is stored: the screen closes without saving.
                if (QTest::currentTestFailed())
                    modais.setResposta(QMessageBox::No);
                if (auto* botao = tela->findChild<QAbstractButton*>(QStringLiteral("B_Sair")))
                    botao->click();
            });
            tela->findChild<QCheckBox*>(QStringLiteral("chkPesagemAuto"))->setChecked(true);
            a = item(primario, 3);
            b = item(primario, 4);
            c = item(primario, 5);
            d = item(primario, 6);
            QVERIFY(a.id > 0 && b.id > 0 && c.id > 0 && d.id > 0);
            // "Abrir Pesagem", as the operator presses it: to the control that has the focus.
            QWidget* foco = QApplication::focusWidget();
            QTest::keyClick(foco && foco->window() == tela ? foco : tela, Qt::Key_F1);
            QTRY_COMPARE_WITH_TIMEOUT(tela->findChild<QWidget*>(QStringLiteral("ComLed3"))->toolTip(),
                                      QStringLiteral("Ativo"), kPrazo);

            // Before the stop: two readings and a weighing, each confirmed on the screen.
            lerCodigo(tela, a, modais);
            if (QTest::currentTestFailed())
                return;
            medir(primario, a, "5.80", modais);
            if (QTest::currentTestFailed())
                return;
            pesar(primario, a, modais);
            if (QTest::currentTestFailed())
                return;
            lerCodigo(tela, b, modais);
            if (QTest::currentTestFailed())
                return;
            medir(primario, b, "5.90", modais);
            if (QTest::currentTestFailed())
                return;
            lerCodigo(tela, c, modais);
            if (QTest::currentTestFailed())
                return;
            novo = std::make_unique<Conexao>(par.adminStandby());
            QVERIFY2(novo->ok(), qPrintable(novo->erro()));

            // The primary goes down at once; the next reading is already on its way from the meter while
            // the standby is being promoted.
            const qsizetype antes = modais.textos.size();
            QVERIFY2(par.pararPrimario(), qPrintable(par.erro()));
            QElapsedTimer desdeAQueda;
            desdeAQueda.start();
            par.iniciarPromocao();
            (*sim)("ph 6.01");
            QTRY_VERIFY2_WITH_TIMEOUT(doItem(*novo, QStringLiteral("valor_ph"), c) == QStringLiteral("6.01"),
                                      qPrintable(modais.textos.join(u'\n')), 60000);
            ms = desdeAQueda.elapsed();
            QVERIFY2(par.promocaoConcluida(), "the standby was promoted");
            QCOMPARE(novo->valor(QStringLiteral("select pg_is_in_recovery()::text")),
                     QStringLiteral("false"));

            // The same screen goes on: the side read before the stop is weighed, the next one read.
            pesar(*novo, c, modais);
            if (QTest::currentTestFailed())
                return;
            lerCodigo(tela, d, modais);
            if (QTest::currentTestFailed())
                return;
            medir(*novo, d, "6.11", modais);
            if (QTest::currentTestFailed())
                return;
            naTroca = modais.textos.mid(antes);
            QVERIFY(tela->isVisible());
        });
        auto* preencher = lista->findChild<QToolButton*>(QStringLiteral("B_Altera"));
        QVERIFY(preencher && preencher->isEnabled());
        preencher->click(); // returns when the collection screen has closed
        QVERIFY2(abriu, qPrintable(modais.textos.join(u'\n')));
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(!QApplication::activeModalWidget(), "the collection screen closed");

        // At most one message for the whole failover, and no error.
        QVERIFY2(naTroca.size() <= 1, qPrintable(naTroca.join(u'\n')));
        QVERIFY2(naTroca.filter(QStringLiteral("F_Erro")).isEmpty(), qPrintable(naTroca.join(u'\n')));

        // On the new primary: what was confirmed before the stop, the reading on its way at the stop and
        // the work after it, each once.
        QCOMPARE(doItem(*novo, QStringLiteral("valor_ph"), a), QStringLiteral("5.80"));
        QCOMPARE(quartos(*novo, a).section(u'|', 0, 0), QStringLiteral("3"));
        QCOMPARE(doItem(*novo, QStringLiteral("valor_ph"), b), QStringLiteral("5.90"));
        QCOMPARE(doItem(*novo, QStringLiteral("valor_ph"), c), QStringLiteral("6.01"));
        QCOMPARE(quartos(*novo, c).section(u'|', 0, 0), QStringLiteral("3"));
        QCOMPARE(doItem(*novo, QStringLiteral("valor_ph"), d), QStringLiteral("6.11"));
        // The collection moments the first reading stamped were saved when the screen closed.
        QVERIFY(!novo->valor(QStringLiteral(
                                 "select data_fim_coleta::text from zunda_pec.historico_abertura_camara"
                                 " where id_historico_abertura_camara = $1"),
                             {historico})
                     .isEmpty());

        // The time from the stop to the first reading stored on the new primary: measured, never asserted.
        qInfo("failover: %lld ms from the primary's stop to the first reading stored on the new primary;"
              " told the operator: %s",
              ms, qPrintable(naTroca.join(QStringLiteral(" | "))));
        const QString saida = qEnvironmentVariable("ZUNDA_FAILOVER_JSON");
        if (!saida.isEmpty()) {
            QFile f(saida);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QJsonDocument(QJsonObject{{QStringLiteral("failover_ms"), ms},
                                              {QStringLiteral("messages"), naTroca.size()}})
                        .toJson());
        }
        lista->close();
        lib.sair();
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TstE2EFailover t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_e2e_failover.moc"
