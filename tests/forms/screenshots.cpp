// Renders every base form and dialog of the form framework, and the label screens' message windows, in
// Portuguese, Spanish and English to PNG files: zunda_forms_screenshots [--check] OUTDIR. Runs headless
// (QT_QPA_PLATFORM=offscreen). With --check a caption that does not fit its control is reported and the
// program ends with 1.
#include <functional>
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTranslator>
#include <QVBoxLayout>

#include "forms/C_DetailGrid5.h"
#include "forms/C_EntryGrid5.h"
#include "forms/C_Filter5.h"
#include "forms/ExceptionGuard.h"
#include "forms/C_Form5.h"
#include "forms/C_PesquisaGlobal.h"
#include "forms/C_PesquisaGlobal2.h"
#include "forms/C_PesquisaGlobal5.h"
#include "forms/C_PesquisaGlobal5Report.h"
#include "forms/U_PesquisaMultiplaSelecao.h"
#include "forms/FormsTranslation.h"
#include "forms/NumEdit.h"
#include "forms/U_MensagemPadrao.h"
#include "forms/U_VerificaSenha.h"
#include "forms/controls/DataGrid.h"
#include "forms/controls/StatusLamp.h"
#include "labels/U_ImpressaoEtiquetasMensagem.h"
#include "labels/U_MensagemEtiqueta.h"

#include "ConfereTela.h"

