/*
 * Runs the sheet printing dialog: each press of a button rewrites the list's item statement for
 * the options chosen, reopens the item and count queries, generates the map or the check report
 * from them and sends the document to the preview or the printer. The queries and the reports are
 * shared with the list, so a run starts from the unaltered statement and leaves the count query's
 * text as it was. FormShow takes that statement and must come before the first run.
 */
#include "ph/planilhas/U_DigitacaoPHPlanilhaPreenchida.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QVBoxLayout>

#include "db/Query.h"
#include "forms/ExceptionGuard.h"
#include "forms/controls/SpeedButton.h"
#include "library/U_ZUNDA.h"
#include "ph/planilhas/RelatoriosDigitacaoPH.h"
#include "ph/U_DigitacaoPH.h"
#include "reports/ReportDocument.h"

using zunda::guarded;
using zunda::db::Query;

TF_DigitacaoPHPlanilhaPreenchida* F_DigitacaoPHPlanilhaPreenchida = nullptr;

// The list's print actions open this dialog.
QDialog* zunda::criarPlanilhaPreenchida(TF_DigitacaoPH* owner)
{
    return new TF_DigitacaoPHPlanilhaPreenchida(owner);
}

TF_DigitacaoPHPlanilhaPreenchida::TF_DigitacaoPHPlanilhaPreenchida(TF_DigitacaoPH* lista)
    : TF_Print_Form5(lista), m_lista(lista)
{
    setObjectName(QStringLiteral("F_DigitacaoPHPlanilhaPreenchida"));
    F_DigitacaoPHPlanilhaPreenchida = this;

    // The reports object lives as long as the list and can outlive this dialog, so the functions
    // capture the list and not this. They read its state when a report asks, not when the dialog
    // opens.
    RelatoriosDigitacaoPH::Fontes fontes;
    fontes.Q_Relatorio = lista->Q_Relatorio;
    fontes.Q_RelatorioItem = lista->Q_RelatorioItem;
    fontes.preenchido = [lista] { return lista->preenchido; };
    fontes.linha = [lista] { return lista->linhaEscolhida(); };
    fontes.dataAbate = [lista] { return lista->dataEscolhida(); };
    // Goes through the global pointer and not a captured this: once the dialog is destroyed it
    // yields an empty text instead of reading a dead widget.
    fontes.destino = [] {
        return F_DigitacaoPHPlanilhaPreenchida ? F_DigitacaoPHPlanilhaPreenchida->Edit1->text() : QString();
    };
    m_relatorios = RelatoriosDigitacaoPH::doFormulario(lista, fontes);

    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(8, 8, 8, 8);
    rdgOrdenar = new QGroupBox(clientArea());
    rdgOrdenar->setObjectName(QStringLiteral("rdgOrdenar"));
    auto* grid = new QGridLayout(rdgOrdenar);
    rdgOrdenarLote = new QRadioButton(rdgOrdenar);
    rdgOrdenarLote->setObjectName(QStringLiteral("rdgOrdenarLote"));
    rdgOrdenarStatus = new QRadioButton(rdgOrdenar);
    rdgOrdenarStatus->setObjectName(QStringLiteral("rdgOrdenarStatus"));
    rdgOrdenarLote->setChecked(true);
    grid->addWidget(rdgOrdenarLote, 0, 0);
    grid->addWidget(rdgOrdenarStatus, 0, 1);
    layout->addWidget(rdgOrdenar);

    CheckBox1 = new QCheckBox(clientArea());
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    layout->addWidget(CheckBox1);
    chkFrequenciaPadrao = new QCheckBox(clientArea());
    chkFrequenciaPadrao->setObjectName(QStringLiteral("chkFrequenciaPadrao"));
    chkFrequenciaPadrao->setChecked(true);
    layout->addWidget(chkFrequenciaPadrao);

    auto* destino = new QHBoxLayout;
    Label1 = new QLabel(clientArea());
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(clientArea());
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label1->setBuddy(Edit1);
    destino->addWidget(Label1);
    destino->addWidget(Edit1, 1);
    layout->addLayout(destino);
    layout->addStretch(1);
    Label1->hide();
    Edit1->hide();
    // An upper-case edit: what is typed is kept in capitals, the cursor where it was.
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& text) {
        // setText moves the cursor to the end, so the position is read first and put back. It does
        // not emit textEdited, so this handler does not call itself.
        const int pos = Edit1->cursorPosition();
        Edit1->setText(text.toUpper());
        Edit1->setCursorPosition(pos);
    });

    connect(CheckBox1, &QCheckBox::clicked, this, guarded(this, [this] { CheckBox1Click(); }));
    EventoVisualizaFilho = [this](QObject* sender) { B_VisualizaClick(sender); };
    EventoImprimeFilho = [this](QObject* sender) { B_VisualizaClick(sender); };

    retranslateUi();
    resize(420, 230);
    setFixedSize(size());
}

TF_DigitacaoPHPlanilhaPreenchida::~TF_DigitacaoPHPlanilhaPreenchida()
{
    // A newer dialog may have taken the pointer already; only the one it still names may clear it.
    if (F_DigitacaoPHPlanilhaPreenchida == this)
        F_DigitacaoPHPlanilhaPreenchida = nullptr;
}

