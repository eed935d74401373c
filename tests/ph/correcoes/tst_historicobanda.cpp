// The history of a half carcass on the collection screen, as an operator: readings stored through the
// screen's own post, then F9 on the focused row opens the history, newest first, in Spanish, with the
// workstation the library reported; "Imprimir" shows it in the report viewer, whose "Exportar PDF"
// writes a PDF read back with pdftotext.
#include "PartesTela.h"
#include "AoAbrir.h"
#include "EstacaoDeTeste.h"
#include "ModalHelper.h"
#include "TelaDeColeta.h"
#include "MeiaCarcaca.h"
#include "TestDatabase.h"

#include "db/Database.h"
#include "db/Query.h"
#include "forms/ExceptionGuard.h"
#include "forms/U_Preview.h"
#include "forms/controls/DataGrid.h"
#include "forms/controls/SpeedButton.h"
#include "library/LanguageDispatcher.h"
#include "ph/correcoes/F_HistoricoBanda.h"
#include "ph/HistoricoCamaraMestre.h"
#include "ph/U_DigitacaoPHDetalhe.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace zunda::db;

namespace {

// Runs the external pdftotext on the file and returns what it prints; the last argument "-" sends
// the text to standard output and -layout keeps the columns of a row side by side. A failure comes
// back as a marker text, so a later contains() check fails and shows the tool's own message.
QString pdfText(const QString& arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    // waitForFinished is also false when the program could not be started, so a machine without
    // pdftotext ends here and not with an empty text.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// One test runs through three windows stacked on each other: history, report viewer, file dialog.
// Each one blocks the code that opened it, so its handler is registered just before the click or
// key that opens it, and each handler closes its own window to let the one below go on.
class TstHistoricoBanda : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    std::unique_ptr<Database> db;
    QTemporaryDir dados;
    QString estacao;
    double historico = 0;
    // Messages that the guard handed to the error presenter. A failed post does not stop the test
    // by itself; the comparisons with an empty list do.
    QStringList erros;

    std::unique_ptr<HistoricoCamaraMestre> mestre;
    std::unique_ptr<TF_DigitacaoPHDetalhe> tela;

    Query& itens() { return *tela->Q_Historico_Abertura_Camara_Item; }

    // Changes the pH of one row the way the screen does. Only the post runs under the guard, so
    // its exception ends up in erros.
    void gravarPH(int rec, double ph)
    {
        Query& q = itens();
        // Callers count rows from 0 and the query counts records from 1: row 0 is record 1.
        q.SetRecNo(rec + 1);
        q.Edit();
        q.FieldByName(QStringLiteral("VALOR_PH")).SetAsFloat(ph);
        zunda::runGuarded(tela.get(), [&] { q.Post(); });
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE(tdb);
        QVERIFY(dados.isValid());
        estacao = prepararEstacao(dados.path());
        QVERIFY(!estacao.isEmpty());
        estacaoDePHDigitado(tdb, estacao);
        db = std::make_unique<Database>(QStringLiteral("Data_Base"));
        db->Open(tdb.operatorConninfo());
        historico = gerarHistoricoDoDia(tdb);
        QVERIFY(historico > 0);
        zunda::setErrorPresenter(
            [this](QObject*, const std::exception& e) { erros << QString::fromUtf8(e.what()); });
    }

    void cleanupTestCase()
    {
        // The screen and its master query go before the connection they work on.
        fecharTelaDeColeta(tela, mestre);
        db.reset();
    }

    void historicoEmEspanholImpresso()
    {
        QVERIFY(abrirTelaDeColeta(tela, mestre, historico));

        // One reading changed twice, through the screen.
        for (double ph : {5.60, 5.80, 6.10})
            gravarPH(0, ph);
        QCOMPARE(erros, QStringList());
        const QString registro = itens().FieldByName(QStringLiteral("ID_REGISTRO_ABATE")).AsString();
        const QString banda = itens().FieldByName(QStringLiteral("BANDA")).AsString();
        // The audit has to hold one row for each post, in the order of the posts. The single arg()
        // call puts the station in all three places of the expected text.
        QCOMPARE(tdb.valor(QStringLiteral(
                               "select string_agg(valor_novo || '@' || estacao, ',' order by id_alteracao)"
                               " from zunda_aud.alteracao where id_registro_abate = $1 and banda = $2"
                               " and campo = 'valor_ph' and usuario = 'OPERADOR'"),
                           {registro, banda}),
                 QStringLiteral("5.60@%1,5.80@%1,6.10@%1").arg(estacao));

        zunda::LanguageDispatcher idiomas(QStringLiteral("siLangDispatcher_Main"));
        idiomas.SetActiveLanguage(zunda::LanguageDispatcher::Spanish);
        // The caption is awaited with the event loop running, so that F9 is pressed only once the
        // screen shows the new language.
        QTRY_COMPARE(parte<zunda::SpeedButton>(tela, "btnHistoricoBanda")->text(),
                     QStringLiteral("F9-Historial"));

        const QString pdf = dados.filePath(QStringLiteral("historico.pdf"));
        bool abriu = false;
        // Copied out of the history window as plain text, because the window is closed by the time
        // the values are compared.
        QStringList phs, momentos, cabecalhos;
        QString titulo, estacaoMostrada;
        onNextModal([&](QWidget* w) {
            auto* d = qobject_cast<TF_HistoricoBanda*>(w);
            // An unexpected window is closed so that the test goes on and fails at abriu, where it
            // would otherwise hang.
            if (!d) {
                w->close();
                return;
            }
            abriu = true;
            titulo = d->windowTitle();
            for (int c = 0; c < d->grdHistorico->columnCount(); ++c)
                cabecalhos << d->grdHistorico->horizontalHeaderItem(c)->text();
            for (int r = 0; r < d->grdHistorico->rowCount(); ++r) {
                momentos << d->grdHistorico->item(r, 0)->text();
                // Column 4 names the changed field, 5 and 6 hold its old and new value. The first
                // reading has no old value and gives ">5.60"; the moments above are taken from the
                // rows of the other fields too.
                if (d->grdHistorico->item(r, 4)->text() == QLatin1String("pH")) {
                    phs << d->grdHistorico->item(r, 5)->text() + QLatin1Char('>') +
                               d->grdHistorico->item(r, 6)->text();
                    estacaoMostrada = d->grdHistorico->item(r, 2)->text();
                }
            }
            // "Imprimir": the report viewer, and from it the PDF.
            onNextModal(
                [&](QWidget* v) {
                    auto* preview = qobject_cast<TF_Preview*>(v);
                    if (!preview) {
                        v->close();
                        return;
                    }
                    onNextModal(
                        [&](QWidget* f) {
                            if (auto* fd = qobject_cast<QFileDialog*>(f)) {
                                responderArquivo(fd, pdf);
                            } else {
                                f->close();
                            }
                        },
                        5000, preview);
                    // The click comes back after the file dialog has been answered; only then may
                    // the viewer be closed.
                    preview->B_ExportarPDF->click();
                    preview->close();
                },
                5000, d);
            d->btnImprimir->click();
            d->close();
        });
        // F9 on the grid's focused row.
        parte<zunda::DataGrid>(tela, "cxGrid1DBTableView1")->setFocus();
        // The first grid row is the one gravarPH(0, ...) changed.
        parte<zunda::DataGrid>(tela, "cxGrid1DBTableView1")
            ->setCurrentIndex(parte<zunda::DataGrid>(tela, "cxGrid1DBTableView1")->model()->index(0, 0));
        // With no active window there is no focus widget, and the key then goes to the form
        // itself.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : tela.get(), Qt::Key_F9);
        QVERIFY(abriu);
        QCOMPARE(erros, QStringList());

        QCOMPARE(titulo, QStringLiteral("Historial de la Media Canal"));
        QCOMPARE(cabecalhos, QStringList({QStringLiteral("Fecha/Hora"), QStringLiteral("Usuario"),
                                          QStringLiteral("Estación"), QStringLiteral("Dirección"),
                                          QStringLiteral("Campo"), QStringLiteral("Valor Anterior"),
                                          QStringLiteral("Valor Nuevo")}));
        // Newest first.
        QCOMPARE(phs, QStringList({QStringLiteral("5.80>6.10"), QStringLiteral("5.60>5.80"),
                                   QStringLiteral(">5.60")}));
        QCOMPARE(estacaoMostrada, estacao);
        for (int i = 1; i < momentos.size(); ++i) {
            const auto t = [](const QString& m) {
                return QDateTime::fromString(m, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
            };
            // Equal moments are accepted because the text stops at seconds and two posts can fall
            // within the same one.
            QVERIFY2(t(momentos[i - 1]) >= t(momentos[i]), qPrintable(momentos.join(u',')));
        }

        QVERIFY(QFile::exists(pdf));
        const QString texto = pdfText(pdf);
        for (const QString& esperado :
             {QStringLiteral("Historial de Cambios de la Media Canal"), QStringLiteral("Valor Anterior"),
              QStringLiteral("Fecha/Hora"), QStringLiteral("OPERADOR"), estacao, QStringLiteral("5.80"),
              QStringLiteral("6.10")})
            QVERIFY2(texto.contains(esperado), qPrintable(esperado + QStringLiteral(" not in:\n") + texto));
        // The PDF lists the readings newest first too.
        QVERIFY2(texto.indexOf(QStringLiteral("6.10")) < texto.indexOf(QStringLiteral("5.60")),
                 qPrintable(texto));
        // Puts the language back so that Spanish does not outlast the test.
        idiomas.SetActiveLanguage(zunda::LanguageDispatcher::Portuguese);
    }
};

QTEST_MAIN(TstHistoricoBanda)
#include "tst_historicobanda.moc"