namespace {

using Factory = std::function<std::unique_ptr<QWidget>()>;

// The header labels repeat the field names that gridWindow passes to addColumn, so the two lists
// have to change together. The model belongs to parent and is destroyed with it.
QStandardItemModel* sampleRows(QObject* parent)
{
    auto* m = new QStandardItemModel(0, 5, parent);
    m->setHorizontalHeaderLabels({"SELECIONADO", "CODIGO_BARRA", "BANDA", "VALOR_PH", "PESO"});
    const double ph[] = {5.62, 5.81, 6.05, 5.55, 5.9};
    const double peso[] = {118.4, 121.05, 1119.7, 117.25, 120.0};
    for (int i = 0; i < 5; ++i) {
        QList<QStandardItem*> row;
        // Stores the value as a double rather than as text, so that the numeric display formats of
        // the pH and weight columns have a number to work on.
        auto num = [](double v) {
            auto* it = new QStandardItem;
            it->setData(v, Qt::EditRole);
            return it;
        };
        // SELECIONADO alternates between "0" and "1", the two values gridWindow gives its check
        // column. Row 0 becomes "0", "R100000000012311", "1", 5.62, 118.4. Row 3 has its weight
        // negated to -117.25, so a negative number appears in the picture too, and row 2 with
        // 1119.7 brings in the thousands separator.
        row << new QStandardItem(i % 2 ? "1" : "0")
            << new QStandardItem(QString("R%1%2").arg(1000000000123 + i).arg("11"))
            << new QStandardItem(QString::number(1 + i % 2)) << num(ph[i])
            << num(i == 3 ? -peso[i] : peso[i]);
        m->appendRow(row);
    }
    return m;
}

// Builds a whole window around one grid. The columns are described first, then the model is
// attached and applyColumns is called, and only then are widths fitted to the contents, since that
// needs rows to measure. All the widgets and the model end up owned by the returned window.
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
    // Column indexes follow the order of the addColumn calls above: 0 to 2 go under the first
    // band, 3 and 4 under the second. Inserting a column in between shifts these numbers.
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
    // 130 of 200 draws the gauge 65 percent full, so both the filled and the empty part can be
    // seen.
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

// Lookup dialogs over sample rows in place of an open query: grid columns bound to the sample's fields,
// the search column list filled as the dialog fills it from a query.
QStandardItemModel* lookupRows(QObject* parent, const QStringList& fields, const QList<QStringList>& rows)
{
    // Starts with no rows and one column per field. appendRow widens the model when a row has more
    // values than there are fields, so callers trim rows that are too long.
    auto* m = new QStandardItemModel(0, int(fields.size()), parent);
    m->setHorizontalHeaderLabels(fields);
    for (const QStringList& r : rows) {
        QList<QStandardItem*> items;
        for (const QString& v : r)
            items << new QStandardItem(v);
        m->appendRow(items);
    }
    return m;
}

// A template because DBGrid1, ComboBox1 and ComboBox2 are reached through the concrete dialog
// type. With fixedColumns the grid columns the dialog already has are reused, starting at index
// firstField; otherwise one column is added per field. The dialog is taken over and handed back as
// a plain QWidget.
template <typename Dialog>
std::unique_ptr<QWidget> lookupWindow(std::unique_ptr<Dialog> d, const QStringList& fields,
                                      const QList<QStringList>& rows, bool fixedColumns, int firstField)
{
    for (int i = 0; i < fields.size(); ++i) {
        // With fixed columns, field i lands in column i + firstField, so the grid must already
        // have at least fields.size() + firstField columns. Otherwise the new columns are named
        // from 1: DBGrid1Column1, DBGrid1Column2 and so on.
        zunda::DataGridColumn* c =
            fixedColumns ? d->DBGrid1->column(i + firstField)
                         : d->DBGrid1->addColumn(QString("DBGrid1Column%1").arg(i + 1), fields[i]);
        c->fieldName = fields[i];
        // The selection column gets an empty header, while its field name above still ties it to
        // the data.
        c->caption = fields[i] == "SEL" ? QString() : fields[i];
        c->visible = true;
    }
    // Columns past the last sample field have nothing to show and are hidden. With three fields
    // and firstField 0, that is every column from index 3 on.
    if (fixedColumns)
        for (int i = int(fields.size()) + firstField; i < d->DBGrid1->columns().size(); ++i)
            d->DBGrid1->column(i)->visible = false;
    if (fixedColumns && firstField > 0)
        d->DBGrid1->column(0)->visible = false;
    d->DBGrid1->setSourceModel(lookupRows(d.get(), fields, rows));
    d->DBGrid1->fitColumnsToContents();
    // The two flag fields are not offered for searching: SEL, SIGLA, DESCRICAO, ATIVO leaves SIGLA
    // and DESCRICAO in the list.
    for (const QString& f : fields)
        if (f != "SEL" && f != "ATIVO")
            d->ComboBox1->addItem(f);
    // Prefers the second search field, which is the name or description in the samples here, and
    // falls back to the first when there is only one.
    d->ComboBox1->setCurrentIndex(d->ComboBox1->count() > 1 ? 1 : 0);
    d->ComboBox2->setCurrentIndex(2);
    d->DBGrid1->selectRow(1);
    return d;
}

// Each row holds a code and a name, matching the two fields that the lookup factories pass with
// it.
const QList<QStringList> inspetores = {{"101", "CARLOS EDUARDO MENDES"},
                                       {"102", "ANA PAULA RODRIGUES"},
                                       {"103", QString::fromUtf8("MARCOS ANTÔNIO SILVEIRA")},
                                       {"104", "JULIANA PEREIRA COSTA"}};
// Values in the order SEL, SIGLA, DESCRICAO, ATIVO. The last one is empty, "1" and "0" in
// different rows, so the pictures cover each state of that flag.
const QList<QStringList> motivos = {{"0", "ABSC", "ABSCESSO", ""},
                                    {"1", "CONT", QString::fromUtf8("CONTAMINAÇÃO GASTROINTESTINAL"), "1"},
                                    {"0", "FRAT", "FRATURA", "0"},
                                    {"1", "HEMA", "HEMATOMA", "1"}};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Set once and left alone by the language loop, so whatever formats numbers through the
    // default locale does so the Brazilian way in the Spanish and English pictures as well.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QStringList args = QCoreApplication::arguments().mid(1);
    // removeAll returns how many entries it took out, so the option may stand before or after the
    // directory. What is left first is the directory, and "screenshots" is used when nothing is
    // left.
    const bool check = args.removeAll(QStringLiteral("--check")) > 0;
    const QString out = !args.isEmpty() ? args.constFirst() : QStringLiteral("screenshots");
    QDir().mkpath(out);
    // No database here: the list form cannot read its rights; say so on the console, not in a box.
    zunda::setErrorPresenter([](QObject*, const std::exception& e) { qWarning("%s", e.what()); });