void TF_DigitacaoPHPlanilhaPreenchida::retranslateUi()
{
    TF_Print_Form5::retranslateUi();
    setWindowTitle(tr("Imprimir Planilha Coleta/Preenchida"));
    rdgOrdenar->setTitle(tr("Ordenar por "));
    rdgOrdenarLote->setText(tr("Lote/Seq./Banda"));
    rdgOrdenarStatus->setText(tr("Status"));
    CheckBox1->setText(tr("Checagem do PH das Carcaças PSO/PHS"));
    chkFrequenciaPadrao->setText(tr("Imprime Frequência e Padrão"));
    Label1->setText(tr("Destino"));
}

int TF_DigitacaoPHPlanilhaPreenchida::ordem() const
{
    return rdgOrdenarStatus->isChecked() ? 1 : 0;
}

// The two buttons share a parent and exclude each other, so checking one unchecks the other. An
// item other than 1 gives the lot order.
void TF_DigitacaoPHPlanilhaPreenchida::setOrdem(int item)
{
    (item == 1 ? rdgOrdenarStatus : rdgOrdenarLote)->setChecked(true);
}

void TF_DigitacaoPHPlanilhaPreenchida::showEvent(QShowEvent* event)
{
    TF_Print_Form5::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; they do not run FormShow again.
    if (!event->spontaneous())
        zunda::runGuarded(this, [this] { FormShow(); });
}

void TF_DigitacaoPHPlanilhaPreenchida::FormShow()
{
    SQL = m_lista->bkpSQL;
    chkFrequenciaPadrao->setEnabled(CheckBox1->isChecked());
}

// The check report has a fixed order and is the one that uses the destination and Region4, so its
// options are switched on as the ordering is switched off. It runs on a user click only: code that
// calls setChecked must call this too.
void TF_DigitacaoPHPlanilhaPreenchida::CheckBox1Click()
{
    const bool checagem = CheckBox1->isChecked();
    rdgOrdenar->setEnabled(!checagem);
    Label1->setVisible(checagem);
    Edit1->setVisible(checagem);
    chkFrequenciaPadrao->setEnabled(checagem);
}

void TF_DigitacaoPHPlanilhaPreenchida::B_VisualizaClick(QObject* sender)
{
    RelatoriosDigitacaoPH& rel = *m_relatorios;
    Query& total = *rel.Q_Total;
    Query& item = *m_lista->Q_RelatorioItem;
    const bool checagem = CheckBox1->isChecked();

    // Q_Total gets its own statement back however the run ends.
    const QString textoTotal = total.SQL().Text();
    // Runs on leaving the function, by an exception too, and so after the report has read Q_Total.
    // A map run leaves the text unchanged and the query open; a check run closes it and puts its
    // own text back.
    const auto restaura = qScopeGuard([&] {
        if (total.SQL().Text() != textoTotal) {
            total.Close();
            total.SQL().SetText(textoTotal);
        }
    });

    m_lista->Q_Relatorio->Close();
    m_lista->Q_Relatorio->Open();

    // Always from the unaltered statement: the markers are replaced once per run.
    item.SQL().SetText(SQL);
    item.Close();
    if (checagem) {
        zunda::SubstituiNoSQL(item, QStringLiteral("/*FILTRO*/"),
                              QStringLiteral("ORDER BY lote, sequencia_abate"));
    } else {
        zunda::SubstituiNoSQL(item, QStringLiteral("/*FILTRO2*/"), QStringLiteral(" "));
        zunda::SubstituiNoSQL(item, QStringLiteral("/*FILTRO*/"),
                              ordem() == 0
                                  ? QStringLiteral("ORDER BY descricao_camara, lote_seq_banda, status")
                                  : QStringLiteral("ORDER BY descricao_camara, status desc, lote_seq_banda"));
    }
    // Rewriting the statement line by line rebuilds its parameters: they are set on the final text.
    rel.abreItens();

    if (checagem)
        total.SQL().SetText(rel.Q_TotalChecagem->SQL().Text());
    // Closed, given its parameters and only then opened: the text may just have changed, and the
    // parameters must belong to the final one.
    total.Close();
    rel.setaParametros(total);
    total.Open();

    zunda::reports::BandReport& report = checagem ? rel.ppReportChecagem() : rel.ppReport1();
    // The report object is kept between runs, so the region's visibility is set on each check run
    // and not only when it is to be hidden.
    if (checagem)
        report.block(QStringLiteral("Region4"))->visible = chkFrequenciaPadrao->isChecked();
    m_documento = report.generate();

    if (sender == B_Visualiza)
        Preview(sender, *m_documento);
    else if (sender == B_Imprime)
        imprime(*m_documento);
}

void TF_DigitacaoPHPlanilhaPreenchida::imprime(const zunda::reports::ReportDocument& documento)
{
    QPrinter& p = printer();
    p.setDocName(documento.title);
    p.setFullPage(true);
    QPrintDialog dialog(&p, this);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, documento.pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Set after the dialog, because choosing another printer there can change the page layout.
    // With full page on and no margins, the origin is the paper's corner.
    p.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    const bool faixa = p.printRange() == QPrinter::PageRange;
    documento.print(p, faixa ? p.fromPage() : 0, faixa ? p.toPage() : 0);
}
