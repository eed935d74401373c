// Renders every base form and dialog of the form framework in Portuguese, Spanish and English to PNG
// files: zunda_forms_screenshots OUTDIR. Runs headless (QT_QPA_PLATFORM=offscreen).
#include <functional>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTranslator>
#include <QVBoxLayout>

#include "forms/C_Filter5.h"
#include "forms/C_Form5.h"
#include "forms/FormsTranslation.h"
#include "forms/NumEdit.h"
#include "forms/U_MensagemPadrao.h"
#include "forms/U_VerificaSenha.h"
#include "forms/controls/DataGrid.h"
#include "forms/controls/StatusLamp.h"

namespace {

using Factory = std::function<std::unique_ptr<QWidget>()>;

QStandardItemModel* sampleRows(QObject* parent)
{
    auto* m = new QStandardItemModel(0, 5, parent);
    m->setHorizontalHeaderLabels({"SELECIONADO", "CODIGO_BARRA", "BANDA", "VALOR_PH", "PESO"});
    const double ph[] = {5.62, 5.81, 6.05, 5.55, 5.9};
    const double peso[] = {118.4, 121.05, 1119.7, 117.25, 120.0};
    for (int i = 0; i < 5; ++i) {
        QList<QStandardItem*> row;
        auto num = [](double v) {
            auto* it = new QStandardItem;
            it->setData(v, Qt::EditRole);
            return it;
        };
        row << new QStandardItem(i % 2 ? "1" : "0") << new QStandardItem(QString("R%1%2").arg(1000000000123 + i).arg("11"))
            << new QStandardItem(QString::number(1 + i % 2)) << num(ph[i]) << num(i == 3 ? -peso[i] : peso[i]);
        m->appendRow(row);
    }
    return m;
}

std::unique_ptr<QWidget> gridWindow(bool banded)
{
    auto w = std::make_unique<TF_Single_Form5>();
    w->setWindowTitle(banded ? "DataGrid (banded)" : "DataGrid");
    auto* lay = new QVBoxLayout(w->clientArea());
    auto* grid = new zunda::DataGrid("cxGrid1DBTableView1", w->clientArea());
    auto* sel = grid->addColumn("cxGrid1DBTableView1SELECIONADO", "SELECIONADO", "");
    sel->kind = zunda::DataGridColumn::Kind::Check;
    sel->checkedValue = "1";
    sel->uncheckedValue = "0";
    auto* cod = grid->addColumn("cxGrid1DBTableView1CODIGO_BARRA", "CODIGO_BARRA", "Código de Barras");
    cod->readOnly = true;
    cod->summary = zunda::DataGridColumn::Summary::Count;
    cod->summaryFormat = "Total:,0";
    grid->addColumn("cxGrid1DBTableView1BANDA", "BANDA", "Banda")->readOnly = true;
    grid->addColumn("cxGrid1DBTableView1VALOR_PH", "VALOR_PH", "pH")->displayFormat = "0.00;(0.00)";
    grid->addColumn("cxGrid1DBTableView1PESO", "PESO", "Peso")->displayFormat = "##,###,##0.0";
    if (banded) {
        grid->setBands({{"Banda", true}, {"Leitura", true}});
        for (int i = 0; i < 3; ++i)
            grid->column(i)->band = 0;
        grid->column(3)->band = 1;
        grid->column(4)->band = 1;
    }
    grid->setSourceModel(sampleRows(w.get()));
    grid->applyColumns();
    grid->fitColumnsToContents();
    grid->selectRow(1);
    lay->addWidget(grid);
    auto* status = new QHBoxLayout;
    auto* lamp = new zunda::StatusLamp("lampLeitor", w->clientArea());
    lamp->setLit(true);
    auto* lamp2 = new zunda::StatusLamp("lampBalanca", w->clientArea());
    lamp2->setState(zunda::StatusLamp::State::Error);
    auto* gauge = new zunda::ProgressGauge("Gauge1", w->clientArea());
    gauge->setRange(0, 200);
    gauge->setProgress(130);
    status->addWidget(lamp);
    status->addWidget(new QLabel("Leitor"));
    status->addWidget(lamp2);
    status->addWidget(new QLabel("Balança"));
    status->addWidget(gauge, 1);
    lay->addLayout(status);
    w->resize(560, 300);
    return w;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(out);

    const QList<QPair<QString, Factory>> forms = {
        {"TF_Single_Form5", [] { return std::make_unique<TF_Single_Form5>(); }},
        {"TFilter5", [] { return std::make_unique<TFilter5>(); }},
        {"TF_VerificaSenha",
         [] {
             auto d = std::make_unique<TF_VerificaSenha>(nullptr);
             d->Usuario->setText("OPERADOR");
             d->Senha->setText("secret");
             return d;
         }},
        {"TF_MensagemPadrao",
         [] {
             auto d = std::make_unique<TF_MensagemPadrao>();
             QFont f = d->lblMsg->font();
             f.setPointSize(27);
             d->lblMsg->setFont(f);
             d->lblMsg->setText(QString::fromUtf8("Banda não encontrada na câmara!"));
             d->btnSim->hide();
             d->btnNao->hide();
             return d;
         }},
        {"TNumEdit",
         [] {
             auto w = std::make_unique<TF_Single_Form5>();
             w->setWindowTitle("TNumEdit");
             auto* lay = new QVBoxLayout(w->clientArea());
             auto* a = new TNumEdit(w->clientArea());
             a->setValue(1234567.5);
             auto* b = new TNumEdit(w->clientArea());
             b->setDecimals(1);
             b->setValue(-12.3);
             b->setAlignment(Qt::AlignLeft);
             auto* c = new TNumEdit(w->clientArea());
             c->setValue(5.5);
             c->setEnabled(false);
             c->setAlignment(Qt::AlignHCenter);
             lay->addWidget(a);
             lay->addWidget(b);
             lay->addWidget(c);
             lay->addStretch();
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"DataGrid", [] { return gridWindow(false); }},
        {"DataGridBanded", [] { return gridWindow(true); }},
    };

    int failures = 0;
    for (const QString lang : {"pt", "es", "en"}) {
        QTranslator translator;
        if (lang != "pt") {
            if (!zunda::loadFormsTranslation(translator, lang)) {
                qWarning("no %s translation of the forms", qPrintable(lang));
                ++failures;
            }
            QCoreApplication::installTranslator(&translator);
        }
        auto shoot = [&](const QString& name, QWidget* w) {
            w->show();
            QCoreApplication::processEvents();
            const QString file = QStringLiteral("%1/%2_%3.png").arg(out, name, lang);
            if (!w->grab().save(file)) {
                qWarning("cannot write %s", qPrintable(file));
                ++failures;
            }
            w->hide();
        };
        for (const auto& [name, make] : forms) {
            auto w = make();
            shoot(name, w.get());
        }
        QCoreApplication::removeTranslator(&translator);
    }
    printf("%s\n", qPrintable(QDir(out).absolutePath()));
    return failures ? 1 : 0;
}