    // Factories rather than finished windows: each language builds its own set after its
    // translators are installed, so texts fetched during construction come out translated. The
    // string becomes part of the picture's file name.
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
             // Three states of the same control: default settings with a large value, one decimal
             // with a negative value aligned left, and a disabled one that is centred.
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
        {"TF_EntryGrid5", [] { return std::make_unique<TF_EntryGrid5>(); }},
        {"TF_DetailGrid5", [] { return std::make_unique<TF_DetailGrid5>(); }},
        {"DataGrid", [] { return gridWindow(false); }},
        {"DataGridBanded", [] { return gridWindow(true); }},
        {"TF_PesquisaGlobal5",
         [] {
             auto d = std::make_unique<TF_PesquisaGlobal5>();
             d->Word_Search->setText("ana");
             return lookupWindow(std::move(d), {QString::fromUtf8("Código"), "Funcionario"}, inspetores,
                                 false, 0);
         }},
        {"TF_PesquisaGlobal2",
         [] {
             return lookupWindow(std::make_unique<TF_PesquisaGlobal2>(),
                                 {QString::fromUtf8("Código"), "Funcionario"}, inspetores, false, 0);
         }},
        {"TF_PesquisaGlobal",
         [] {
             return lookupWindow(std::make_unique<TF_PesquisaGlobal>(), {"CODIGO", "NOME"}, inspetores, false,
                                 0);
         }},
        {"TF_PesquisaMultiplaSelecao",
         [] {
             // This dialog is given three fields, so the ATIVO value is cut off each row; a fourth
             // value would add a fourth column to the model.
             QList<QStringList> rows;
             for (const QStringList& r : motivos)
                 rows << r.mid(0, 3);
             return lookupWindow(std::make_unique<TF_PesquisaMultiplaSelecao>(),
                                 {"SEL", "SIGLA", "DESCRICAO"}, rows, true, 0);
         }},
        {"TF_MensagemEtiqueta",
         [] {
             // As the second copy asks for the printer's port.
             auto d = std::make_unique<zunda::labels::TF_MensagemEtiqueta>();
             // The trailing spaces are part of the key the translation is looked up by, so they
             // must match the catalogue's source text exactly. The lookup happens when the factory
             // runs, with the current language installed.
             d->Panel1->setText(QCoreApplication::translate(
                 "SegundaViaGarrao", "Selecione a porta da Impressora                 "));
             d->ComboBox1->setVisible(true);
             d->p_DigitacaoPH = true;
             return d;
         }},
        {"TF_ImpressaoEtiquetasMensagem",
         [] {
             auto d = std::make_unique<TF_ImpressaoEtiquetasMensagem>();
             d->setTexto(QString::fromUtf8("Etiqueta não encontrada!"));
             return d;
         }},
        {"TF_PesquisaGlobal5Report",
         [] {
             auto d = std::make_unique<TF_PesquisaGlobal5Report>();
             d->pnlSelecao->setVisible(true);
             d->pnlAtivo->setVisible(true);
             d->chkAtivos->setChecked(true);
             return lookupWindow(std::move(d), {"SEL", "SIGLA", "DESCRICAO", "ATIVO"}, motivos, true, 0);
         }},
    };

    int failures = 0;
    for (const QString lang : {"pt", "es", "en"}) {
        QTranslator translator;
        // The label windows' own texts, as the library loads every embedded translation.
        std::vector<std::unique_ptr<QTranslator>> others;
        // Portuguese is the source language of the texts and needs no translator.
        if (lang != "pt") {
            if (!zunda::loadFormsTranslation(translator, lang)) {
                // A missing translation counts as a failure even without --check, but the run goes
                // on and still writes the pictures.
                qWarning("no %s translation of the forms", qPrintable(lang));
                ++failures;
            }
            QCoreApplication::installTranslator(&translator);
            // Takes the embedded files that end in, for example, "_es.qm". The ones under /forms/
            // are skipped because loadFormsTranslation has already dealt with them.
            QDirIterator it(QStringLiteral(":/i18n"), QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString f = it.next();
                if (!f.endsWith(QStringLiteral("_%1.qm").arg(lang)) || f.contains(QLatin1String("/forms/")))
                    continue;
                // Held by pointer because installTranslator keeps the address, which must stay the
                // same while the vector grows.
                others.push_back(std::make_unique<QTranslator>());
                if (others.back()->load(f))
                    QCoreApplication::installTranslator(others.back().get());
            }
            if (others.empty()) {
                qWarning("no %s translation of the labels", qPrintable(lang));
                ++failures;
            }
        }
        // The window is shown and pending events are processed first, so that layouts have settled
        // before captions are measured and the picture is taken.
        auto shoot = [&](const QString& name, QWidget* w) {
            w->show();
            QCoreApplication::processEvents();
            if (check)
                for (const QString& p : confere::legendasCortadas(w)) {
                    qWarning("%s (%s): %s", qPrintable(name), qPrintable(lang), qPrintable(p));
                    ++failures;
                }
            // All three arguments are replaced in one pass, so a percent sign in the directory
            // name does no harm. The result looks like screenshots/DataGrid_es.png.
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
        // Takes this language's translators out before they are destroyed at the end of the pass,
        // so the next language starts again from the source texts.
        QCoreApplication::removeTranslator(&translator);
        for (const auto& t : others)
            QCoreApplication::removeTranslator(t.get());
    }
    printf("%s\n", qPrintable(QDir(out).absolutePath()));
    // Missing translations and pictures that could not be written also end the program with 1,
    // with or without --check.
    return failures ? 1 : 0;
}
