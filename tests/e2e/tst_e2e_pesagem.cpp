// Chilled weighing end to end, as on the plant floor: libzunda_ph loaded with QLibrary, the demo plant in
// weighing mode, the device simulator playing the bar-code reader, the pH meter and the rail scale on
// pseudo-terminals, the collection screen opened from
// the chamber history list. Checked in the database through connections of its own. The library's
// classes are hidden: its windows are found by object name, as a tester finds them.
#include <QAbstractProxyModel>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "BoundaryHelpers.h"

namespace {

using DBSyncFn = void (*)(intptr_t, intptr_t, intptr_t);
using ExDigitacaoFn = void (*)(intptr_t, intptr_t);
using LibExitFn = void (*)();

constexpr int kPrazo = 15000; // ms

class Biblioteca
{
public:
    explicit Biblioteca(const QString& caminho) : m_lib(caminho)
    {
        if (!m_lib.load())
            throw std::runtime_error(m_lib.errorString().toStdString());
        DBSync = reinterpret_cast<DBSyncFn>(m_lib.resolve("DBSync"));
        Ex_F_DigitacaoPH = reinterpret_cast<ExDigitacaoFn>(m_lib.resolve("Ex_F_DigitacaoPH"));
        m_libExit = reinterpret_cast<LibExitFn>(m_lib.resolve("LibExit"));
        if (!DBSync || !Ex_F_DigitacaoPH || !m_libExit)
            throw std::runtime_error("an entry point is missing");
    }
    ~Biblioteca()
    {
        sair();
        m_lib.unload();
    }
    void sair()
    {
        if (!m_saiu)
            m_libExit();
        m_saiu = true;
    }
    DBSyncFn DBSync = nullptr;
    ExDigitacaoFn Ex_F_DigitacaoPH = nullptr;

private:
    QLibrary m_lib;
    LibExitFn m_libExit = nullptr;
    bool m_saiu = false;
};

// Answers every modal window but the screens under test while it lives, and keeps what each said.
class Modais : public QObject
{
public:
    QStringList textos;
    Modais()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || w->objectName() == QLatin1String("F_DigitacaoPHDetalhe") ||
                w->objectName() == QLatin1String("F_DigitacaoPH") ||
                w->objectName() == QLatin1String("F_DigitacaoPHDetalheBalanca"))
                return;
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                textos << box->text();
                if (QAbstractButton* sim = box->button(QMessageBox::Yes))
                    sim->click();
                else if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                    ok->click();
                else
                    box->reject();
            } else if (auto* msg = w->findChild<QLabel*>(QStringLiteral("lblMsg"))) {
                textos << msg->text();
                w->close();
            } else if (auto* memo = w->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))) {
                textos << w->objectName() + QStringLiteral(": ") + memo->toPlainText();
                w->close();
            } else {
                textos << w->objectName();
                w->close();
            }
        });
        m_timer.start(20);
    }

private:
    QTimer m_timer;
};

void quandoModal(const QString& nome, std::function<void(QWidget*)> acao)
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->objectName() != nome)
            w = findWindow(nome, true);
        if (w && w->isVisible() && w->objectName() == nome) {
            timer->stop();
            timer->deleteLater();
            acao(w);
        }
    });
    timer->start(20);
}

// The device simulator, driven through its standard input.
class Simulador
{
public:
    bool iniciar(const QStringList& argumentos)
    {
        m_p.setProcessChannelMode(QProcess::MergedChannels);
        m_p.start(QStringLiteral(ZUNDA_DEVSIM),
                  argumentos + QStringList{QStringLiteral("--interval"), QStringLiteral("40")});
        if (!m_p.waitForStarted(5000))
            return false;
        QByteArray saida;
        QDeadlineTimer prazo(10000);
        while (!saida.contains("ready\n") && !prazo.hasExpired()) {
            m_p.waitForReadyRead(100);
            saida += m_p.readAll();
        }
        return saida.contains("ready\n");
    }
    void operator()(const QByteArray& comando) { m_p.write(comando + '\n'); }
    ~Simulador()
    {
        m_p.write("quit\n");
        if (!m_p.waitForFinished(3000))
            m_p.kill();
        m_p.waitForFinished(3000);
    }

private:
    QProcess m_p;
};

struct Meia
{
    qint64 id = 0;
    int banda = 0;
};

} // namespace

