// Corrections on the floor end to end: libzunda_ph loaded with QLibrary, the demo plant in weighing mode,
// the device simulator playing the bar-code reader on a pseudo-terminal, the collection screen opened
// from the chamber history list as the demo operator. A weighing is reversed by the operator's last
// weighing, by a label code read from the reader and typed; five ticked sides are written off by hand
// after a supervisor's password. Checked in the database through connections of its own.
#include <QAbstractProxyModel>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "BibliotecaCarregada.h"
#include "BoundaryHelpers.h"
#include "EstacaoDeTeste.h"
#include "MeiaCarcaca.h"
#include "Modais.h"
#include "SimuladorDispositivos.h"

namespace {

// An upper limit, not a delay: the one wait that uses it polls and goes on as soon as its
// condition holds.
constexpr int kPrazo = 15000; // ms

} // namespace

// Both tests share one database, one station folder and one simulator, and Qt Test runs them in
// the order they are declared. The first leaves its reversals and write-offs behind, so the second
// works on row 20, away from rows 2, 3, 5 to 9 and 12 to 15. A new step should pick rows that no
// other step uses.
class TstE2ECorrecoes : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    // Declared before sim, so it is destroyed after it: the simulator goes first, then the folder
    // that holds its terminals.
    QTemporaryDir dados;
    // Kept as text because it goes straight into SQL parameters. It is empty until abrirLista has
    // run, and linha, pesar and the doItem calls all depend on it.
    QString historico;
    std::unique_ptr<SimuladorDispositivos> sim;

    // Counts the rows of one side that carry no reversal date, and returns the count as text. A
    // weighed or written-off side is expected to give "3", a reversed one "0"; reversed rows stay
    // in the table, so counting without the date condition would not tell them apart.
    QString emVigor(const Meia& m)
    {
        return tdb.valor(QStringLiteral("select count(*) from zunda_pcp.quarteio where id_registro_abate = $1"
                                        " and banda = $2 and data_estorno is null"),
                         {QString::number(m.id), QString::number(m.banda)});
    }
    // Row n of the grid (the item query's order).
    Meia linha(int n)
    {
        // The key is padded text so that it sorts as numbers do: lot 1, carcass 7, side 2 gives "
        // 01- 0007-2", where the blanks are the sign positions of to_char. The offset counts from
        // 0, so linha(2) is the third row. Tests tick grid row n and check linha(n), so this order
        // must stay equal to the grid's.
        const QString s = tdb.valor(
            QStringLiteral(
                "select id_registro_abate || ':' || banda from (select h.id_registro_abate, h.banda,"
                " to_char(l.sequencia,'00')||'-'||to_char(r.sequencia_abate,'0000')||'-'||h.banda k"
                " from zunda_pec.historico_abertura_camara_item h join zunda_pec.registro_abate r"
                " using (id_registro_abate) join zunda_pec.lote_abate l on l.id_lote_abate ="
                " r.id_lote_abate where h.id_historico_abertura_camara = $1) x order by k"
                " offset $2 limit 1"),
            {historico, QString::number(n)});
        // "123:2" becomes id 123 and side 2. An empty answer becomes 0 and 0, which is why the
        // callers can test for id > 0.
        return {s.section(u':', 0, 0).toLongLong(), s.section(u':', 1, 1).toInt()};
    }
    // A scale weighing by the operator from another workstation, through the screen's statements.
    void pesar(const Meia& m, double liquido)
    {
        // Connecting as the operator makes current_user in the update below the operator, which
        // the reversal by last weighing relies on.
        PGconn* c = PQconnectdb(tdb.operatorConninfo().toUtf8().constData());
        const QString item = doItem(tdb, historico, QStringLiteral("id_hist_abertura_camara_item"), m);
        // The weight passed first is the net plus 3, so 120.5 gives 123.5, 120.5 and 3, and the
        // three agree with each other. The marker %1 stands twice and one arg call fills both
        // places. The numbers are written with a decimal point whatever the locale, as SQL needs.
        const QString sql =
            QStringLiteral(
                "begin; update zunda_pec.historico_abertura_camara_item set usuario_pesagem = current_user,"
                " tipo_pesagem = 'B', id_tabela_pcp_tendal = 1, nome_terminal = 'OUTRA' where"
                " id_hist_abertura_camara_item = %1; CALL pkg_quarteio.gera_quarteio_aut_abert_camara(%1,"
                " %2, %3, 3, %4, %5); commit")
                .arg(item)
                .arg(liquido + 3)
                .arg(liquido)
                .arg(m.id)
                .arg(m.banda);
        // All the statements go in one string: at the first error the server skips the rest,
        // commit included, and closing the connection drops the open transaction. A failed
        // weighing therefore leaves nothing half written.
        PGresult* r = PQexec(c, sql.toUtf8().constData());
        // Copied before PQclear, which frees the message.
        const QString erro = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        PQfinish(c);
        // Checked only after the connection is closed, because a failing QVERIFY2 returns at once.
        // It returns from this helper alone, so callers must look at currentTestFailed() before
        // going on.
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
    }

    // F2, and acao inside the reversal dialog.
    void estorno(QWidget* tela, const std::function<void(QWidget*)>& acao)
    {
        // The handler has to be in place before the button is clicked, since the click returns
        // only when the dialog has closed. That same blocking keeps abriu and acao alive for the
        // lambdas that hold them by reference.
        bool abriu = false;
        // Once the dialog's own loop runs (its showing reads the database and opens the reader).
        quandoModal(QStringLiteral("F_DigitacaoPHDetalheEstorno"), [&](QWidget* d) {
            // With d as the context object, the pending call is dropped if the dialog is destroyed
            // first.
            QTimer::singleShot(300, d, [&, d] {
                abriu = true;
                acao(d);
                // A completed reversal closes the dialog by itself. It is still open when acao
                // reversed nothing or stopped at a failed check, and without this click the modal
                // loop would keep the test waiting.
                if (d->isVisible())
                    d->findChild<QAbstractButton*>(QStringLiteral("SpeedButton1"))->click();
            });
        });
        // "F2-Estorno" (what F2 does).
        tela->findChild<QAbstractButton*>(QStringLiteral("btnEstorno"))->click();
        // Tells a dialog that never appeared from one whose actions ran; otherwise the checks
        // inside acao could be skipped unnoticed.
        QVERIFY(abriu);
    }

