// A whole shift on one chamber with two workstations, as on the plant floor: two processes (this program
// started again with --estacao), each with libzunda_ph loaded as the host loads it on its own operator
// session, its own workstation files and its own device simulator (bar-code reader, pH meter and rail
// scale on pseudo-terminals), both on the same chamber history. Readings from the meter and typed, a
// reading while the connection is lost, weighings (one refused by the database while the chamber history
// is being edited), a reversal and the weighing again of that side, a write-off after a supervisor's
// password, anomalies added and removed, a second copy of a hock label and the filled sheet as a PDF.
// The workstations work at the same time and each sees the other's rows once it reads the chamber again.
// At the end the database holds exactly the rows the shift made, and each workstation's grid, shrink
// summary and quality panel are those of the same screen opened afresh.
//
// The test drives each workstation through one line a command on its standard input; the workstation
// answers each with one line "@@ <json>". The library's classes are hidden: windows are found by object
// name, as a tester finds them.
#include <QAbstractProxyModel>
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "BibliotecaCarregada.h"
#include "BoundaryHelpers.h"
#include "EstacaoDeTeste.h"
#include "MeiaCarcaca.h"
#include "Modais.h"
#include "SegundaVia.h"
#include "SimuladorDispositivos.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kPrazo = 20000; // ms

// "id:banda,id:banda" <-> sides.
QString lista(const QList<Meia>& ms)
{
    QStringList s;
    for (const Meia& m : ms)
        s << QStringLiteral("%1:%2").arg(m.id).arg(m.banda);
    return s.join(u',');
}

QList<Meia> deLista(const QString& texto)
{
    QList<Meia> r;
    for (const QString& p : texto.split(u',', Qt::SkipEmptyParts))
        r << Meia{p.section(u':', 0, 0).toLongLong(), p.section(u':', 1, 1).toInt()};
    return r;
}

} // namespace

// ---- the workstation ----------------------------------------------------------------------------------

// One workstation of the shift: the host's session, the loaded library, the chamber history list and the
// collection screen, driven by the commands read from standard input.
class Estacao : public QObject
{
public:
    Estacao()
    {
        connect(&m_notificador, &QSocketNotifier::activated, this, [this] { lerEntrada(); });
    }
    ~Estacao() override
    {
        m_modais.reset();
        if (m_lib) {
            if (m_lista)
                m_lista->close();
            m_lib->sair();
            m_lib.reset();
        }
        if (m_conn)
            PQfinish(m_conn);
    }

    int executar()
    {
        m_modais = std::make_unique<Modais>(
            QMessageBox::Yes,
            QStringList{QStringLiteral("F_DigitacaoPHDetalhe"), QStringLiteral("F_DigitacaoPH"),
                        QStringLiteral("F_DigitacaoPHDetalheEstorno"),
                        QStringLiteral("F_DigitacaoPHDetalheBaixaManual"), QStringLiteral("F_VerificaSenha"),
                        QStringLiteral("F_PesquisaMultiplaSelecao"), QStringLiteral("F_MensagemEtiqueta"),
                        QStringLiteral("F_DigitacaoPHPlanilhaPreenchida"), QStringLiteral("F_Preview")});
        for (;;) {
            const QStringList c = proximo();
            if (c.isEmpty() || c[0] == QLatin1String("sair")) {
                responder({{QStringLiteral("ok"), true}});
                return 0;
            }
            try {
                if (c[0] == QLatin1String("abrir"))
                    abrir(c.value(1), c.value(2));
                else if (c[0] == QLatin1String("planilha"))
                    planilha(c.value(1));
                else
                    responder(
                        {{QStringLiteral("erro"), QStringLiteral("no screen open for ") + c.join(u' ')}});
            } catch (const std::exception& e) {
                responder({{QStringLiteral("erro"), QString::fromUtf8(e.what())}});
            }
        }
    }

private:
    // ---- the command channel ----

    void lerEntrada()
    {
        char b[4096];
        const ssize_t n = ::read(0, b, sizeof b);
        if (n <= 0) {
            m_fim = true;
            m_notificador.setEnabled(false);
            return;
        }
        m_buffer.append(b, n);
        for (qsizetype i; (i = m_buffer.indexOf('\n')) >= 0; m_buffer.remove(0, i + 1))
            m_linhas << QString::fromUtf8(m_buffer.left(i)).trimmed();
    }

    // The next command, split at blanks (the text after a "|" is one argument); the screen and the
    // devices go on meanwhile.
    QStringList proximo()
    {
        while (m_linhas.isEmpty() && !m_fim) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (m_linhas.isEmpty())
            return {};
        const QString l = m_linhas.takeFirst();
        QStringList r = l.section(u'|', 0, 0).split(u' ', Qt::SkipEmptyParts);
        if (l.contains(u'|'))
            r << l.section(u'|', 1);
        return r;
    }