class TstE2EPesagem : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QTemporaryDir dados;
    QString estacao;
    QString historico;
    std::unique_ptr<Simulador> sim;
    Modais* m_modais = nullptr; // the messages of the screen open now

    QString valor(const QString& sql, const QStringList& params = {})
    {
        PGconn* c = tdb.connectAdmin();
        std::vector<QByteArray> v;
        std::vector<const char*> p;
        for (const QString& s : params)
            v.push_back(s.toUtf8());
        for (const QByteArray& b : v)
            p.push_back(b.constData());
        PGresult* r = PQexecParams(c, sql.toUtf8().constData(), int(p.size()), nullptr,
                                   p.empty() ? nullptr : p.data(), nullptr, nullptr, 0);
        QString out;
        if (PQresultStatus(r) != PGRES_TUPLES_OK)
            qWarning() << PQresultErrorMessage(r);
        else if (PQntuples(r) > 0 && !PQgetisnull(r, 0, 0))
            out = QString::fromUtf8(PQgetvalue(r, 0, 0));
        PQclear(r);
        PQfinish(c);
        return out;
    }

    QString doItem(const QString& coluna, const Meia& m)
    {
        return valor(QStringLiteral(
                         "select %1::text from zunda_pec.historico_abertura_camara_item"
                         " where id_historico_abertura_camara = $1 and id_registro_abate = $2 and banda = $3")
                         .arg(coluna),
                     {historico, QString::number(m.id), QString::number(m.banda)});
    }

    // Quarters in force of the side with their entry lots and slaughter-lot links: count|sum of weights.
    QString quartos(const Meia& m)
    {
        return valor(
            QStringLiteral("select count(*) || '|' || coalesce(sum(l.peso), 0) || '|' ||"
                           " count(ll.id_lote_entrada) from zunda_pcp.quarteio q"
                           " join zunda_pcp.lote_entrada l on l.id_lote_entrada = q.id_lote_entrada"
                           " left join zunda_pcp.lote_entrada_lote_abate ll"
                           "   on ll.id_lote_entrada = q.id_lote_entrada"
                           " where q.id_registro_abate = $1 and q.banda = $2 and q.data_estorno is null"),
            {QString::number(m.id), QString::number(m.banda)});
    }

    Meia item(int n)
    {
        const QString s = valor(QStringLiteral("select id_registro_abate || ':' || banda"
                                               " from zunda_pec.historico_abertura_camara_item"
                                               " where id_historico_abertura_camara = $1"
                                               " order by id_registro_abate, banda offset $2 limit 1"),
                                {historico, QString::number(n)});
        return {s.section(u':', 0, 0).toLongLong(), s.section(u':', 1, 1).toInt()};
    }

    static QByteArray ler(const Meia& m)
    {
        return "reader " + QByteArray::number(m.id) + ' ' + QByteArray::number(m.banda) + " 2";
    }

    // "Preencher Planilha" on the chosen history; naTela runs inside the collection screen's modal loop,
    // which is then closed with "Sair" (its question to save answered Yes).
    void preencher(QWidget* lista, const std::function<void(QWidget*)>& naTela, QStringList* textos)
    {
        Modais modais;
        m_modais = &modais;
        bool abriu = false;
        quandoModal(QStringLiteral("F_DigitacaoPHDetalhe"), [&](QWidget* tela) {
            abriu = true;
            naTela(tela);
            if (auto* sair = tela->findChild<QAbstractButton*>(QStringLiteral("B_Sair")))
                sair->click();
        });
        auto* botao = lista->findChild<QToolButton*>(QStringLiteral("B_Altera"));
        QVERIFY(botao && botao->isEnabled());
        botao->click();
        *textos = modais.textos;
        m_modais = nullptr;
        QVERIFY2(abriu, qPrintable(modais.textos.join(u'\n')));
    }

    // The weighing of one side over the serial scale: bar code from the reader, carcass hung, swinging,
    // settling: the automatic confirmation stores it.
    // Gross weight (kg, 3 decimals) of a side whose chilled weight is its slaughter weight less the shrink
    // (%), on a hook of about 3 kg.
    QByteArray bruto(const Meia& m, double quebra)
    {
        const double abate =
            valor(QStringLiteral("select case $2 when '1' then c.peso1 else c.peso2 end::text"
                                 " from zunda_pec.registro_abate r join zunda_pec.carcaca_pesagem c"
                                 " using (id_carcaca_pesagem) where r.id_registro_abate = $1"),
                  {QString::number(m.id), QString::number(m.banda)})
                .toDouble();
        return QByteArray::number(abate * (1 - quebra / 100) + 3.0, 'f', 3);
    }

    void pesar(QWidget* tela, Simulador& balanca, const Meia& m, const QByteArray& peso, bool marcada = false)
    {
        auto* mensagem = tela->findChild<QLabel*>(QStringLiteral("lblMensagem"));
        auto* lampada = tela->findChild<QWidget*>(QStringLiteral("ComLed3"));
        QTRY_COMPARE_WITH_TIMEOUT(lampada->toolTip(), QStringLiteral("Ativo"), kPrazo);
        (*sim)(ler(m));
        QTRY_VERIFY2_WITH_TIMEOUT(mensagem->text() == QStringLiteral("Aguardando Pesagem Carcaça..."),
                                  qPrintable(m_modais->textos.join(u'\n')), kPrazo);
        balanca("hang " + peso);
        QTRY_VERIFY2_WITH_TIMEOUT(doItem(QStringLiteral("peso_bruto"), m) == QString::fromLatin1(peso),
                                  qPrintable(m_modais->textos.join(u'\n')), kPrazo);
        // The shrink against the slaughter weight, marked when it is outside the company's band.
        if (!marcada) {
            QTRY_COMPARE_WITH_TIMEOUT(mensagem->text(), QStringLiteral("Aguardando Leitura da Carcaça..."),
                                      kPrazo);
            return;
        }
        const QString quebra =
            valor(QStringLiteral("select to_char(round((1 - i.peso_liquido / case i.banda when 1 then c.peso1"
                                 " else c.peso2 end) * 100, 2), 'FM990.00') from"
                                 " zunda_pec.historico_abertura_camara_item i join zunda_pec.registro_abate r"
                                 " using (id_registro_abate) join zunda_pec.carcaca_pesagem c using"
                                 " (id_carcaca_pesagem) where i.id_historico_abertura_camara = $1"
                                 " and i.id_registro_abate = $2 and i.banda = $3"),
                  {historico, QString::number(m.id), QString::number(m.banda)})
                .replace(u'.', u',');
        QTRY_COMPARE_WITH_TIMEOUT(
            mensagem->text(),
            QStringLiteral("Quebra %1 % fora da faixa (0,50 % a 4,00 %)!  Aguardando Leitura"
                           " da Carcaça...")
                .arg(quebra),
            kPrazo);
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE(tdb);
        QVERIFY(dados.isValid());
        estacao = TestDatabase::credential(QStringLiteral("ZUNDA_WORKSTATION"));
        qputenv("ClientName", estacao.toUtf8());
        qputenv("ZUNDA_DATA", dados.path().toUtf8());
        // The workstation's work folder (where the scale choice is remembered) inside this test's folder.
        qputenv("TMPDIR", dados.path().toUtf8());
        qputenv("XDG_CACHE_HOME", dados.filePath(QStringLiteral("cache")).toUtf8());
        tdb.exec(QStringLiteral(
            "UPDATE zunda.config_zunda SET gerar_estoque_abate = 'A', utiliza_peso_abate_quarteio = 0"));
        sim = std::make_unique<Simulador>();
        QVERIFY(sim->iniciar({QStringLiteral("--dir"), dados.filePath(QStringLiteral("tty")),
                              QStringLiteral("--write-port-map")}));
    }

    void pesagemResfriada()
    {
        OperatorConnection conn(tdb);
        const QString operador = TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR"));
        conn.writeSessionRows({{QStringLiteral("SERVER NAME"), QStringLiteral("teste")},
                               {QStringLiteral("USER NAME"), operador},
                               {QStringLiteral("LANGUAGE"), QStringLiteral("1")},
                               {QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1")}});
        Biblioteca lib(QStringLiteral(ZUNDA_PH_LIBRARY));
        lib.DBSync(0, conn.handle(), 0);
        lib.Ex_F_DigitacaoPH(0, 0);
        QPointer<QWidget> lista = findWindow(QStringLiteral("F_DigitacaoPH"), true);
        QVERIFY(lista);
        auto* camaras = lista->findChild<QTableView*>(QStringLiteral("cxGrid1DBBandedTableView1"));
        QVERIFY(camaras);
        QTRY_VERIFY(camaras->model()->rowCount() > 0);
        camaras->setFocus();
        camaras->selectRow(0);
        auto* proxy = qobject_cast<QAbstractProxyModel*>(camaras->model());
        QVERIFY(proxy);
        QAbstractItemModel* fonte = proxy->sourceModel();
        for (int c = 0; c < fonte->columnCount(); ++c)
            if (fonte->headerData(c, Qt::Horizontal)
                    .toString()
                    .compare(QLatin1String("ID_HISTORICO_ABERTURA_CAMARA"), Qt::CaseInsensitive) == 0)
                historico = fonte->index(proxy->mapToSource(camaras->model()->index(0, 0)).row(), c)
                                .data(Qt::EditRole)
                                .toString();
        QVERIFY(!historico.isEmpty());

        // The screen generates the history's items when it opens.
        Meia a, b;
        QStringList textos;
        preencher(
            lista,
            [&](QWidget* tela) {
                auto* abrir = tela->findChild<QToolButton*>(QStringLiteral("btnAbrirPesagem"));
                auto* ordem = tela->findChild<QLabel*>(QStringLiteral("txtOrdemProducao"));
                auto* automatica = tela->findChild<QCheckBox*>(QStringLiteral("chkPesagemAuto"));
                auto* liquido = tela->findChild<QLabel*>(QStringLiteral("txtPesoLiquido"));
                QVERIFY(abrir && ordem && automatica && liquido);
                QCOMPARE(abrir->text(), QStringLiteral("F1-&Abrir Pesagem"));
                a = item(3);
                b = item(4);
                QVERIFY(a.id > 0 && b.id > 0);
                QCOMPARE(ordem->text(), QStringLiteral("1"));
                // Closed weighing: a bar code is refused.
                (*sim)(ler(a));
                QTest::qWait(500);
                // F1 opens it; the first carcass needs no empty scale first.
                QTest::keyClick(tela, Qt::Key_F1);
                QCOMPARE(abrir->text(), QStringLiteral("F1-E&ncerrar Pesagem"));
                automatica->setChecked(true);
                const QByteArray pesoA = bruto(a, 2.0);
                pesar(tela, *sim, a, pesoA);
                if (QTest::currentTestFailed())
                    return;
                const double tara = doItem(QStringLiteral("tara"), a).toDouble();
                QVERIFY(tara > 0);
                const double liquidoA = QByteArray(pesoA).toDouble() - tara;
                QCOMPARE(doItem(QStringLiteral("peso_liquido"), a), QString::number(liquidoA, 'f', 3));
                QCOMPARE(doItem(QStringLiteral("usuario_pesagem"), a), operador);
                QCOMPARE(doItem(QStringLiteral("tipo_pesagem"), a), QStringLiteral("B"));
                QCOMPARE(doItem(QStringLiteral("id_tabela_pcp_tendal"), a), QStringLiteral("1"));
                QCOMPARE(quartos(a), QStringLiteral("3|%1|3").arg(QString::number(liquidoA, 'f', 3)));

                // The same side again: refused.
                (*sim)(ler(a));
                QTest::qWait(500);
                QCOMPARE(quartos(a).section(u'|', 0, 0), QStringLiteral("3"));

                // The next side while the first still hangs: no confirmation until the scale is empty.
                (*sim)(ler(b));
                QTest::qWait(800);
                QCOMPARE(doItem(QStringLiteral("peso_liquido"), b), QStringLiteral("0.000"));
                (*sim)("off");
                QTest::qWait(600);
                QCOMPARE(doItem(QStringLiteral("peso_liquido"), b), QStringLiteral("0.000"));
                // A chilled weight far below the slaughter weight: stored, and marked on the message line.
                const QByteArray pesoB = bruto(b, 10.0);
                pesar(tela, *sim, b, pesoB, true);
                if (QTest::currentTestFailed())
                    return;
                QCOMPARE(quartos(b).section(u'|', 0, 0), QStringLiteral("3"));
            },
            &textos);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(textos.filter(QStringLiteral("É Necessário Abrir a Pesagem!")).size() == 1,
                 qPrintable(textos.join(u'\n')));
        QVERIFY2(textos.filter(QStringLiteral("Carcaça já Pesada!")).size() == 1,
                 qPrintable(textos.join(u'\n')));
        lista->close();
        lib.sair();
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TstE2EPesagem t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_e2e_pesagem.moc"