private slots:
    // The order counts: the database and the station folder come first, then the plant's settings,
    // then the simulator, whose terminals must exist before a test loads the library and opens the
    // reader.
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE(tdb);
        QVERIFY(dados.isValid());
        QVERIFY(!prepararEstacao(dados.path()).isEmpty());
        tdb.exec(QStringLiteral(
            "UPDATE zunda.config_zunda SET gerar_estoque_abate = 'A', utiliza_peso_abate_quarteio = 0"));
        // The terminals are made in a subfolder of the station folder, and the simulator writes
        // the port map itself, so the reader port leads to a pseudo-terminal and not to a device.
        sim = std::make_unique<SimuladorDispositivos>(QStringLiteral(ZUNDA_DEVSIM));
        QVERIFY(sim->iniciar({QStringLiteral("--dir"), dados.filePath(QStringLiteral("tty")),
                              QStringLiteral("--write-port-map")}));
    }

private:
    // The operator's session as the host opens it, the library on it, the chamber history list of the
    // demo day, its first history chosen (historico).
    void abrirLista(OperatorConnection& conn, Biblioteca& lib, QPointer<QWidget>* saida)
    {
        *saida = abrirListaDoDia(tdb, conn, lib);
        // A failure here leaves only this helper, with historico not renewed; both tests check
        // currentTestFailed() right after the call for that reason.
        QVERIFY(*saida);
        historico = escolherPrimeiroHistorico(*saida);
        QVERIFY(!historico.isEmpty());
    }