    static void responder(const QJsonObject& o)
    {
        const QByteArray j = QJsonDocument(o).toJson(QJsonDocument::Compact);
        std::fwrite("@@ ", 1, 3, stdout);
        std::fwrite(j.constData(), 1, size_t(j.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }

    static bool esperar(const std::function<bool()>& condicao, int ms = kPrazo)
    {
        return QTest::qWaitFor(condicao, ms);
    }

    QJsonArray textos() const { return QJsonArray::fromStringList(m_modais->textos); }

    // ---- the list and the screen ----

    void abrir(const QString& dia, const QString& historico)
    {
        if (!m_lib) {
            m_conn = PQconnectdb(qgetenv("ZUNDA_TURNO_CONNINFO").constData());
            if (PQstatus(m_conn) != CONNECTION_OK)
                throw std::runtime_error(std::string("operator login failed: ") + PQerrorMessage(m_conn));
            int n = 0;
            for (const auto& [nome, valor] : sessaoDoOperador())
                PQclear(execParams(
                    m_conn,
                    QStringLiteral("INSERT INTO zunda.zunda_session (name, c_value, n_value) VALUES"
                                   " ($1, $2, $3)"),
                    {QStringLiteral("*BDE*") + nome, valor, QString::number(++n)}));
            m_lib = std::make_unique<Biblioteca>(QStringLiteral(ZUNDA_PH_LIBRARY));
            m_lib->DBSync(0, reinterpret_cast<intptr_t>(m_conn), 0);
            m_lib->Ex_F_DigitacaoPH(0, 0);
            m_lista = findWindow(QStringLiteral("F_DigitacaoPH"), true);
            if (!m_lista)
                throw std::runtime_error("the chamber history list did not open");
            listaNoDiaDaDemo(m_lista, dia);
        }
        m_historico = historico;
        preencher();
    }

    // The chosen history's row in the list (the first one when none is chosen yet).
    void escolherHistorico()
    {
        Grade camaras{m_lista->findChild<QTableView*>(QStringLiteral("cxGrid1DBBandedTableView1"))};
        if (!camaras.view || !esperar([&] { return camaras.linhas() > 0; }))
            throw std::runtime_error("the list shows no chamber history");
        const int colId = camaras.colunaFonte(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"));
        int linha = 0;
        for (int r = 0; !m_historico.isEmpty() && r < camaras.linhas(); ++r)
            if (camaras.valorFonte(r, colId).toString() == m_historico)
                linha = r;
        m_historico = camaras.valorFonte(linha, colId).toString();
        camaras.view->setFocus();
        camaras.view->selectRow(linha);
        if (!esperar([&] { return camaras.atual() == linha; }, 5000))
            throw std::runtime_error("the chamber history could not be chosen");
    }

    // "Preencher Planilha" on the chosen history: the commands run inside the screen's loop until one
    // closes it; "recarregar" opens it again at once.
    void preencher()
    {
        escolherHistorico();
        bool abriu = false;
        bool reabrir = false;
        quandoModal(QStringLiteral("F_DigitacaoPHDetalhe"), [&](QWidget* tela) {
            abriu = true;
            m_tela = tela;
            if (m_estadoAntes.isEmpty()) {
                responder({{QStringLiteral("historico"), m_historico},
                           {QStringLiteral("pid"), PQbackendPID(m_conn)}});
            } else {
                // Opened afresh: what it shows now, and what the screen showed before it was closed.
                responder({{QStringLiteral("antes"), m_estadoAntes}, {QStringLiteral("depois"), estado()}});
                m_estadoAntes = {};
            }
            reabrir = naTela(tela);
        });
        auto* botao = m_lista->findChild<QToolButton*>(QStringLiteral("B_Altera"));
        if (!botao || !botao->isEnabled())
            throw std::runtime_error("\"Preencher Planilha\" is not available");
        botao->click();
        m_tela = nullptr;
        if (!abriu)
            throw std::runtime_error(
                ("the collection screen did not open: " + m_modais->textos.join(u'\n')).toStdString());
        if (reabrir) {
            preencher();
            return;
        }
        // Every message the workstation showed since it started.
        responder(
            {{QStringLiteral("fechada"), true},
             {QStringLiteral("textos"), QJsonArray::fromStringList(m_textosAnteriores + m_modais->textos)}});
    }

    // Runs the commands on the open screen; true when the screen is to be opened again.
    bool naTela(QWidget* tela)
    {
        for (;;) {
            const QStringList c = proximo();
            if (c.isEmpty())
                return false;
            if (c[0] == QLatin1String("fechar") || c[0] == QLatin1String("recarregar")) {
                const bool recarregar = c[0] == QLatin1String("recarregar");
                if (recarregar)
                    m_estadoAntes = estado();
                tela->findChild<QAbstractButton*>(QStringLiteral("B_Sair"))->click();
                if (esperar([&] { return !tela->isVisible(); }, 5000))
                    return recarregar;
                m_estadoAntes = {};
                responder({{QStringLiteral("erro"), QStringLiteral("the screen stayed open")},
                           {QStringLiteral("textos"), textos()}});
                continue;
            }
            QJsonObject r;
            try {
                r = comando(tela, c);
            } catch (const std::exception& e) {
                r = {{QStringLiteral("erro"), QString::fromUtf8(e.what())}};
            }
            r.insert(QStringLiteral("textos"), textos());
            responder(r);
        }
    }

    // ---- what the operator does on the screen ----

    QJsonObject comando(QWidget* tela, const QStringList& c)
    {
        const QString& n = c[0];
        if (n == QLatin1String("estado"))
            return estado();
        if (n == QLatin1String("limpar")) {
            m_textosAnteriores << m_modais->textos;
            m_modais->textos.clear();
            return {};
        }
        if (n == QLatin1String("tecla")) {
            static const QHash<QString, Qt::Key> teclas{{QStringLiteral("F1"), Qt::Key_F1},
                                                        {QStringLiteral("F2"), Qt::Key_F2},
                                                        {QStringLiteral("F3"), Qt::Key_F3},
                                                        {QStringLiteral("F5"), Qt::Key_F5}};
            QWidget* alvo = QApplication::focusWidget();
            QTest::keyClick(alvo && alvo->window() == tela ? alvo : tela, teclas.value(c.value(1)));
            return {};
        }
        if (n == QLatin1String("automatica")) {
            tela->findChild<QCheckBox*>(QStringLiteral("chkPesagemAuto"))->setChecked(c.value(1) == "1");
            return {};
        }
        if (n == QLatin1String("esperarMensagem")) {
            // The message line shows that text (the line is one argument after "|").
            auto* l = tela->findChild<QLabel*>(QStringLiteral("lblMensagem"));
            if (!esperar([&] { return l->text() == c.value(1); }))
                return {
                    {QStringLiteral("erro"),
                     QStringLiteral("message line: '%1', weighing button: %2, current row: %3")
                         .arg(l->text(),
                              tela->findChild<QAbstractButton*>(QStringLiteral("btnAbrirPesagem"))->text())
                         .arg(grade(tela)->currentIndex().row())}};
            return {};
        }
        if (n == QLatin1String("esperarVisor")) {
            // The scale's gross weight shown.
            auto* l = tela->findChild<QLabel*>(QStringLiteral("txtPesoBruto"));
            if (!esperar([&] { return l->text() == c.value(1); }))
                return {{QStringLiteral("erro"), QStringLiteral("gross weight shown: ") + l->text()}};
            return {};
        }
        if (n == QLatin1String("esperarLeitor")) {
            auto* lampada = tela->findChild<QWidget*>(QStringLiteral("ComLed3"));
            if (!esperar([&] { return lampada->toolTip() == QLatin1String("Ativo"); }))
                return {{QStringLiteral("erro"), QStringLiteral("the reader's port is not open")}};
            return {};
        }
        if (n == QLatin1String("inspetor"))
            return inspetor(tela, c.value(1));
        if (n == QLatin1String("digitarPH"))
            return digitarPH(tela, deLista(c.value(1)).value(0), c.value(2));
        if (n == QLatin1String("estorno"))
            return estorno(tela, deLista(c.value(1)).value(0));
        if (n == QLatin1String("baixa"))
            return baixa(tela, deLista(c.value(1)), c.value(2).toDouble(), c.value(3));
        if (n == QLatin1String("anomalias"))
            return anomalias(tela, deLista(c.value(1)));
        if (n == QLatin1String("excluirAnomalia"))
            return excluirAnomalia(tela, deLista(c.value(1)));
        if (n == QLatin1String("segundaVia"))
            return segundaVia(tela, deLista(c.value(1)));
        return {{QStringLiteral("erro"), QStringLiteral("unknown command ") + n}};
    }

    static QTableView* grade(QWidget* tela)
    {
        return tela->findChild<QTableView*>(QStringLiteral("cxGrid1DBTableView1"));
    }

    // The grid row of a half carcass.
    static int linhaDe(QWidget* tela, const Meia& m)
    {
        const int r = Grade{grade(tela)}.linhaDe(m);
        if (r < 0)
            throw std::runtime_error(QStringLiteral("no row of %1:%2").arg(m.id).arg(m.banda).toStdString());
        return r;
    }
    // The grid column that shows that field.
    static int colunaGrade(QTableView* g, const QString& campo)
    {
        const int c = Grade{g}.coluna(campo);
        if (c < 0)
            throw std::runtime_error(("the grid has no column " + campo).toStdString());
        return c;
    }

    // Ticks the rows of these sides (the "..." column) and puts the focus on the first.
    static void marcar(QWidget* tela, const QList<Meia>& lados)
    {
        QTableView* g = grade(tela);
        for (const Meia& m : lados)
            if (!g->model()->setData(g->model()->index(linhaDe(tela, m), 0), 1, Qt::EditRole))
                throw std::runtime_error("a row could not be ticked");
        if (!lados.isEmpty())
            g->setCurrentIndex(g->model()->index(linhaDe(tela, lados.first()), 3));
    }
    static void desmarcar(QWidget* tela)
    {
        tela->findChild<QAbstractButton*>(QStringLiteral("btnDesmarcarTodos"))->click();
    }

    static void focar(QWidget* tela, QWidget* w)
    {
        tela->activateWindow();
        (void)QTest::qWaitForWindowActive(tela);
        w->setFocus();
        if (!esperar([&] { return QApplication::focusWidget() == w; }, 5000))
            throw std::runtime_error(("no focus on " + w->objectName()).toStdString());
    }

    QJsonObject inspetor(QWidget* tela, const QString& codigo)
    {
        auto* edit = tela->findChild<QLineEdit*>(QStringLiteral("DBEdit2"));
        focar(tela, edit);
        edit->selectAll();
        QTest::keyClicks(edit, codigo);
        QTest::keyClick(edit, Qt::Key_Tab); // leaving the edit puts the inspector in the row
        return {};
    }

    // The pH typed into the row's pH cell, Enter to store it.
    QJsonObject digitarPH(QWidget* tela, const Meia& m, const QString& texto)
    {
        QTableView* g = grade(tela);
        focar(tela, g);
        g->setCurrentIndex(g->model()->index(linhaDe(tela, m), colunaGrade(g, QStringLiteral("VALOR_PH"))));
        for (QChar ch : texto)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        return {};
    }

    // F2 and, in the reversal dialog, the label typed by hand, looked up and reversed.
    QJsonObject estorno(QWidget* tela, const Meia& m)
    {
        bool abriu = false, habilitado = false;
        quandoModal(QStringLiteral("F_DigitacaoPHDetalheEstorno"), [&](QWidget* d) {
            QTimer::singleShot(300, d, [&, d] {
                abriu = true;
                d->findChild<QRadioButton*>(QStringLiteral("rdbEntradaManual"))->click();
                d->findChild<QRadioButton*>(QStringLiteral("rdbEtiqueta"))->click();
                d->findChild<QLineEdit*>(QStringLiteral("edtEtiqueta"))->setText(codigoDeBarras(m));
                d->findChild<QAbstractButton*>(QStringLiteral("btnPesquisar"))->click();
                auto* ok = d->findChild<QAbstractButton*>(QStringLiteral("SpeedButton2"));
                habilitado = ok->isEnabled();
                if (habilitado)
                    ok->click();
                if (d->isVisible())
                    d->findChild<QAbstractButton*>(QStringLiteral("SpeedButton1"))->click();
            });
        });
        tela->findChild<QAbstractButton*>(QStringLiteral("btnEstorno"))->click(); // F2
        return {{QStringLiteral("abriu"), abriu}, {QStringLiteral("encontrada"), habilitado}};
    }

    // The ticked sides written off after the supervisor's password.
    QJsonObject baixa(QWidget* tela, const QList<Meia>& lados, double quebra, const QString& justificativa)
    {
        marcar(tela, lados);
        bool senha = false, abriu = false;
        quandoModal(QStringLiteral("F_VerificaSenha"), [&](QWidget* s) {
            senha = true;
            s->findChild<QLineEdit*>(QStringLiteral("Usuario"))->setText(QStringLiteral("SUPERVISOR"));
            s->findChild<QLineEdit*>(QStringLiteral("Senha"))
                ->setText(TestDatabase::credential(QStringLiteral("ZUNDA_SUPERVISOR_PASSWORD")));
            s->findChild<QAbstractButton*>(QStringLiteral("SpeedButton2"))->click();
        });
        quandoModal(QStringLiteral("F_DigitacaoPHDetalheBaixaManual"), [&](QWidget* d) {
            QTimer::singleShot(300, d, [&, d] {
                abriu = true;
                d->findChild<QWidget*>(QStringLiteral("edtPercQuebra"))->setProperty("Value", quebra);
                d->findChild<QPlainTextEdit*>(QStringLiteral("edtJustificativa"))
                    ->setPlainText(justificativa);
                d->findChild<QAbstractButton*>(QStringLiteral("btnConfirmar"))->click();
                if (d->isVisible())
                    d->close();
            });
        });
        tela->findChild<QAbstractButton*>(QStringLiteral("btnBaixarCarcaca"))->click();
        desmarcar(tela);
        return {{QStringLiteral("senha"), senha}, {QStringLiteral("abriu"), abriu}};
    }

    // Every motive of the control point "Câmara" added to the ticked sides.
    QJsonObject anomalias(QWidget* tela, const QList<Meia>& lados)
    {
        marcar(tela, lados);
        bool abriu = false;
        quandoModal(QStringLiteral("F_PesquisaMultiplaSelecao"), [&](QWidget* p) {
            QTimer::singleShot(300, p, [&, p] {
                abriu = true;
                p->findChild<QAbstractButton*>(QStringLiteral("btnMarcarTodos"))->click();
                p->findChild<QAbstractButton*>(QStringLiteral("B_OK"))->click();
            });
        });
        tela->findChild<QAbstractButton*>(QStringLiteral("btnAdicionaAnomalia"))->click();
        return {{QStringLiteral("abriu"), abriu}};
    }

    // The first anomaly of the focused side removed from every ticked side; the ticks go afterwards.
    QJsonObject excluirAnomalia(QWidget* tela, const QList<Meia>& lados)
    {
        marcar(tela, lados);
        auto* g = tela->findChild<QTableView*>(QStringLiteral("grdAnomalias"));
        if (!esperar([&] { return g->model()->rowCount() > 0; }))
            return {{QStringLiteral("erro"), QStringLiteral("the focused side lists no anomaly")}};
        g->setCurrentIndex(g->model()->index(0, 0));
        const QString motivo = g->model()->index(0, 1).data().toString();
        tela->findChild<QAbstractButton*>(QStringLiteral("btnExcluiAnomalia"))->click();
        desmarcar(tela);
        return {{QStringLiteral("motivo"), motivo}};
    }

    // F3 for the ticked sides: the operator's own password, the printer port LPT1.
    QJsonObject segundaVia(QWidget* tela, const QList<Meia>& lados)
    {
        marcar(tela, lados);
        bool senha = false, porta = false;
        quandoModal(QStringLiteral("F_VerificaSenha"), [&](QWidget* s) {
            senha = true;
            s->findChild<QLineEdit*>(QStringLiteral("Usuario"))
                ->setText(TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR")));
            s->findChild<QLineEdit*>(QStringLiteral("Senha"))
                ->setText(TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR_PASSWORD")));
            s->findChild<QAbstractButton*>(QStringLiteral("SpeedButton2"))->click();
        });
        quandoModal(QStringLiteral("F_MensagemEtiqueta"), [&](QWidget* j) {
            QTimer::singleShot(300, j, [&, j] {
                porta = true;
                j->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentText(QStringLiteral("LPT1"));
                j->findChild<QAbstractButton*>(QStringLiteral("SpeedButton1"))->click();
            });
        });
        tela->findChild<QAbstractButton*>(QStringLiteral("btnSegundaVia"))->click(); // F3
        desmarcar(tela);
        return {{QStringLiteral("senha"), senha}, {QStringLiteral("porta"), porta}};
    }

    // ---- what the screen shows ----

    // The grid (every field of every row but the screen-only tick, and each shown cell's text and
    // colour), the shrink summary and the quality panel (its figures and histogram; not the elapsed times,
    // which follow the clock).
    QJsonObject estado() const
    {
        QJsonObject o;
        QWidget* tela = m_tela;
        if (!tela)
            return o;
        // The quality panel is drawn just after the rows change: once it is drawn.
        esperar(
            [&] {
                for (const QTimer* t : tela->findChildren<QTimer*>())
                    if (t->isSingleShot() && t->isActive() &&
                        t->objectName() != QLatin1String("esperaPesagem"))
                        return false;
                return true;
            },
            5000);
        QTableView* g = grade(tela);
        QAbstractProxyModel* p = Grade{g}.proxy();
        QAbstractItemModel* f = p->sourceModel();
        QJsonArray campos;
        QList<int> colunas;
        for (int c = 0; c < f->columnCount(); ++c) {
            const QString nome = f->headerData(c, Qt::Horizontal).toString();
            if (nome.compare(QLatin1String("SELECIONADO"), Qt::CaseInsensitive) == 0)
                continue;
            campos << nome;
            colunas << c;
        }
        QJsonArray linhas;
        for (int r = 0; r < p->rowCount(); ++r) {
            QJsonArray l;
            const int fr = p->mapToSource(p->index(r, 0)).row();
            for (int c : colunas)
                l << f->index(fr, c).data(Qt::EditRole).toString();
            for (int c = 1; c < p->columnCount(); ++c) {
                if (g->isColumnHidden(c))
                    continue;
                const QModelIndex i = p->index(r, c);
                const QVariant fundo = i.data(Qt::BackgroundRole);
                l << i.data(Qt::DisplayRole).toString() + QStringLiteral(" | ") +
                         (fundo.canConvert<QBrush>() ? fundo.value<QBrush>().color().name() : QString());
            }
            linhas << l;
        }
        o.insert(QStringLiteral("campos"), campos);
        o.insert(QStringLiteral("grade"), linhas);
        o.insert(QStringLiteral("rodape"),
                 tela->findChild<QLabel*>(QStringLiteral("lblQuebraRodape"))->text());
        QJsonObject painel;
        for (const char* nome : {"lblLidas", "lblPesadas", "lblMediaPH", "lblForaLimite", "lblClassesPH",
                                 "lblLimitesPH", "lblQuebraQualidade"})
            if (auto* l = tela->findChild<QLabel*>(QString::fromLatin1(nome)))
                painel.insert(QString::fromLatin1(nome),
                              l->isHidden() ? QStringLiteral("<hidden>") : l->text());
        QJsonArray barras;
        if (auto* v = tela->findChild<QChartView*>(QStringLiteral("chtHistogramaPH")))
            for (QAbstractSeries* s : v->chart()->series())
                if (auto* b = qobject_cast<QBarSeries*>(s))
                    for (QBarSet* conjunto : b->barSets())
                        for (int i = 0; i < conjunto->count(); ++i)
                            barras << conjunto->at(i);
        painel.insert(QStringLiteral("histograma"), barras);
        o.insert(QStringLiteral("painel"), painel);
        o.insert(QStringLiteral("mensagem"), tela->findChild<QLabel*>(QStringLiteral("lblMensagem"))->text());
        o.insert(QStringLiteral("pesagem"),
                 tela->findChild<QAbstractButton*>(QStringLiteral("btnAbrirPesagem"))->text());
        return o;
    }

    // ---- the list ----

    // The filled sheet of the chamber history, marked on the list, exported to that PDF file.
    void planilha(const QString& arquivo)
    {
        Grade camaras{m_lista->findChild<QTableView*>(QStringLiteral("cxGrid1DBBandedTableView1"))};
        const int colId = camaras.colunaFonte(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"));
        const int colImprimir = colunaGrade(camaras.view, QStringLiteral("IMPRIMIR"));
        for (int r = 0; r < camaras.linhas(); ++r)
            if (camaras.valorFonte(r, colId).toString() == m_historico)
                camaras.view->model()->setData(camaras.view->model()->index(r, colImprimir), Qt::Checked,
                                               Qt::CheckStateRole);
        bool abriu = false;
        m_modais->arquivo = arquivo;
        quandoModal(QStringLiteral("F_DigitacaoPHPlanilhaPreenchida"), [&](QWidget* d) {
            QTimer::singleShot(300, d, [&, d] {
                abriu = true;
                // The sheet's PDF comes from the report viewer's export, as the operator makes it.
                quandoModal(QStringLiteral("F_Preview"), [](QWidget* v) {
                    v->findChild<QAbstractButton*>(QStringLiteral("B_ExportarPDF"))->click();
                    v->close();
                });
                d->findChild<QAbstractButton*>(QStringLiteral("B_Visualiza"))->click();
                d->close();
            });
        });
        m_lista->findChild<QAbstractButton*>(QStringLiteral("B_Print"))->click();
        m_modais->arquivo.clear();
        responder({{QStringLiteral("abriu"), abriu}, {QStringLiteral("textos"), textos()}});
    }

    QSocketNotifier m_notificador{0, QSocketNotifier::Read};
    QByteArray m_buffer;
    QStringList m_linhas;
    bool m_fim = false;
    PGconn* m_conn = nullptr;
    std::unique_ptr<Biblioteca> m_lib;
    std::unique_ptr<Modais> m_modais;
    QPointer<QWidget> m_lista;
    QPointer<QWidget> m_tela;
    QString m_historico;
    QJsonObject m_estadoAntes;
    QStringList m_textosAnteriores; // messages shown before the last "limpar"
};

// ---- the test: the shift ------------------------------------------------------------------------------

// A workstation process as the test sees it: its folder, its simulator and its command channel.
class Posto
{
public:
    Posto(QString nome, QString pasta) : nome(std::move(nome)), pasta(std::move(pasta)) {}
    ~Posto()
    {
        if (m_p.state() != QProcess::NotRunning) {
            m_p.write("sair\n");
            if (!m_p.waitForFinished(10000))
                m_p.kill();
            m_p.waitForFinished(3000);
        }
    }

    // The workstation's environment: its name, its data folder (port map, sounds), its work folder
    // (workstation files).
    QProcessEnvironment ambiente(const QString& conninfo) const
    {
        QProcessEnvironment e = ambienteDaEstacao(nome, pasta, QProcessEnvironment::systemEnvironment());
        e.insert(QStringLiteral("ZUNDA_TURNO_CONNINFO"), conninfo);
        return e;
    }

    bool iniciar(const QString& conninfo, bool impressora)
    {
        QDir().mkpath(pasta);
        // The simulator writes its terminals into this workstation's port map.
        const QByteArray antes = qgetenv("ZUNDA_DATA");
        qputenv("ZUNDA_DATA", pasta.toUtf8());
        sim = std::make_unique<SimuladorDispositivos>(QStringLiteral(ZUNDA_DEVSIM));
        const bool simOk = sim->iniciar({QStringLiteral("--dir"), pasta + QStringLiteral("/tty"),
                                         QStringLiteral("--write-port-map"), QStringLiteral("--printer-tcp"),
                                         impressora ? QStringLiteral("0") : QStringLiteral("none")});
        qputenv("ZUNDA_DATA", antes);
        if (!simOk)
            return false;
        m_p.setProcessEnvironment(ambiente(conninfo));
        m_p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--estacao")});
        return m_p.waitForStarted(10000);
    }

    void enviar(const QString& comando) { m_p.write(comando.toUtf8() + '\n'); }

    // The answer to the last command sent.
    QJsonObject resposta(int prazo = 60000)
    {
        QDeadlineTimer fim(prazo);
        for (;;) {
            const qsizetype i = m_saida.indexOf('\n');
            if (i >= 0) {
                const QByteArray linha = m_saida.left(i);
                m_saida.remove(0, i + 1);
                if (linha.startsWith("@@ "))
                    return QJsonDocument::fromJson(linha.mid(3)).object();
                std::fprintf(stderr, "%s: %s\n", qPrintable(nome), linha.constData());
                continue;
            }
            if (fim.hasExpired() || m_p.state() == QProcess::NotRunning)
                return {{QStringLiteral("erro"), nome + QStringLiteral(": no answer")}};
            // The simulators' commands are written out by the event loop meanwhile.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            m_p.waitForReadyRead(20);
            m_saida += m_p.readAllStandardOutput();
        }
    }

    // Leaves the library and ends the process; its exit code (a leak found at exit makes it fail).
    int encerrar()
    {
        enviar(QStringLiteral("sair"));
        if (!m_p.waitForFinished(30000))
            return -1;
        return m_p.exitStatus() == QProcess::NormalExit ? m_p.exitCode() : -1;
    }

    QJsonObject operator()(const QString& comando, int prazo = 60000)
    {
        enviar(comando);
        return resposta(prazo);
    }

    const QString nome;
    const QString pasta;
    std::unique_ptr<SimuladorDispositivos> sim;

private:
    QProcess m_p;
    QByteArray m_saida;
};

// An answer without an error, else the test fails with it and the workstation's messages.
#define RESPOSTA(r)                                                                                          \
    do {                                                                                                     \
        const QJsonObject _r = (r);                                                                          \
        if (_r.contains(QStringLiteral("erro")))                                                             \
            QFAIL(qPrintable(_r.value(QStringLiteral("erro")).toString() + u'\n' +                           \
                             QJsonDocument(_r.value(QStringLiteral("textos")).toArray()).toJson()));         \
    } while (0)

class TstE2ETurno : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QTemporaryDir dados;
    QString dia;
    QString historico;
    std::unique_ptr<Posto> a, b;

    Meia item(int n) { return meiaDoHistorico(tdb, historico, n); }
    QByteArray bruto(const Meia& m, double quebra) { return pesoBruto(tdb, m, quebra); }
    QString doLado(const QString& coluna, const Meia& m) { return doItem(tdb, historico, coluna, m); }

    // Quarters of the side in force (| reversed).
    QString quartos(const Meia& m)
    {
        return tdb.valor(
            QStringLiteral("select count(*) filter (where data_estorno is null) || '|' ||"
                           " count(*) filter (where data_estorno is not null)"
                           " from zunda_pcp.quarteio where id_registro_abate = $1 and banda = $2"),
            {QString::number(m.id), QString::number(m.banda)});
    }

    // A side identified on a workstation with its weighing open: the scale emptied, the code read by its
    // reader, and a near-zero weight shown for it (the scale seen empty: the next carcass hung is new).
    void identificar(Posto& p, const Meia& m)
    {
        (*p.sim)("off");
        RESPOSTA(p(QStringLiteral("esperarLeitor")));
        (*p.sim)(leituraDoLeitor(m));
        RESPOSTA(p(QStringLiteral("esperarMensagem|Aguardando Pesagem Carcaça...")));
        (*p.sim)("scale 0.500 stable");
        RESPOSTA(p(QStringLiteral("esperarVisor 0.500")));
    }

    // A side weighed: identified, hung; the automatic weighing stores it.
    void pesar(Posto& p, const Meia& m, double quebra)
    {
        identificar(p, m);
        if (QTest::currentTestFailed())
            return;
        const QByteArray peso = bruto(m, quebra);
        (*p.sim)("hang " + peso);
        QTRY_COMPARE_WITH_TIMEOUT(doLado(QStringLiteral("peso_bruto"), m), QString::fromLatin1(peso), kPrazo);
        RESPOSTA(p(QStringLiteral("esperarMensagem|Aguardando Leitura da Carcaça...")));
        QCOMPARE(quartos(m).section(u'|', 0, 0), QStringLiteral("3"));
        QCOMPARE(doLado(QStringLiteral("nome_terminal"), m), p.nome);
    }

    // A pH from the workstation's meter on a side identified by its reader.
    void medir(Posto& p, const Meia& m, const QByteArray& ph)
    {
        identificar(p, m);
        if (!QTest::currentTestFailed())
            (*p.sim)("ph " + ph);
    }

    // The first thing two screens show differently (summary, panel, fields, a row's field or shown cell);
    // empty when they show the same.
    static QString diferenca(const QJsonObject& x, const QJsonObject& y)
    {
        for (const char* chave : {"rodape", "painel", "campos"})
            if (x.value(QLatin1String(chave)) != y.value(QLatin1String(chave)))
                return QStringLiteral("%1: %2 vs %3")
                    .arg(QLatin1String(chave),
                         QString::fromUtf8(QJsonDocument(QJsonArray{x.value(QLatin1String(chave))})
                                               .toJson(QJsonDocument::Compact)),
                         QString::fromUtf8(QJsonDocument(QJsonArray{y.value(QLatin1String(chave))})
                                               .toJson(QJsonDocument::Compact)));
        const QJsonArray gx = x.value(QStringLiteral("grade")).toArray();
        const QJsonArray gy = y.value(QStringLiteral("grade")).toArray();
        if (gx.size() != gy.size())
            return QStringLiteral("rows: %1 vs %2").arg(gx.size()).arg(gy.size());
        if (gx.isEmpty())
            return QStringLiteral("no rows");
        const QJsonArray campos = x.value(QStringLiteral("campos")).toArray();
        for (int r = 0; r < gx.size(); ++r) {
            const QJsonArray lx = gx[r].toArray(), ly = gy[r].toArray();
            for (int c = 0; c < std::max(lx.size(), ly.size()); ++c)
                if (lx.at(c) != ly.at(c))
                    return QStringLiteral("row %1 %2: '%3' vs '%4'")
                        .arg(r)
                        .arg(c < campos.size() ? campos[c].toString()
                                               : QStringLiteral("shown column %1").arg(c))
                        .arg(lx.at(c).toString(), ly.at(c).toString());
        }
        return {};
    }

    // A field of a side's row as a workstation's grid holds it now.
    QString naGrade(Posto& p, const Meia& m, const QString& campo)
    {
        const QJsonObject e = p(QStringLiteral("estado"));
        const QJsonArray campos = e.value(QStringLiteral("campos")).toArray();
        int reg = -1, banda = -1, c = -1;
        for (int i = 0; i < campos.size(); ++i) {
            const QString nome = campos[i].toString().toUpper();
            reg = nome == QLatin1String("ID_REGISTRO_ABATE") ? i : reg;
            banda = nome == QLatin1String("BANDA") ? i : banda;
            c = nome == campo ? i : c;
        }
        for (const QJsonValue& l : e.value(QStringLiteral("grade")).toArray()) {
            const QJsonArray linha = l.toArray();
            if (reg >= 0 && banda >= 0 && c >= 0 && linha[reg].toString().toLongLong() == m.id &&
                linha[banda].toString().toInt() == m.banda)
                return linha[c].toString();
        }
        return QStringLiteral("<no row>");
    }

    // What a workstation shows equals the same screen opened afresh on it.
    void comparaComTelaNova(Posto& p, QJsonObject* mostrado)
    {
        const QJsonObject r = p(QStringLiteral("recarregar"));
        RESPOSTA(r);
        *mostrado = r.value(QStringLiteral("antes")).toObject();
        const QString d = diferenca(*mostrado, r.value(QStringLiteral("depois")).toObject());
        QVERIFY2(d.isEmpty(), qPrintable(p.nome + QStringLiteral(" against a fresh screen: ") + d));
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE(tdb);
        QVERIFY(dados.isValid());
        const QString estacao = TestDatabase::credential(QStringLiteral("ZUNDA_WORKSTATION"));
        QVERIFY(!estacao.isEmpty());
        dia = diaDaDemo(tdb);
        QVERIFY(!dia.isEmpty());
        // Weighing mode; the pH typed row after row.
        tdb.exec(QStringLiteral(
            "UPDATE zunda.config_zunda SET gerar_estoque_abate = 'A', utiliza_peso_abate_quarteio = 0"));
        tdb.exec(
            QStringLiteral("UPDATE zunda_pec.parametros SET digita_ph_coletor = 0 WHERE codigo_empresa = 1"));
        // The second workstation: the demo workstation's devices, its pH typed (no meter on its port).
        const QString outra = QStringLiteral("BALANCA2");
        tdb.exec(QStringLiteral(
                     "CREATE TEMP TABLE pb AS SELECT * FROM zunda_pcp.parametro_balanca WHERE estacao = '%1';"
                     " CREATE TEMP TABLE pbi AS SELECT i.* FROM zunda_pcp.parametro_balanca_item i"
                     "   JOIN pb USING (id_parametro_balanca);"
                     " ALTER TABLE pb ADD COLUMN velho integer;"
                     " UPDATE pb SET velho = id_parametro_balanca,"
                     "   id_parametro_balanca = nextval('zunda_pcp.sq_parametro_balanca'), estacao = '%2',"
                     "   tipo_leitor_ph = 'T';"
                     " UPDATE pbi SET id_parametro_balanca = pb.id_parametro_balanca,"
                     "   id_parametro_balanca_item = nextval('zunda_pcp.sq_parametro_balanca_item')"
                     "   FROM pb WHERE pbi.id_parametro_balanca = pb.velho;"
                     " ALTER TABLE pb DROP COLUMN velho;"
                     " INSERT INTO zunda_pcp.parametro_balanca SELECT * FROM pb;"
                     " INSERT INTO zunda_pcp.parametro_balanca_item SELECT * FROM pbi")
                     .arg(estacao, outra));
        QCOMPARE(tdb.valor(QStringLiteral("select count(*)::text from zunda_pcp.parametro_balanca_item i"
                                          " join zunda_pcp.parametro_balanca p using (id_parametro_balanca)"
                                          " where p.estacao = $1"),
                           {outra}),
                 tdb.valor(QStringLiteral("select count(*)::text from zunda_pcp.parametro_balanca_item i"
                                          " join zunda_pcp.parametro_balanca p using (id_parametro_balanca)"
                                          " where p.estacao = $1"),
                           {estacao}));
        // The hock label of company 1: a field-based layout found by the carcass weighing, two copies.
        etiquetaDeGarraoEmTexto(tdb, 2);

        const QString conninfo = tdb.operatorConninfo();
        a = std::make_unique<Posto>(estacao.toUpper(), dados.filePath(QStringLiteral("a")));
        b = std::make_unique<Posto>(outra, dados.filePath(QStringLiteral("b")));
        QVERIFY(a->iniciar(conninfo, true));
        QVERIFY(b->iniciar(conninfo, false));
    }

    void turno()
    {
        // Both workstations on the same chamber (the first one's screen generates its items).
        const QJsonObject abertaA = (*a)(QStringLiteral("abrir %1").arg(dia));
        RESPOSTA(abertaA);
        historico = abertaA.value(QStringLiteral("historico")).toString();
        QVERIFY(!historico.isEmpty());
        const int pidA = abertaA.value(QStringLiteral("pid")).toInt();
        QVERIFY(pidA > 0);
        RESPOSTA((*b)(QStringLiteral("abrir %1 %2").arg(dia, historico)));
        QList<Meia> s;
        for (int n = 0; n < 20; ++n) {
            s << item(2 * n + 1);
            QVERIFY(s.last().id > 0);
        }
        const auto ph = [&](const Meia& m) { return doLado(QStringLiteral("valor_ph"), m); };
        const QString itens = QStringLiteral(" from zunda_pec.historico_abertura_camara_item i"
                                             " where i.id_historico_abertura_camara = $1");
        const QString contaAnomalias =
            QStringLiteral("select count(*)::text from zunda_pec.historico_anomalia h where h.manual = 1 and"
                           " h.id_registro_abate in (select id_registro_abate") +
            itens + u')';
        const int anomaliasAntes = tdb.valor(contaAnomalias, {historico}).toInt();

        // B types a pH while its weighing is closed; A opens its weighing.
        RESPOSTA((*b)(QStringLiteral("digitarPH %1 5.62").arg(lista({s[1]}))));
        QTRY_COMPARE_WITH_TIMEOUT(ph(s[1]), QStringLiteral("5.62"), kPrazo);
        RESPOSTA((*a)(QStringLiteral("tecla F1")));
        RESPOSTA((*a)(QStringLiteral("automatica 1")));

        // A measures and weighs a side while B types the pH of another.
        medir(*a, s[2], "0580");
        if (QTest::currentTestFailed())
            return;
        b->enviar(QStringLiteral("digitarPH %1 6.05").arg(lista({s[3]})));
        QTRY_COMPARE_WITH_TIMEOUT(ph(s[2]), QStringLiteral("5.80"), kPrazo);
        const QByteArray pesoS2 = bruto(s[2], 2.0);
        (*a->sim)("hang " + pesoS2);
        RESPOSTA(b->resposta());
        QTRY_COMPARE_WITH_TIMEOUT(ph(s[3]), QStringLiteral("6.05"), kPrazo);
        QTRY_COMPARE_WITH_TIMEOUT(doLado(QStringLiteral("peso_bruto"), s[2]), QString::fromLatin1(pesoS2),
                                  kPrazo);
        RESPOSTA((*a)(QStringLiteral("esperarMensagem|Aguardando Leitura da Carcaça...")));
        QCOMPARE(quartos(s[2]), QStringLiteral("3|0"));
        QCOMPARE(ph(s[2]), QStringLiteral("5.80"));
        // A's weighing read the rows B changed meanwhile: B's readings are on A's grid.
        QCOMPARE(naGrade(*a, s[1], QStringLiteral("VALOR_PH")).toDouble(), 5.62);
        QCOMPARE(naGrade(*a, s[3], QStringLiteral("VALOR_PH")).toDouble(), 6.05);

        // A reading while A's connection is lost: stored once the screen is connected again; the side is
        // then weighed.
        identificar(*a, s[4]);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(
            tdb.valor(QStringLiteral("select pg_terminate_backend($1::int)::text"), {QString::number(pidA)}),
            QStringLiteral("true"));
        (*a->sim)("ph 0601");
        QTRY_COMPARE_WITH_TIMEOUT(ph(s[4]), QStringLiteral("6.01"), kPrazo);
        {
            const QJsonObject r = (*a)(QStringLiteral("estado"));
            RESPOSTA(r);
            const QStringList t = r.value(QStringLiteral("textos")).toVariant().toStringList();
            QVERIFY2(!t.filter(QStringLiteral("foi refeita")).isEmpty(), qPrintable(t.join(u'\n')));
        }
        {
            const QByteArray peso = bruto(s[4], 1.5);
            (*a->sim)("hang " + peso);
            QTRY_COMPARE_WITH_TIMEOUT(doLado(QStringLiteral("peso_bruto"), s[4]), QString::fromLatin1(peso),
                                      kPrazo);
        }
        QCOMPARE(quartos(s[4]), QStringLiteral("3|0"));
        QCOMPARE(ph(s[4]), QStringLiteral("6.01"));

        // B: the inspector typed (the chamber history in edit), the weighing opened; a quarter the screen
        // does not know of makes the database refuse the quartering of s5: nothing of that weighing is
        // stored. Meanwhile A measures s6. Once the quarter is gone, s5 is weighed.
        const QString inspetor = tdb.valor(QStringLiteral(
            "select c.codigo_entidade::text from zunda_ven.entidade c join zunda_rh.funcionario f"
            " on c.id_entidade = f.id_entidade order by c.codigo_entidade desc limit 1"));
        QVERIFY(!inspetor.isEmpty());
        RESPOSTA((*b)(QStringLiteral("inspetor %1").arg(inspetor)));
        RESPOSTA((*b)(QStringLiteral("tecla F1")));
        RESPOSTA((*b)(QStringLiteral("automatica 1")));
        const QString antesS5 =
            doLado(QStringLiteral(
                       "row(peso_bruto, peso_liquido, tara, usuario_pesagem, tipo_pesagem, nome_terminal)"),
                   s[5]);
        tdb.exec(QStringLiteral("INSERT INTO zunda_pcp.quarteio (id_registro_abate, banda, peca, origem)"
                                " VALUES (%1, %2, 0, 'G')")
                     .arg(s[5].id)
                     .arg(s[5].banda));
        RESPOSTA((*b)(QStringLiteral("limpar")));
        identificar(*b, s[5]);
        if (QTest::currentTestFailed())
            return;
        (*b->sim)("hang " + bruto(s[5], 2.0));
        medir(*a, s[6], "0555");
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(ph(s[6]), QStringLiteral("5.55"), kPrazo);
        QTRY_VERIFY_WITH_TIMEOUT(!(*b)(QStringLiteral("estado"))
                                      .value(QStringLiteral("textos"))
                                      .toVariant()
                                      .toStringList()
                                      .filter(QStringLiteral("Erro ao Executar a pesagem : "))
                                      .isEmpty(),
                                 kPrazo);
        QCOMPARE(
            doLado(QStringLiteral(
                       "row(peso_bruto, peso_liquido, tara, usuario_pesagem, tipo_pesagem, nome_terminal)"),
                   s[5]),
            antesS5);
        QCOMPARE(quartos(s[5]), QStringLiteral("1|0"));
        QCOMPARE(tdb.valor(QStringLiteral(
                               "select c.codigo_entidade::text from zunda_pec.historico_abertura_camara h"
                               " join zunda_ven.entidade c on c.id_entidade = h.id_entidade_funcionario"
                               " where h.id_historico_abertura_camara = $1"),
                           {historico}),
                 inspetor);
        tdb.exec(QStringLiteral("DELETE FROM zunda_pcp.quarteio WHERE id_registro_abate = %1 AND banda = %2"
                                " AND origem = 'G' AND id_lote_entrada IS NULL")
                     .arg(s[5].id)
                     .arg(s[5].banda));
        pesar(*b, s[5], 2.0);
        if (QTest::currentTestFailed())
            return;
        // And B's weighing read A's: s4's reading and weight are on B's grid.
        QCOMPARE(naGrade(*b, s[4], QStringLiteral("VALOR_PH")).toDouble(), 6.01);
        QCOMPARE(naGrade(*b, s[4], QStringLiteral("PESO_LIQUIDO")),
                 doLado(QStringLiteral("peso_liquido"), s[4]));
        // A weighs s6 (measured above) while B weighs s7.
        {
            (*a->sim)("hang " + bruto(s[6], 2.2));
            pesar(*b, s[7], 1.8);
            if (QTest::currentTestFailed())
                return;
            QTRY_COMPARE_WITH_TIMEOUT(doLado(QStringLiteral("peso_bruto"), s[6]),
                                      QString::fromLatin1(bruto(s[6], 2.2)), kPrazo);
            QCOMPARE(quartos(s[6]), QStringLiteral("3|0"));
        }

        // A reverses its weighing of s2 and weighs it again, another weight.
        RESPOSTA((*a)(QStringLiteral("limpar")));
        {
            const QJsonObject r = (*a)(QStringLiteral("estorno %1").arg(lista({s[2]})));
            RESPOSTA(r);
            QVERIFY(r.value(QStringLiteral("encontrada")).toBool());
            const QStringList t = r.value(QStringLiteral("textos")).toVariant().toStringList();
            QVERIFY2(t.contains(QStringLiteral("Estorno de Etiqueta realizado com sucesso!")),
                     qPrintable(t.join(u'\n')));
        }
        QCOMPARE(quartos(s[2]), QStringLiteral("0|3"));
        QCOMPARE(doLado(QStringLiteral("peso_liquido"), s[2]), QStringLiteral("0.000"));
        pesar(*a, s[2], 2.4);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(quartos(s[2]), QStringLiteral("3|3"));
        QCOMPARE(ph(s[2]), QStringLiteral("5.80"));

        // B writes s8 and s9 off after the supervisor's password while A weighs s10.
        RESPOSTA((*b)(QStringLiteral("limpar")));
        b->enviar(QStringLiteral("baixa %1 2.5|Balança em manutenção").arg(lista({s[8], s[9]})));
        medir(*a, s[10], "0620");
        if (QTest::currentTestFailed())
            return;
        {
            const QJsonObject r = b->resposta();
            RESPOSTA(r);
            QVERIFY(r.value(QStringLiteral("senha")).toBool() && r.value(QStringLiteral("abriu")).toBool());
            const QStringList t = r.value(QStringLiteral("textos")).toVariant().toStringList();
            QVERIFY2(t.contains(QStringLiteral("Meias carcaças baixadas: 2.")), qPrintable(t.join(u'\n')));
        }
        QTRY_COMPARE_WITH_TIMEOUT(ph(s[10]), QStringLiteral("6.20"), kPrazo);
        (*a->sim)("hang " + bruto(s[10], 2.0));
        QTRY_COMPARE_WITH_TIMEOUT(doLado(QStringLiteral("peso_bruto"), s[10]),
                                  QString::fromLatin1(bruto(s[10], 2.0)), kPrazo);
        RESPOSTA((*a)(QStringLiteral("esperarMensagem|Aguardando Leitura da Carcaça...")));
        for (const Meia& m : {s[8], s[9]}) {
            QCOMPARE(
                doLado(QStringLiteral("tipo_pesagem || usuario_baixa || quebra_manual || nome_terminal"), m),
                QStringLiteral("M") + TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR")) +
                    QStringLiteral("2.500") + b->nome);
            QCOMPARE(quartos(m), QStringLiteral("3|0"));
        }

        // B weighs s16; A, whose grid still shows s16 unweighed, writes it off: refused, s16 stays as B
        // weighed it.
        pesar(*b, s[16], 2.1);
        if (QTest::currentTestFailed())
            return;
        const QString pesadaS16 =
            doLado(QStringLiteral("row(peso_bruto, peso_liquido, tara, usuario_pesagem, tipo_pesagem,"
                                  " nome_terminal, usuario_baixa, data_baixa, quebra_manual)"),
                   s[16]);
        RESPOSTA((*a)(QStringLiteral("limpar")));
        {
            const QJsonObject r =
                (*a)(QStringLiteral("baixa %1 3|Balança em manutenção").arg(lista({s[16]})));
            RESPOSTA(r);
            const QStringList t = r.value(QStringLiteral("textos")).toVariant().toStringList();
            QVERIFY2(!t.filter(QStringLiteral("Meias carcaças baixadas: 0.")).isEmpty(),
                     qPrintable(t.join(u'\n')));
        }
        QCOMPARE(doLado(QStringLiteral("row(peso_bruto, peso_liquido, tara, usuario_pesagem, tipo_pesagem,"
                                       " nome_terminal, usuario_baixa, data_baixa, quebra_manual)"),
                        s[16]),
                 pesadaS16);
        QCOMPARE(quartos(s[16]), QStringLiteral("3|0"));

        // A adds every "Câmara" motive to s11 and s12 and removes one of them from both.
        RESPOSTA((*a)(QStringLiteral("limpar")));
        {
            const QJsonObject r = (*a)(QStringLiteral("anomalias %1").arg(lista({s[11], s[12]})));
            RESPOSTA(r);
            QVERIFY(r.value(QStringLiteral("abriu")).toBool());
        }
        const auto anomalias = [&](const Meia& m) {
            return tdb.valor(
                QStringLiteral("select count(*)::text from zunda_pec.historico_anomalia"
                               " where id_registro_abate = $1 and manual = 1 and banda = $2"),
                {QString::number(m.id), m.banda == 1 ? QStringLiteral("A") : QStringLiteral("B")});
        };
        const int motivos = anomalias(s[11]).toInt();
        QVERIFY(motivos > 1);
        QCOMPARE(anomalias(s[12]).toInt(), motivos);
        QCOMPARE(doLado(QStringLiteral("resultado_classificacao"), s[11]), QStringLiteral("NE"));
        {
            const QJsonObject r = (*a)(QStringLiteral("excluirAnomalia %1").arg(lista({s[11], s[12]})));
            RESPOSTA(r);
            const QStringList t = r.value(QStringLiteral("textos")).toVariant().toStringList();
            QVERIFY2(t.contains(QStringLiteral(
                         "Deseja Excluir esta Anomalia para todos os resgistros selecionados ?")),
                     qPrintable(t.join(u'\n')));
        }
        QCOMPARE(anomalias(s[11]).toInt(), motivos - 1);
        QCOMPARE(anomalias(s[12]).toInt(), motivos - 1);

        // A prints the hock labels of s10 again: two copies on its printer.
        RESPOSTA((*a)(QStringLiteral("limpar")));
        {
            const QJsonObject r = (*a)(QStringLiteral("segundaVia %1").arg(lista({s[10]})));
            RESPOSTA(r);
            const QStringList t = r.value(QStringLiteral("textos")).toVariant().toStringList();
            QVERIFY2(t.contains(QStringLiteral("Etiqueta Gerada com Sucesso!")), qPrintable(t.join(u'\n')));
        }
        const QString garrao = QStringLiteral("GARRAO %1").arg(s[10].id, 13, 10, QLatin1Char('0'));
        const auto trabalhos = [&] {
            QString texto;
            QDir pasta(a->pasta + QStringLiteral("/tty/printer-jobs"));
            for (const QString& f : pasta.entryList({QStringLiteral("job-*.prn")}, QDir::Files, QDir::Name)) {
                QFile job(pasta.filePath(f));
                if (job.open(QIODevice::ReadOnly))
                    texto += QString::fromLatin1(job.readAll());
            }
            return texto;
        };
        QTRY_COMPARE_WITH_TIMEOUT(trabalhos().count(garrao), 2, kPrazo);

        // The last readings: A measures s13, B closes its weighing and types s14; A reads the chamber
        // again (F1 twice).
        medir(*a, s[13], "0595");
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(ph(s[13]), QStringLiteral("5.95"), kPrazo);
        // The same side on both: A reads s15's code, B types its pH, A weighs it; weight and pH both stay.
        identificar(*a, s[15]);
        if (QTest::currentTestFailed())
            return;
        RESPOSTA((*b)(QStringLiteral("tecla F1")));
        RESPOSTA((*b)(QStringLiteral("digitarPH %1 5.88").arg(lista({s[15]}))));
        QTRY_COMPARE_WITH_TIMEOUT(ph(s[15]), QStringLiteral("5.88"), kPrazo);
        {
            const QByteArray peso = bruto(s[15], 1.9);
            (*a->sim)("hang " + peso);
            QTRY_COMPARE_WITH_TIMEOUT(doLado(QStringLiteral("peso_bruto"), s[15]), QString::fromLatin1(peso),
                                      kPrazo);
            RESPOSTA((*a)(QStringLiteral("esperarMensagem|Aguardando Leitura da Carcaça...")));
        }
        QCOMPARE(ph(s[15]), QStringLiteral("5.88"));
        QCOMPARE(quartos(s[15]), QStringLiteral("3|0"));
        RESPOSTA((*b)(QStringLiteral("digitarPH %1 5.70").arg(lista({s[14]}))));
        QTRY_COMPARE_WITH_TIMEOUT(ph(s[14]), QStringLiteral("5.70"), kPrazo);
        RESPOSTA((*a)(QStringLiteral("tecla F1")));
        RESPOSTA((*a)(QStringLiteral("tecla F1")));

        // Each workstation shows what a fresh screen shows, and both show the same.
        QJsonObject mostradoA, mostradoB;
        comparaComTelaNova(*a, &mostradoA);
        comparaComTelaNova(*b, &mostradoB);
        const QString d = diferenca(mostradoA, mostradoB);
        if (!d.isEmpty())
            QFAIL(qPrintable(QStringLiteral("the two workstations: ") + d));
        // Each workstation showed the messages of its work, in order, and nothing else (no error window).
        const QString alterada =
            QStringLiteral("Esta meia carcaça foi alterada em outra estação enquanto era "
                           "lida. Nada foi gravado: a linha mostra agora o que está no banco.");
        const QString confirmaBaixa =
            QStringLiteral("Confirma a atualização dos Pesos Resfriados das carcaças selecionadas?");
        const QList<QPair<Posto*, QStringList>> mensagens{
            {a.get(),
             {QStringLiteral("A conexão com o banco de dados caiu e foi refeita. A leitura foi gravada."),
              QStringLiteral("Confirma o estorno da Etiqueta Informada?"),
              QStringLiteral("Estorno de Etiqueta realizado com sucesso!"), confirmaBaixa, alterada,
              QStringLiteral("Meias carcaças baixadas: 0.\nNão baixadas: 1.\n"),
              QStringLiteral("Deseja inserir esta Anomalia para todos os resgistros selecionados ?"),
              QStringLiteral("Deseja Excluir esta Anomalia para todos os resgistros selecionados ?"),
              QStringLiteral("Etiqueta Gerada com Sucesso!")}},
            {b.get(),
             {QStringLiteral("Erro ao Executar a pesagem : "), confirmaBaixa,
              QStringLiteral("Meias carcaças baixadas: 2."),
              QStringLiteral("Dados alterados. Deseja gravar o registro?")}}};
        for (const auto& [p, esperadas] : mensagens) {
            const QJsonObject r = (*p)(QStringLiteral("fechar"));
            RESPOSTA(r);
            QStringList t = r.value(QStringLiteral("textos")).toVariant().toStringList();
            // The close asks to save the chamber history only when its collection moments moved since
            // its last save: whether the server's clock passed a second between that workstation's last
            // stores decides it, so the question may be there or not.
            const QString gravarMestre = QStringLiteral("Dados alterados. Deseja gravar o registro?");
            if (!t.isEmpty() &&
                t.last().startsWith(gravarMestre) != esperadas.last().startsWith(gravarMestre)) {
                if (t.last().startsWith(gravarMestre))
                    t.removeLast();
                else
                    t << gravarMestre;
            }
            bool iguais = t.size() == esperadas.size();
            for (int i = 0; iguais && i < t.size(); ++i)
                iguais = t[i].startsWith(esperadas[i]);
            QVERIFY2(iguais, qPrintable(p->nome + QStringLiteral(":\n") + t.join(u'\n')));
        }

        // The database holds exactly what the shift did.
        // Every reading once, on its side, and nothing else.
        const QList<QPair<Meia, QString>> leituras{{s[1], "5.62"},  {s[2], "5.80"},  {s[3], "6.05"},
                                                   {s[4], "6.01"},  {s[6], "5.55"},  {s[10], "6.20"},
                                                   {s[13], "5.95"}, {s[14], "5.70"}, {s[15], "5.88"}};
        QStringList esperadas;
        for (const auto& [m, v] : leituras)
            esperadas << QStringLiteral("%1:%2=%3").arg(m.id).arg(m.banda).arg(v);
        std::sort(esperadas.begin(), esperadas.end());
        QCOMPARE(
            tdb.valor(QStringLiteral("select string_agg(i.id_registro_abate || ':' || i.banda || '=' ||"
                                     " i.valor_ph, ',' order by i.id_registro_abate || ':' || i.banda || '='"
                                     " || i.valor_ph)") +
                          itens + QStringLiteral(" and i.valor_ph is not null"),
                      {historico}),
            esperadas.join(u','));
        // The weighed sides: by the scale on the workstation that weighed them, written off by hand.
        QStringList pesadas;
        for (const auto& [m, tipo] : QList<QPair<Meia, QString>>{{s[2], QStringLiteral("B") + a->nome},
                                                                 {s[4], QStringLiteral("B") + a->nome},
                                                                 {s[5], QStringLiteral("B") + b->nome},
                                                                 {s[6], QStringLiteral("B") + a->nome},
                                                                 {s[7], QStringLiteral("B") + b->nome},
                                                                 {s[8], QStringLiteral("M") + b->nome},
                                                                 {s[9], QStringLiteral("M") + b->nome},
                                                                 {s[10], QStringLiteral("B") + a->nome},
                                                                 {s[15], QStringLiteral("B") + a->nome},
                                                                 {s[16], QStringLiteral("B") + b->nome}})
            pesadas << QStringLiteral("%1:%2=%3").arg(m.id).arg(m.banda).arg(tipo);
        std::sort(pesadas.begin(), pesadas.end());
        QCOMPARE(
            tdb.valor(QStringLiteral("select string_agg(k, ',' order by k) from (select i.id_registro_abate"
                                     " || ':' || i.banda || '=' || i.tipo_pesagem || i.nome_terminal k") +
                          itens + QStringLiteral(" and i.peso_liquido > 0) x"),
                      {historico}),
            pesadas.join(u','));
        // No stamp without quarters: every side with a weight, a weighing user, a terminal or a rail
        // order has its three quarters in force, and they weigh what the side weighs.
        QCOMPARE(
            tdb.valor(QStringLiteral("select count(*)::text") + itens +
                          QStringLiteral(" and (i.peso_liquido > 0 or i.usuario_pesagem is not null or"
                                         " i.nome_terminal is not null or i.id_tabela_pcp_tendal is not null"
                                         " or i.tipo_pesagem = 'M') and (i.peso_liquido = 0 or (select"
                                         " count(*) || '|' || sum(l.peso) from zunda_pcp.quarteio q join"
                                         " zunda_pcp.lote_entrada l using (id_lote_entrada) where"
                                         " q.id_hist_abertura_camara_item = i.id_hist_abertura_camara_item"
                                         " and q.data_estorno is null) is distinct from '3|' ||"
                                         " i.peso_liquido)"),
                      {historico}),
            QStringLiteral("0"));
        QCOMPARE(tdb.valor(QStringLiteral("select count(*)::text") + itens +
                               QStringLiteral(" and (i.peso_liquido > 0 or i.usuario_pesagem is not null or"
                                              " i.nome_terminal is not null)"),
                           {historico}),
                 QString::number(pesadas.size()));
        // No quarter without a stamp: the chamber's quarters in force are those of the weighed sides, the
        // reversed ones those of s2's first weighing.
        QCOMPARE(tdb.valor(
                     QStringLiteral("select count(*) filter (where q.data_estorno is null) || '|' ||"
                                    " count(*) filter (where q.data_estorno is not null) || '|' ||"
                                    " count(*) filter (where q.data_estorno is null and i.peso_liquido = 0)"
                                    " from zunda_pcp.quarteio q join zunda_pec.historico_abertura_camara_item"
                                    " i using (id_registro_abate, banda) where"
                                    " i.id_historico_abertura_camara = $1"),
                     {historico}),
                 QStringLiteral("%1|3|0").arg(3 * pesadas.size()));
        QCOMPARE(quartos(s[2]), QStringLiteral("3|3"));
        // The anomalies left, on the two sides only.
        QCOMPARE(tdb.valor(contaAnomalias, {historico}).toInt(), anomaliasAntes + 2 * (motivos - 1));
        // The inspector B typed stays, whatever A saved of the same chamber history afterwards.
        QCOMPARE(tdb.valor(QStringLiteral(
                               "select c.codigo_entidade::text from zunda_pec.historico_abertura_camara h"
                               " join zunda_ven.entidade c on c.id_entidade = h.id_entidade_funcionario"
                               " where h.id_historico_abertura_camara = $1"),
                           {historico}),
                 inspetor);
        // The collection moments of the chamber.
        QVERIFY(!tdb.valor(QStringLiteral(
                               "select data_inicio_coleta::text from zunda_pec.historico_abertura_camara"
                               " where id_historico_abertura_camara = $1 and data_fim_coleta >="
                               " data_inicio_coleta"),
                           {historico})
                     .isEmpty());

        // The filled sheet of the chamber, as a PDF: every reading on it.
        const QString pdf = dados.filePath(QStringLiteral("planilha.pdf"));
        {
            const QJsonObject r = (*a)(QStringLiteral("planilha %1").arg(pdf));
            RESPOSTA(r);
            QVERIFY(r.value(QStringLiteral("abriu")).toBool());
        }
        QProcess texto;
        texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(texto.waitForFinished(30000) && texto.exitCode() == 0);
        const QString folha = QString::fromUtf8(texto.readAllStandardOutput());
        // Each reading on its side's line: lot-sequence-side, the D.I.A. number, the pH.
        for (const auto& [m, v] : leituras) {
            const QString rotulo = tdb.valor(
                QStringLiteral(
                    "select lpad(l.sequencia::text, 2, '0') || '-' || lpad(r.sequencia_abate::text, 4,"
                    " '0') || '-' || case $2 when '1' then 'A' else 'B' end from zunda_pec.registro_abate"
                    " r join zunda_pec.lote_abate l using (id_lote_abate) where r.id_registro_abate = $1"),
                {QString::number(m.id), QString::number(m.banda)});
            const QRegularExpression linha(
                QRegularExpression::escape(rotulo) + QStringLiteral("\\s+\\S+\\s+") +
                QRegularExpression::escape(QString(v).replace(u'.', u',')) + QStringLiteral("\\s"));
            QVERIFY2(folha.contains(linha), qPrintable(rotulo + u' ' + v + u'\n' + folha.left(3000)));
        }
        QCOMPARE(a->encerrar(), 0);
        QCOMPARE(b->encerrar(), 0);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (QCoreApplication::arguments().contains(QStringLiteral("--estacao"))) {
        Estacao estacao;
        return estacao.executar();
    }
    TstE2ETurno t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_e2e_turno.moc"
