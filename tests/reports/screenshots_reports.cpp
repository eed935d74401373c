// Pictures of the pH sheets on the demo database (scripts/screenshots): page 1 of the collection sheet,
// the filled sheet and the check report as PNG, and the report viewer and the sheet dialog in
// Portuguese, Spanish and English. Nothing is written to the database but the print marks and the
// chambers' half-carcass items (generated as "Preencher Planilha" does).
//   zunda_reports_screenshots --conninfo CONNINFO --out DIR
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTranslator>

#include "db/Database.h"
#include "db/Query.h"
#include "forms/ReportViewer.h"
#include "forms/U_Preview.h"
#include "library/U_ZUNDA.h"
#include "ph/U_DigitacaoPH.h"
#include "ph/planilhas/U_DigitacaoPHPlanilhaPreenchida.h"
#include "reports/ReportDocument.h"

using namespace zunda;

namespace {

// Page 1 at 150 dots per inch on white paper.
bool salvaPagina(const reports::ReportDocument& doc, const QString& file)
{
    // Page sizes are in millimetres, hence the 25.4: a sheet of 210 x 297 mm becomes 1240 x 1754
    // pixels.
    const QSize px(qRound(doc.pageSize.width() / 25.4 * 150), qRound(doc.pageSize.height() / 25.4 * 150));
    QImage img(px, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    doc.paintPage(p, 0, QRectF(QPointF(0, 0), QSizeF(px)));
    // Painting ends before the image is saved, so the file holds the finished page.
    p.end();
    return img.save(file);
}

} // namespace

// Opens the database, prepares the chambers' items, saves three sheets through one dialog, then
// photographs the viewer and a second dialog once for each language. An exception ends the run
// with exit code 1.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("conninfo"), QStringLiteral("database connection"), QStringLiteral("c")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("output folder"), QStringLiteral("dir")});
    parser.process(app);
    const QString out = parser.value(QStringLiteral("out"));
    QDir().mkpath(out);

    try {
        db::Database dbase(QStringLiteral("Data_Base"));
        // Without --conninfo the connection string comes from the environment.
        dbase.Open(parser.isSet(QStringLiteral("conninfo")) ? parser.value(QStringLiteral("conninfo"))
                                                            : qEnvironmentVariable("ZUNDA_CONNINFO"));
        {
            // Queries find the connection by its name, so dbase has to be open before this one and
            // outlive it. The call runs before the list form is built, so the rows walked below
            // are read after it.
            db::Query q(QStringLiteral("Data_Base"));
            q.SQL().Add(QStringLiteral("CALL pkg_zunda.set_empresa(1)"));
            q.ExecSQL();
        }
        TF_DigitacaoPH lista;
        lista.show();
        db::Query& m = *lista.MainTable;
        // Cleared once before the loop; clearing inside it would leave only the last chamber's id.
        LimpaClausulaIn(0);
        for (m.First(); !m.Eof(); m.Next()) {
            const db::Variant id = m.FieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")).Value();
            InsereClausulaIn(0, id);
            db::Query q(QStringLiteral("Data_Base"));
            // Items are generated for each chamber in the list before the first sheet is produced.
            q.SQL().Add(
                QStringLiteral("CALL pkg_historico_abertura_camara.gera_hist_abertura_camara_item(:h)"));
            q.ParamByName(QStringLiteral("h")).SetDataType(db::FieldType::Float);
            q.ParamByName(QStringLiteral("h")).SetValue(id);
            q.ExecSQL();
        }

        std::unique_ptr<reports::ReportDocument> mapa;
        {
            auto* d = new TF_DigitacaoPHPlanilhaPreenchida(&lista);
            d->show();
            // preenchido picks the sheet and has to be set before the click handler runs: 0 for
            // the collection sheet, 1 for the filled one.
            lista.preenchido = 0;
            d->B_VisualizaClick(nullptr);
            // The report is asked for again after each run, since a new run replaces the last one.
            salvaPagina(*d->ultimoRelatorio(), out + QStringLiteral("/planilha_coleta_p1.png"));
            lista.preenchido = 1;
            d->B_VisualizaClick(nullptr);
            salvaPagina(*d->ultimoRelatorio(), out + QStringLiteral("/planilha_preenchida_p1.png"));
            // click() toggles the box, so the check report needs it once here and the second click
            // below puts it back.
            d->CheckBox1->click();
            d->Edit1->setText(QStringLiteral("UNIÃO EUROPÉIA"));
            d->B_VisualizaClick(nullptr);
            salvaPagina(*d->ultimoRelatorio(), out + QStringLiteral("/checagem_ph_p1.png"));
            d->CheckBox1->click();
            lista.preenchido = 0;
            d->B_VisualizaClick(nullptr);
            delete d;
        }
        // The collection sheet in the viewer and the dialog, in the three languages.
        auto* d = new TF_DigitacaoPHPlanilhaPreenchida(&lista);
        d->show();
        // Runs with preenchido back at 0. This one report serves all three languages: only the
        // windows around it are translated, as it is made before a translator is installed.
        d->B_VisualizaClick(nullptr);
        const char* const idiomas[] = {"pt", "es", "en"};
        for (const char* idioma : idiomas) {
            // installTranslator takes no ownership, so this vector keeps the translators alive for
            // one pass of the loop. Portuguese is the source language and loads none.
            std::vector<std::unique_ptr<QTranslator>> tradutores;
            if (QString::fromLatin1(idioma) != QStringLiteral("pt"))
                for (const char* qm :
                     {":/i18n/forms/zunda_forms_%1.qm", ":/i18n/ph/i18n/zunda_ph_detalhe_%1.qm"}) {
                    auto t = std::make_unique<QTranslator>();
                    // For "es" the first name becomes :/i18n/forms/zunda_forms_es.qm. A file that
                    // does not load is skipped, and its texts stay in Portuguese.
                    if (t->load(QString::fromLatin1(qm).arg(QString::fromLatin1(idioma)))) {
                        QCoreApplication::installTranslator(t.get());
                        tradutores.push_back(std::move(t));
                    }
                }
            // Installing a translator posts language-change events to the open windows; they are
            // delivered here so the dialog is translated before its picture is taken.
            QCoreApplication::processEvents();
            TF_Preview preview(d);
            preview.setDocument(d->ultimoRelatorio());
            preview.resize(1200, 850);
            preview.show();
            // Lets the viewer lay itself out and paint before it is grabbed.
            QCoreApplication::processEvents();
            preview.grab().save(out +
                                QStringLiteral("/visualizacao_%1.png").arg(QString::fromLatin1(idioma)));
            d->grab().save(out + QStringLiteral("/planilha_dialogo_%1.png").arg(QString::fromLatin1(idioma)));
            for (auto& t : tradutores)
                QCoreApplication::removeTranslator(t.get());
            // Delivers the language change of the removal, so the dialog is back in Portuguese
            // before the next pass.
            QCoreApplication::processEvents();
        }
        delete d;
    } catch (const std::exception& e) {
        qCritical("%s", e.what());
        return 1;
    }
    return 0;
}