private slots:
    // Nearly everything happens inside the click on B_Altera near the end: the handler registered
    // before it runs within the collection screen's modal loop. The steps use separate rows: 2 and
    // 3 are weighed and reversed, 5 to 9 written off, 12 to 15 given anomalies.
    void estornoEBaixaManual()
    {
        // Declared before lib so that an early return destroys the library object first and the
        // connection it works on afterwards.
        OperatorConnection conn(tdb);
        Biblioteca lib(QStringLiteral(ZUNDA_PH_LIBRARY));
        QPointer<QWidget> lista;
        abrirLista(conn, lib, &lista);
        if (QTest::currentTestFailed())
            return;

        // Questions are answered Yes, which lets the insertion of anomalies go through. The names
        // listed are windows the test drives itself, and the texts of the messages collect in
        // textos, where the checks look for them.
        Modais modais(QMessageBox::Yes,
                      {QStringLiteral("F_DigitacaoPHDetalhe"), QStringLiteral("F_DigitacaoPH"),
                       QStringLiteral("F_DigitacaoPHDetalheEstorno"),
                       QStringLiteral("F_DigitacaoPHDetalheBaixaManual"), QStringLiteral("F_VerificaSenha"),
                       QStringLiteral("F_PesquisaMultiplaSelecao")});
        bool abriu = false;
        quandoModal(QStringLiteral("F_DigitacaoPHDetalhe"), [&](QWidget* tela) {
            abriu = true;
            // A failed check returns from this lambda only. The guard leaves the screen on every
            // way out; without it the click that opened the screen would never return.
            auto fim =
                qScopeGuard([&] { tela->findChild<QAbstractButton*>(QStringLiteral("B_Sair"))->click(); });
            const Meia a = linha(2), b = linha(3);
            QVERIFY(a.id > 0 && b.id > 0);
            // The order matters: b is weighed after a, so b is the operator's last weighing. The
            // two weights differ so that the label in the dialog shows which side was found.
            pesar(a, 120.5);
            pesar(b, 118.25);
            if (QTest::currentTestFailed())
                return;

            // By the last weighing (reader mode, at once): b.
            estorno(tela, [&](QWidget* d) {
                auto* ok = d->findChild<QAbstractButton*>(QStringLiteral("SpeedButton2"));
                QVERIFY(d->findChild<QRadioButton*>(QStringLiteral("rdbEntradaLeitor"))->isChecked());
                // 118.25 is the weight given to b; 120.5 here would mean that the older weighing
                // had been picked.
                QCOMPARE(d->findChild<QLabel*>(QStringLiteral("lblPesoLiquido"))->text(),
                         QStringLiteral("118.25"));
                QVERIFY(ok->isEnabled());
                ok->click();
            });
            if (QTest::currentTestFailed())
                return;
            QVERIFY2(modais.textos.contains(QStringLiteral("Estorno de Etiqueta realizado com sucesso!")),
                     qPrintable(modais.textos.join(u'\n')));
            // The weight goes back to zero, not to null: a null would not read as "0.000".
            QCOMPARE(doItem(tdb, historico, QStringLiteral("peso_liquido"), b), QStringLiteral("0.000"));
            QCOMPARE(emVigor(b), QStringLiteral("0"));
            // Taking the minimum makes one uncancelled lot enough to fail, as a 0 beside a 1 gives
            // 0. With no linked lot at all the minimum is null, which fails too.
            QCOMPARE(
                tdb.valor(QStringLiteral(
                              "select min(l.cancelado)::text from zunda_pcp.quarteio q join"
                              " zunda_pcp.lote_entrada l on l.id_lote_entrada = q.id_lote_entrada_estornado"
                              " where q.id_registro_abate = $1 and q.banda = $2"),
                          {QString::number(b.id), QString::number(b.banda)}),
                QStringLiteral("1"));

            // By label: a read from the reader; then b typed (reversed already: not found), and neither
            // OK nor F5 reverses a; a again, F5.
            modais.textos.clear();
            estorno(tela, [&](QWidget* d) {
                auto* ok = d->findChild<QAbstractButton*>(QStringLiteral("SpeedButton2"));
                auto* edt = d->findChild<QLineEdit*>(QStringLiteral("edtEtiqueta"));
                // The manual mode comes first, then the choice by label; only after both is the
                // field expected to accept typing, with OK still off because nothing has been
                // found yet.
                d->findChild<QRadioButton*>(QStringLiteral("rdbEntradaManual"))->click();
                d->findChild<QRadioButton*>(QStringLiteral("rdbEtiqueta"))->click();
                QVERIFY(!edt->isReadOnly());
                QVERIFY(!ok->isEnabled());
                (*sim)("reader " + QByteArray::number(a.id) + ' ' + QByteArray::number(a.banda) + " 2");
                // The read travels through the pseudo-terminal and arrives by the event loop, so
                // it has to be waited for; an immediate check would run too early.
                QTRY_VERIFY_WITH_TIMEOUT(ok->isEnabled(), kPrazo);
                QCOMPARE(d->findChild<QLabel*>(QStringLiteral("lblPesoLiquido"))->text(),
                         QStringLiteral("120.5"));
                // The dialog still holds a from the read. A search that finds nothing must drop
                // it, or the next OK or F5 would reverse a while the field shows the label of b.
                edt->setText(codigoDeBarras(b));
                d->findChild<QAbstractButton*>(QStringLiteral("btnPesquisar"))->click();
                QVERIFY(modais.textos.contains(QStringLiteral("Número de Etiqueta inexistente!")));
                QVERIFY(!ok->isEnabled());
                // The key must obey the same condition as the disabled button. The open dialog and
                // the three rows of a still in force show that it did nothing.
                QTest::keyClick(d, Qt::Key_F5);
                QVERIFY(d->isVisible());
                QCOMPARE(emVigor(a), QStringLiteral("3"));
                edt->setText(codigoDeBarras(a));
                d->findChild<QAbstractButton*>(QStringLiteral("btnPesquisar"))->click();
                QVERIFY(ok->isEnabled());
                // The key press reverses a and closes the dialog, so estorno finds it hidden and
                // does not click cancel.
                QTest::keyClick(d, Qt::Key_F5);
            });
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(emVigor(a), QStringLiteral("0"));
            QCOMPARE(doItem(tdb, historico, QStringLiteral("peso_liquido"), a), QStringLiteral("0.000"));
            // A second reversal of a: not found.
            modais.textos.clear();
            estorno(tela, [&](QWidget* d) {
                // Both weighings made by this test are reversed by now, so the dialog opens with
                // no last weighing to offer.
                QVERIFY(!d->findChild<QAbstractButton*>(QStringLiteral("SpeedButton2"))->isEnabled());
                d->findChild<QRadioButton*>(QStringLiteral("rdbEntradaManual"))->click();
                d->findChild<QRadioButton*>(QStringLiteral("rdbEtiqueta"))->click();
                d->findChild<QLineEdit*>(QStringLiteral("edtEtiqueta"))->setText(codigoDeBarras(a));
                d->findChild<QAbstractButton*>(QStringLiteral("btnPesquisar"))->click();
                QVERIFY(!d->findChild<QAbstractButton*>(QStringLiteral("SpeedButton2"))->isEnabled());
            });
            QVERIFY(modais.textos.contains(QStringLiteral("Número de Etiqueta inexistente!")));

            // Five ticked rows written off at 2.5 % after the supervisor's password.
            auto* grade = tela->findChild<QTableView*>(QStringLiteral("cxGrid1DBTableView1"));
            QVERIFY(grade);
            QList<Meia> lados;
            // Rows 5 to 9, five sides, which is the number the message must give below. Writing 1
            // to column 0 ticks the row, and linha(n) names the same side for the database checks.
            for (int n = 5; n < 10; ++n) {
                QVERIFY(grade->model()->setData(grade->model()->index(n, 0), 1, Qt::EditRole));
                lados << linha(n);
            }
            bool baixou = false;
            // This handler and the next are both registered before the button is clicked, because
            // the password window and the write-off follow each other within that single click.
            quandoModal(QStringLiteral("F_VerificaSenha"), [&](QWidget* s) {
                s->findChild<QLineEdit*>(QStringLiteral("Usuario"))->setText(QStringLiteral("SUPERVISOR"));
                s->findChild<QLineEdit*>(QStringLiteral("Senha"))
                    ->setText(TestDatabase::credential(QStringLiteral("ZUNDA_SUPERVISOR_PASSWORD")));
                s->findChild<QAbstractButton*>(QStringLiteral("SpeedButton2"))->click();
            });
            // The write-off opens once the password window has closed, from the same loop as that window.
            quandoModal(QStringLiteral("F_DigitacaoPHDetalheBaixaManual"), [&](QWidget* d) {
                QTimer::singleShot(300, d, [&, d] {
                    baixou = true;
                    // Set by property name, so the test needs no declaration of the edit's class.
                    d->findChild<QWidget*>(QStringLiteral("edtPercQuebra"))->setProperty("Value", 2.5);
                    d->findChild<QPlainTextEdit*>(QStringLiteral("edtJustificativa"))
                        ->setPlainText(QStringLiteral("Balança em manutenção"));
                    d->findChild<QAbstractButton*>(QStringLiteral("btnConfirmar"))->click();
                    // If confirming did not close the window, it is closed here so that the click
                    // on btnBaixarCarcaca can return and the checks can report what was said.
                    if (d->isVisible())
                        d->close();
                });
            });
            tela->findChild<QAbstractButton*>(QStringLiteral("btnBaixarCarcaca"))->click();
            QVERIFY2(baixou, qPrintable(modais.textos.join(u'\n')));
            QVERIFY2(modais.textos.contains(QStringLiteral("Meias carcaças baixadas: 5.")),
                     qPrintable(modais.textos.join(u'\n')));
            for (const Meia& m : lados) {
                // The slaughter weight less 2.5 % in exact decimals, rounded to the gram.
                const QString liquido = tdb.valor(
                    QStringLiteral("select round(p - p * 2.5 / 100, 3)::text from (select case $2 when '1'"
                                   " then c.peso1 else c.peso2 end::numeric p from zunda_pec.registro_abate r"
                                   " join zunda_pec.carcaca_pesagem c using (id_carcaca_pesagem)"
                                   " where r.id_registro_abate = $1) x"),
                    {QString::number(m.id), QString::number(m.banda)});
                // For a slaughter weight of 101.3 the loss is 2.5325 and the net 98.7675, which
                // rounds to 98.768. Such a tie can fall to 98.767 in binary floating point, so the
                // expected value is computed by the database in numeric.
                QCOMPARE(doItem(tdb, historico, QStringLiteral("peso_liquido"), m), liquido);
                // Three columns are checked in one text. A null in one of them makes the whole
                // text null, so a missing value fails as well. The user recorded is the operator,
                // not the supervisor who gave the password.
                QCOMPARE(doItem(tdb, historico,
                                QStringLiteral("tipo_pesagem || usuario_baixa || quebra_manual"), m),
                         QStringLiteral("M") + TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR")) +
                             QStringLiteral("2.500"));
                QCOMPARE(emVigor(m), QStringLiteral("3"));
            }

            if (QTest::currentTestFailed())
                return;

            // Anomalies at the control point "Câmara" for the ticked sides of two carcasses, then removed
            // one motive at a time: the classification follows.
            QList<Meia> marcadas;
            // The classifications before the change, compared again at the end. The "-" stands for
            // null, so a side without a classification can be compared too.
            QStringList antes;
            for (int n = 12; n < 16; ++n) {
                QVERIFY(grade->model()->setData(grade->model()->index(n, 0), 1, Qt::EditRole));
                marcadas << linha(n);
                antes << doItem(tdb, historico, QStringLiteral("coalesce(resultado_classificacao, '-')"),
                                marcadas.last());
            }
            // Row 12 becomes the current one, so the anomaly list read further down belongs to
            // marcadas[0].
            grade->setCurrentIndex(grade->model()->index(12, 3));
            // Marking all the motives gives each ticked side the four that are expected below.
            quandoModal(QStringLiteral("F_PesquisaMultiplaSelecao"), [&](QWidget* p) {
                QTimer::singleShot(300, p, [p] {
                    p->findChild<QAbstractButton*>(QStringLiteral("btnMarcarTodos"))->click();
                    p->findChild<QAbstractButton*>(QStringLiteral("B_OK"))->click();
                });
            });
            modais.textos.clear();
            tela->findChild<QAbstractButton*>(QStringLiteral("btnAdicionaAnomalia"))->click();
            QVERIFY2(modais.textos.contains(QStringLiteral(
                         "Deseja inserir esta Anomalia para todos os resgistros selecionados ?")),
                     qPrintable(modais.textos.join(u'\n')));
            // Joins motive, control point and side letter for each manual anomaly, in motive
            // order, so the result does not depend on the order of insertion. This table names the
            // sides A and B where the others use 1 and 2, hence the conversion. A side without
            // anomalies is expected to give an empty text.
            auto anomalias = [&](const Meia& m) {
                return tdb.valor(
                    QStringLiteral("select string_agg(motivo_desclassificacao || ponto_controle || banda,"
                                   " ',' order by motivo_desclassificacao) from zunda_pec.historico_anomalia"
                                   " where id_registro_abate = $1 and manual = 1 and banda = $2"),
                    {QString::number(m.id), m.banda == 1 ? QStringLiteral("A") : QStringLiteral("B")});
            };
            for (const Meia& m : marcadas) {
                const QString lado = m.banda == 1 ? QStringLiteral("A") : QStringLiteral("B");
                // One arg call fills all four markers: side 1 gives
                // "ABSCCAMA,CONTCAMA,DFDCAMA,HEMACAMA".
                QCOMPARE(anomalias(m), QStringLiteral("ABSCCAM%1,CONTCAM%1,DFDCAM%1,HEMACAM%1").arg(lado));
                QCOMPARE(doItem(tdb, historico, QStringLiteral("resultado_classificacao"), m),
                         QStringLiteral("NE"));
            }
            auto* grdAnomalias = tela->findChild<QTableView*>(QStringLiteral("grdAnomalias"));
            QVERIFY(grdAnomalias);
            // Retried because the list may fill only after the event loop has run.
            QTRY_COMPARE(grdAnomalias->model()->rowCount(), 4);
            for (int i = 0; i < 4; ++i) {
                // The first row is taken each time, since the remaining ones move up after a
                // removal; using i as the row would run past the end.
                grdAnomalias->setCurrentIndex(grdAnomalias->model()->index(0, 0));
                tela->findChild<QAbstractButton*>(QStringLiteral("btnExcluiAnomalia"))->click();
                // The number of motives left is the commas plus one, or 0 for an empty text. After
                // the first removal two commas make 3, which is 3 - 0; after the fourth the text
                // is empty and 0 is 3 - 3.
                QCOMPARE(anomalias(marcadas[0]).count(u',') + (anomalias(marcadas[0]).isEmpty() ? 0 : 1),
                         3 - i);
            }
            // The motives were removed from the list of one side, but all four ticked sides must
            // have lost them and have their earlier classification back.
            for (int i = 0; i < marcadas.size(); ++i) {
                QCOMPARE(anomalias(marcadas[i]), QString());
                QCOMPARE(doItem(tdb, historico, QStringLiteral("coalesce(resultado_classificacao, '-')"),
                                marcadas[i]),
                         antes[i]);
            }
        });
        auto* botao = lista->findChild<QToolButton*>(QStringLiteral("B_Altera"));
        QVERIFY(botao && botao->isEnabled());
        // Returns only when the collection screen has closed, so the checks above have run by
        // then.
        botao->click();
        // Without this a screen that never opened would let the test pass with nothing checked;
        // the collected messages usually tell why.
        QVERIFY2(abriu, qPrintable(modais.textos.join(u'\n')));
        lista->close();
        lib.sair();
    }

    // A reversal the database committed, and the screen's reading of its rows afterwards fails: the
    // operator is told the reversal was made (no error), and the side is reversed.
    void estornoComReleituraFalha()
    {
        OperatorConnection conn(tdb);
        Biblioteca lib(QStringLiteral(ZUNDA_PH_LIBRARY));
        QPointer<QWidget> lista;
        abrirLista(conn, lib, &lista);
        if (QTest::currentTestFailed())
            return;
        Modais modais(QMessageBox::Yes,
                      {QStringLiteral("F_DigitacaoPHDetalhe"), QStringLiteral("F_DigitacaoPH"),
                       QStringLiteral("F_DigitacaoPHDetalheEstorno")});
        bool abriu = false;
        // Read before the screen opens, but after abrirLista has set historico, which the query
        // needs.
        const Meia m = linha(20);
        quandoModal(QStringLiteral("F_DigitacaoPHDetalhe"), [&](QWidget* tela) {
            abriu = true;
            auto fim =
                qScopeGuard([&] { tela->findChild<QAbstractButton*>(QStringLiteral("B_Sair"))->click(); });
            pesar(m, 121.5);
            if (QTest::currentTestFailed())
                return;
            // The operators may no longer read a table only the screen's rows join.
            tdb.exec(QStringLiteral("REVOKE SELECT ON zunda_pec.dia FROM zunda_user"));
            // Declared after fim, so it runs before it: on an early exit the permission is back
            // before the screen is left. Both tests use the same database, so a lost grant would
            // outlive this one.
            auto devolver =
                qScopeGuard([&] { tdb.exec(QStringLiteral("GRANT SELECT ON zunda_pec.dia TO zunda_user")); });
            // The permission is taken away only after the screen has loaded its rows, so the
            // opening is not disturbed and the failure falls on the reading that follows the
            // reversal.
            estorno(tela, [&](QWidget* d) {
                auto* ok = d->findChild<QAbstractButton*>(QStringLiteral("SpeedButton2"));
                QCOMPARE(d->findChild<QLabel*>(QStringLiteral("lblPesoLiquido"))->text(),
                         QStringLiteral("121.5"));
                ok->click();
            });
            // The grant is given back here, ahead of the checks, so the guard is dismissed to keep
            // it from running a second time.
            devolver.dismiss();
            tdb.exec(QStringLiteral("GRANT SELECT ON zunda_pec.dia TO zunda_user"));
            if (QTest::currentTestFailed())
                return;
            QVERIFY2(modais.textos.contains(QStringLiteral("Estorno de Etiqueta realizado com sucesso!")),
                     qPrintable(modais.textos.join(u'\n')));
            // Unlike contains, which compares whole entries, filter finds a text anywhere inside a
            // message. The server's refusal is looked for in English and in Portuguese because its
            // language depends on the server's settings.
            QVERIFY2(modais.textos.filter(QStringLiteral("F_Erro")).isEmpty() &&
                         modais.textos.filter(QStringLiteral("permission denied")).isEmpty() &&
                         modais.textos.filter(QStringLiteral("permissão negada")).isEmpty(),
                     qPrintable(modais.textos.join(u'\n')));
            QCOMPARE(emVigor(m), QStringLiteral("0"));
            QCOMPARE(doItem(tdb, historico, QStringLiteral("peso_liquido"), m), QStringLiteral("0.000"));
        });
        auto* botao = lista->findChild<QToolButton*>(QStringLiteral("B_Altera"));
        QVERIFY(botao && botao->isEnabled());
        botao->click();
        QVERIFY2(abriu, qPrintable(modais.textos.join(u'\n')));
        lista->close();
        lib.sair();
    }
};

int main(int argc, char** argv)
{
    // Widgets need the application object, so it is built before the test object and destroyed
    // after it.
    QApplication app(argc, argv);
    TstE2ECorrecoes t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_e2e_correcoes.moc"
