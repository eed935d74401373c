/*
 * Builds the controls of the pH collection screen, binds them to their fields and gives them their
 * texts. montarTela() creates and lays out the widgets and, partway through, calls
 * montarQualidade() for the quality panel and montarGrade() for the item grid's columns and model.
 * Texts come mostly from retranslateUi(), which runs over the finished widgets and therefore needs
 * montarTela() to have run first. An edit in the item grid passes through ModeloItens, whose
 * callback notes a tick or refuses a change before the query is written. ajustarLargurasItens()
 * serves both montarGrade() and retranslateUi(), because one column's width depends on its
 * translated caption.
 */
#include "ph/U_DigitacaoPHDetalhe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "db/QueryTableModel.h"
#include "forms/NumEdit.h"
#include "forms/controls/DBControls.h"
#include "forms/controls/DataGrid.h"
#include "forms/controls/DataSource.h"
#include "forms/controls/SpeedButton.h"
#include "forms/controls/StatusLamp.h"
#include "library/U_ZUNDA.h"
#include "ph/ItensHistoricoCamara.h"
#include "ph/qualidade/PainelQualidade.h"

// The widgets of the pH collection screen, their layout and their texts.

using zunda::db::Variant;

namespace {

// The grid's rows: ticking a row's selection box is remembered before the row is posted, so that the
// post knows the operator only ticked it.
class ModeloItens : public zunda::db::QueryTableModel
{
public:
    // The callback receives a field name and a row number and returns false to refuse the edit. An
    // empty function is allowed: setData() then writes without asking.
    ModeloItens(zunda::db::Query* q, QObject* parent, std::function<bool(const QString&, int)> antesDeGravar)
        : QueryTableModel(q, parent), m_antes(std::move(antesDeGravar))
    {
    }

    // Puts the callback in front of the base class's write. A refused value returns false before
    // the base is reached, so the query keeps what it had.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // The model's column number is used directly as the query's field index, so the callback
        // can decide by field name whatever order the grid shows its columns in. Only Qt::EditRole
        // is put to the callback; other roles go straight to the base class. An invalid index also
        // falls through, leaving the base class to deal with it.
        if (index.isValid() && role == Qt::EditRole && m_antes && query() &&
            !m_antes(query()->Fields(index.column()).FieldName(), index.row()))
            return false;
        return QueryTableModel::setData(index, value, role);
    }

private:
    std::function<bool(const QString&, int)> m_antes; // false refuses the new value
};

// Creates a label without text. The object name is more than decoration: retranslateUi() finds the
// labels that have no ui member through it, so a name changed here must be changed there too.
QLabel* rotulo(const QString& nome, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(nome);
    return l;
}

// A label in the style of a scale display. The style sheet gives colour and weight while the font
// gives the size, and the right alignment keeps changing figures lined up at their last digit.
QLabel* visor(const QString& nome, QWidget* parent)
{
    auto* l = rotulo(nome, parent);
    l->setStyleSheet(QStringLiteral("QLabel { color: lime; background: black; font-weight: bold; }"));
    QFont f = l->font();
    f.setPointSize(16);
    l->setFont(f);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

// Creates the widgets from top to bottom, in the order in which they are added to the root layout.
// ToolBar1, clientArea() and the two queries handed to the grid models must exist before the call.
// The item queries are only passed on here; nothing in this method opens them.
void TF_DigitacaoPHDetalhe::montarTela()
{
    resize(1024, 740);
    // Set on the form itself, so that child widgets inherit 9 points. The larger displays below
    // copy a widget's font and change only what differs, which keeps the font family common to the
    // whole screen.
    QFont fonte = font();
    fonte.setPointSize(9);
    setFont(fonte);

    // Tool bar: after the inherited buttons.
    auto botao = [this](const char* nome, int largura) {
        // QToolBar::addWidget() returns the action that stands for the button. Qt shows or hides a
        // widget in a tool bar through that action, not through the widget, which is why the
        // action is kept under its button in m_acoesBarra.
        auto* b = new zunda::SpeedButton(QString::fromLatin1(nome), ToolBar1, largura, 26);
        m_acoesBarra.insert(b, ToolBar1->addWidget(b));
        return b;
    };
    // Creation order is display order, because each call appends to the tool bar. The quality
    // button follows these five, as montarQualidade() is called further down.
    ui.btnAbrirPesagem = botao("btnAbrirPesagem", 140);
    ui.btnAbrirPesagem->setStyleSheet(QStringLiteral("QToolButton { color: green; font-weight: bold; }"));
    ui.btnEstorno = botao("btnEstorno", 100);
    ui.btnSegundaVia = botao("btnSegundaVia", 160);
    ui.btnBaixarCarcaca = botao("btnBaixarCarcaca", 130);
    ui.btnBalanca = botao("btnBalanca", 90);

    auto* raiz = new QVBoxLayout(clientArea());
    raiz->setContentsMargins(6, 6, 6, 6);
    raiz->setSpacing(4);

    // Master fields.
    ui.dsHistorico = new zunda::DataSource(QStringLiteral("dsHistorico"), this);
    auto* mestre = new QGridLayout;
    mestre->setHorizontalSpacing(8);
    mestre->setVerticalSpacing(3);
    // Puts a label in one grid cell and its control in the next, with the control spanning `span`
    // columns. For example, row 0, column 0 and span 3 put the label in column 0 and the control
    // in columns 1 to 3, so the next pair starts at column 4. The master area is thus six columns
    // wide, and the rows added without this helper keep to the same columns.
    auto campo = [&](QLabel* l, QWidget* w, int linha, int coluna, int span = 1) {
        mestre->addWidget(l, linha, coluna);
        mestre->addWidget(w, linha, coluna + 1, 1, span);
    };
    ui.DBText3 = new zunda::DBText(QStringLiteral("DBText3"), clientArea());
    ui.DBText4 = new zunda::DBText(QStringLiteral("DBText4"), clientArea());
    for (zunda::DBText* t : {ui.DBText3, ui.DBText4}) {
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
    }
    campo(rotulo(QStringLiteral("lblLinha"), clientArea()), ui.DBText3, 0, 0, 3);
    campo(rotulo(QStringLiteral("lblDataAbate"), clientArea()), ui.DBText4, 0, 4);

    ui.lblCamara = rotulo(QStringLiteral("lblCamara"), clientArea());
    ui.dbCamara = new zunda::DBEdit(QStringLiteral("dbCamara"), clientArea());
    ui.dbCamara->setMaximumWidth(70);
    ui.btnCamara = new zunda::SpeedButton(QStringLiteral("btnCamara"), clientArea(), 24, 22);
    ui.btnCamara->setText(QStringLiteral("..."));
    ui.dbtCamara = new zunda::DBText(QStringLiteral("dbtCamara"), clientArea());
    // Code, search button and description share one cell range of the master grid. Only the
    // description stretches, so a long name gets the spare width while the code field stays within
    // its 70 pixels.
    auto* camara = new QHBoxLayout;
    camara->addWidget(ui.dbCamara);
    camara->addWidget(ui.btnCamara);
    camara->addWidget(ui.dbtCamara, 1);
    mestre->addWidget(ui.lblCamara, 1, 0);
    mestre->addLayout(camara, 1, 1, 1, 3);

    ui.cxDBDateEdit2 = new zunda::DBDateEdit(QStringLiteral("cxDBDateEdit2"), true, clientArea());
    ui.DBEdit3 = new zunda::DBEdit(QStringLiteral("DBEdit3"), clientArea());
    ui.cxDBDateEdit3 = new zunda::DBDateEdit(QStringLiteral("cxDBDateEdit3"), true, clientArea());
    ui.DBEdit4 = new zunda::DBEdit(QStringLiteral("DBEdit4"), clientArea());
    ui.cxDTColetaInicial = new zunda::DBDateEdit(QStringLiteral("cxDTColetaInicial"), true, clientArea());
    ui.cxDTColetaFim = new zunda::DBDateEdit(QStringLiteral("cxDTColetaFim"), true, clientArea());
    campo(rotulo(QStringLiteral("lblFechamento"), clientArea()), ui.cxDBDateEdit2, 2, 0);
    campo(rotulo(QStringLiteral("lblSequenciaFechamento"), clientArea()), ui.DBEdit3, 2, 2);
    campo(rotulo(QStringLiteral("lblAbertura"), clientArea()), ui.cxDBDateEdit3, 3, 0);
    campo(rotulo(QStringLiteral("lblSequenciaAbertura"), clientArea()), ui.DBEdit4, 3, 2);
    campo(rotulo(QStringLiteral("lblInicioColeta"), clientArea()), ui.cxDTColetaInicial, 2, 4);
    campo(rotulo(QStringLiteral("lblFimColeta"), clientArea()), ui.cxDTColetaFim, 3, 4);

    ui.DBEdit2 = new zunda::DBEdit(QStringLiteral("DBEdit2"), clientArea());
    ui.DBEdit2->setMaximumWidth(70);
    ui.SpeedButton2 = new zunda::SpeedButton(QStringLiteral("SpeedButton2"), clientArea(), 24, 22);
    ui.SpeedButton2->setText(QStringLiteral("..."));
    ui.DBText2 = new zunda::DBText(QStringLiteral("DBText2"), clientArea());
    auto* inspetor = new QHBoxLayout;
    inspetor->addWidget(ui.DBEdit2);
    inspetor->addWidget(ui.SpeedButton2);
    inspetor->addWidget(ui.DBText2, 1);
    mestre->addWidget(rotulo(QStringLiteral("lblInspetor"), clientArea()), 4, 0);
    mestre->addLayout(inspetor, 4, 1, 1, 3);
    ui.DBCheckBox1 = new zunda::DBCheckBox(QStringLiteral("DBCheckBox1"), clientArea());
    // The text values that stand for ticked and unticked in the bound field; MATURACAO is
    // therefore handled as 1 or 0, not as true or false.
    ui.DBCheckBox1->ValueChecked = QStringLiteral("1");
    ui.DBCheckBox1->ValueUnchecked = QStringLiteral("0");
    mestre->addWidget(ui.DBCheckBox1, 4, 4, 1, 2);
    raiz->addLayout(mestre);

    // The master controls share dsHistorico and differ only in the field name. Codes and their
    // descriptions are separate fields of that source: CODIGO_CAMARA feeds the edit and
    // DESCRICAO_CAMARA the text beside it, and nothing here looks one up from the other.
    ui.DBText3->setDataBinding(ui.dsHistorico, QStringLiteral("DESCRICAO_LINHA"));
    ui.DBText4->setDataBinding(ui.dsHistorico, QStringLiteral("DATA_ABATE"));
    ui.dbCamara->setDataBinding(ui.dsHistorico, QStringLiteral("CODIGO_CAMARA"));
    ui.dbtCamara->setDataBinding(ui.dsHistorico, QStringLiteral("DESCRICAO_CAMARA"));
    ui.cxDBDateEdit2->setDataBinding(ui.dsHistorico, QStringLiteral("DATA_FECHAMENTO_CAMARA"));
    ui.DBEdit3->setDataBinding(ui.dsHistorico, QStringLiteral("SEQUENCIA_FECHAMENTO"));
    ui.cxDBDateEdit3->setDataBinding(ui.dsHistorico, QStringLiteral("DATA_ABERTURA_CAMARA"));
    ui.DBEdit4->setDataBinding(ui.dsHistorico, QStringLiteral("SEQUENCIA_ABERTURA"));
    ui.cxDTColetaInicial->setDataBinding(ui.dsHistorico, QStringLiteral("DATA_INICIO_COLETA"));
    ui.cxDTColetaFim->setDataBinding(ui.dsHistorico, QStringLiteral("DATA_FIM_COLETA"));
    ui.DBEdit2->setDataBinding(ui.dsHistorico, QStringLiteral("CODIGO_ENTIDADE"));
    ui.DBText2->setDataBinding(ui.dsHistorico, QStringLiteral("NOME_ENTIDADE"));
    ui.DBCheckBox1->setDataBinding(ui.dsHistorico, QStringLiteral("MATURACAO"));
    // The moments the screen stamps come from the server clock; so do the "now" buttons.
    for (zunda::DBDateEdit* d : {ui.cxDBDateEdit2, ui.cxDBDateEdit3, ui.cxDTColetaInicial, ui.cxDTColetaFim})
        d->Now = [] { return Variant::fromDateTime(zunda::DataHoraServidor()).toQDateTime(); };
    // The opening moment has no clear button and no now button.
    ui.cxDBDateEdit3->clearButton()->hide();
    ui.cxDBDateEdit3->nowButton()->hide();

    // Bar-code panel and reader lamps.
    auto* leitura = new QHBoxLayout;
    // The label and the edit are children of this frame, so hiding or disabling the frame takes
    // both along.
    ui.pnlCodigoBarra = new QFrame(clientArea());
    ui.pnlCodigoBarra->setObjectName(QStringLiteral("pnlCodigoBarra"));
    ui.pnlCodigoBarra->setFrameShape(QFrame::StyledPanel);
    auto* pl = new QHBoxLayout(ui.pnlCodigoBarra);
    pl->setContentsMargins(4, 2, 4, 2);
    ui.Label28 = rotulo(QStringLiteral("Label28"), ui.pnlCodigoBarra);
    ui.edtCodBar = new QLineEdit(ui.pnlCodigoBarra);
    ui.edtCodBar->setObjectName(QStringLiteral("edtCodBar"));
    QFont grande = ui.edtCodBar->font();
    grande.setPointSize(16);
    grande.setBold(true);
    ui.edtCodBar->setFont(grande);
    ui.Label28->setFont(grande);
    pl->addWidget(ui.Label28);
    pl->addWidget(ui.edtCodBar, 1);
    leitura->addWidget(ui.pnlCodigoBarra, 1);
    ui.ComLed3 = new zunda::StatusLamp(QStringLiteral("ComLed3"), clientArea());
    ui.lblStatusLeitor = rotulo(QStringLiteral("lblStatusLeitor"), clientArea());
    ui.ComLedPH = new zunda::StatusLamp(QStringLiteral("ComLedPH"), clientArea());
    ui.lblStatusLeitorPH = rotulo(QStringLiteral("lblStatusLeitorPH"), clientArea());
    // Both lamps start in the error state with the tool tip for inactive, so the screen does not
    // claim a reader connection before one has been reported.
    for (zunda::StatusLamp* lamp : {ui.ComLed3, ui.ComLedPH}) {
        lamp->setState(zunda::StatusLamp::State::Error);
        lamp->setToolTip(QStringLiteral("Inativo"));
    }
    leitura->addWidget(ui.ComLed3);
    leitura->addWidget(ui.lblStatusLeitor);
    leitura->addSpacing(12);
    leitura->addWidget(ui.ComLedPH);
    leitura->addWidget(ui.lblStatusLeitorPH);
    // The history of the side in focus, beside the bar code that brings a side into focus (the tool bar
    // has no room left on a 1366-wide screen).
    leitura->addSpacing(12);
    ui.btnHistoricoBanda = new zunda::SpeedButton(QStringLiteral("btnHistoricoBanda"), clientArea(), 100, 40);
    leitura->addWidget(ui.btnHistoricoBanda);
    raiz->addLayout(leitura);

    // Weighing group.
    ui.grbPesagem = new QGroupBox(clientArea());
    ui.grbPesagem->setObjectName(QStringLiteral("grbPesagem"));
    auto* gp = new QGridLayout(ui.grbPesagem);
    ui.cmbLinha = new QComboBox(ui.grbPesagem);
    ui.cmbLinha->setObjectName(QStringLiteral("cmbLinha"));
    ui.txtOrdemProducao = rotulo(QStringLiteral("txtOrdemProducao"), ui.grbPesagem);
    ui.edtTara = new TNumEdit(ui.grbPesagem);
    ui.edtTara->setObjectName(QStringLiteral("edtTara"));
    ui.edtTara->setDecimals(3);
    ui.edtTara->setShowSeparator(true);
    gp->addWidget(rotulo(QStringLiteral("lblLinhaTendal"), ui.grbPesagem), 0, 0);
    gp->addWidget(ui.cmbLinha, 0, 1);
    gp->addWidget(rotulo(QStringLiteral("lblOP"), ui.grbPesagem), 0, 2);
    gp->addWidget(ui.txtOrdemProducao, 0, 3);
    gp->addWidget(rotulo(QStringLiteral("lblTaraF8"), ui.grbPesagem), 0, 4);
    gp->addWidget(ui.edtTara, 0, 5);
    // The figures sit on a frame of their own so that the black background reaches between and
    // around them.
    auto* painel = new QFrame(ui.grbPesagem);
    painel->setObjectName(QStringLiteral("pnlPesagem"));
    // The selector names the object because QLabel derives from QFrame: a plain QFrame rule would
    // also match the labels inside the panel.
    painel->setStyleSheet(QStringLiteral("QFrame#pnlPesagem { background: black; }"));
    auto* pv = new QGridLayout(painel);
    ui.lblPesoBruto = visor(QStringLiteral("lblPesoBruto"), painel);
    ui.lblTara = visor(QStringLiteral("lblTara"), painel);
    ui.lblLiquido = visor(QStringLiteral("lblLiquido"), painel);
    ui.txtPesoBruto = visor(QStringLiteral("txtPesoBruto"), painel);
    ui.txtTara = visor(QStringLiteral("txtTara"), painel);
    ui.txtPesoLiquido = visor(QStringLiteral("txtPesoLiquido"), painel);
    ui.lblPesagemDesativada = visor(QStringLiteral("lblPesagemDesativada"), painel);
    // Replaces the right alignment that visor() sets, since this is a notice across the whole
    // second row and not a figure.
    ui.lblPesagemDesativada->setAlignment(Qt::AlignCenter);
    pv->addWidget(ui.lblPesoBruto, 0, 0);
    pv->addWidget(ui.txtPesoBruto, 0, 1);
    pv->addWidget(ui.lblTara, 0, 2);
    pv->addWidget(ui.txtTara, 0, 3);
    pv->addWidget(ui.lblLiquido, 0, 4);
    pv->addWidget(ui.txtPesoLiquido, 0, 5);
    pv->addWidget(ui.lblPesagemDesativada, 1, 0, 1, 6);
    gp->addWidget(painel, 1, 0, 1, 6);
    ui.btnConfirma = new QPushButton(ui.grbPesagem);
    ui.btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    // Starts disabled, so there is nothing to confirm until other code enables the button.
    ui.btnConfirma->setEnabled(false);
    ui.LedConfirma = new zunda::StatusLamp(QStringLiteral("LedConfirma"), ui.grbPesagem);
    ui.chkPesagemAuto = new QCheckBox(ui.grbPesagem);
    ui.chkPesagemAuto->setObjectName(QStringLiteral("chkPesagemAuto"));
    auto* confirma = new QHBoxLayout;
    confirma->addWidget(ui.btnConfirma);
    confirma->addWidget(ui.LedConfirma);
    confirma->addWidget(ui.chkPesagemAuto);
    confirma->addStretch(1);
    gp->addLayout(confirma, 2, 0, 1, 6);
    raiz->addWidget(ui.grbPesagem);

    // Item grid with the selection tools beside it.
    auto* meio = new QHBoxLayout;
    ui.cxGrid1 = new QFrame(clientArea());
    ui.cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    auto* gl = new QVBoxLayout(ui.cxGrid1);
    gl->setContentsMargins(0, 0, 0, 0);
    ui.cxGrid1DBTableView1 = new zunda::DataGrid(QStringLiteral("cxGrid1DBTableView1"), ui.cxGrid1);
    gl->addWidget(ui.cxGrid1DBTableView1);
    // Stretch 1 gives the grid the spare width; the selection tools and the quality panel beside
    // it are added without stretch.
    meio->addWidget(ui.cxGrid1, 1);
    auto* ferramentas = new QVBoxLayout;
    ui.btnMarcarTodos = new zunda::SpeedButton(QStringLiteral("btnMarcarTodos"), clientArea(), 28, 28);
    ui.btnMarcarTodos->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    ui.btnDesmarcarTodos = new zunda::SpeedButton(QStringLiteral("btnDesmarcarTodos"), clientArea(), 28, 28);
    ui.btnDesmarcarTodos->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    ui.btnInverterTodos = new zunda::SpeedButton(QStringLiteral("btnInverterTodos"), clientArea(), 28, 28);
    ui.btnInverterTodos->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    ferramentas->addWidget(ui.btnMarcarTodos);
    ferramentas->addWidget(ui.btnDesmarcarTodos);
    ferramentas->addWidget(ui.btnInverterTodos);
    ferramentas->addStretch(1);
    meio->addLayout(ferramentas);
    // Must come before the scroll area is filled, because it creates m_painelQualidade, and before
    // montarGrade() only with care: the callback given to the panel reads ui.cxGridColunaPeso,
    // which montarGrade() creates, so it may be called only once that has run. The handler for the
    // panel's early-reading notice likewise needs ui.lblMensagem, created near the end of this
    // method.
    montarQualidade();
    // The panel scrolls within the height the grid's row has: on a low screen (1366x768) the grid keeps
    // its rows and the panel's export button is reached by scrolling.
    auto* rolagem = new QScrollArea(clientArea());
    // mostrarQualidade() finds the scroll area by this name in order to show or hide it with the
    // panel, so the two strings must stay equal.
    rolagem->setObjectName(QStringLiteral("scrQualidadeCamara"));
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidgetResizable(true);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the panel here and becomes responsible for its place and
    // size; clientArea() was its parent only until now.
    rolagem->setWidget(m_painelQualidade);
    // Room for the vertical scroll bar is added to the panel's own limits. With a panel at least
    // 260 pixels wide and a bar of 16, the area gets at least 276. Without the addition the bar
    // would take its width from the panel, and with the horizontal bar switched off the cut-off
    // edge could not be reached.
    const int barra = rolagem->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    rolagem->setMinimumWidth(m_painelQualidade->minimumWidth() + barra);
    rolagem->setMaximumWidth(m_painelQualidade->maximumWidth() + barra);
    meio->addWidget(rolagem);
    // The only row of the root layout with a stretch factor, so extra window height goes to the
    // item grid and the panel beside it.
    raiz->addLayout(meio, 1);
    montarGrade();

    // Disqualification group.
    ui.grbDesclassificacao = new QGroupBox(clientArea());
    ui.grbDesclassificacao->setObjectName(QStringLiteral("grbDesclassificacao"));
    auto* gd = new QGridLayout(ui.grbDesclassificacao);
    ui.RBCamara = new QRadioButton(ui.grbDesclassificacao);
    ui.RBCamara->setObjectName(QStringLiteral("RBCamara"));
    // Radio buttons with the same parent exclude each other in Qt, so this default is cleared as
    // soon as the other one is chosen.
    ui.RBCamara->setChecked(true);
    ui.RbPH = new QRadioButton(ui.grbDesclassificacao);
    ui.RbPH->setObjectName(QStringLiteral("RbPH"));
    ui.grdAnomalias = new zunda::DataGrid(QStringLiteral("grdAnomalias"), ui.grbDesclassificacao);
    ui.grdAnomalias->setMaximumHeight(110);
    ui.grdAnomalias->setFillColumns(true);
    // The order of these three calls matters: retranslateUi() sets the captions by position, 0 for
    // the control point, 1 for the reason and 2 for the result.
    auto* cp = ui.grdAnomalias->addColumn(QStringLiteral("grdAnomaliasPONTO_CONTROLE"),
                                          QStringLiteral("PONTO_CONTROLE"));
    auto* cm = ui.grdAnomalias->addColumn(QStringLiteral("grdAnomaliasMOTIVO_DESCLASSIFICACAO"),
                                          QStringLiteral("MOTIVO_DESCLASSIFICACAO"));
    auto* cr = ui.grdAnomalias->addColumn(QStringLiteral("grdAnomaliasRESULTADO_CLASSIFICACAO"),
                                          QStringLiteral("RESULTADO_CLASSIFICACAO"));
    for (auto* c : {cp, cm, cr})
        c->readOnly = true;
    // A plain query model is enough here: the columns are read-only, so no edit has to be checked
    // first as in ModeloItens.
    m_modeloAnomalias = new zunda::db::QueryTableModel(Q_HistoricoAnomalia, this);
    ui.grdAnomalias->setSourceModel(m_modeloAnomalias);
    ui.btnAdicionaAnomalia = new QPushButton(ui.grbDesclassificacao);
    ui.btnAdicionaAnomalia->setObjectName(QStringLiteral("btnAdicionaAnomalia"));
    ui.btnAdicionaAnomalia->setText(QStringLiteral("+"));
    ui.btnExcluiAnomalia = new QPushButton(ui.grbDesclassificacao);
    ui.btnExcluiAnomalia->setObjectName(QStringLiteral("btnExcluiAnomalia"));
    ui.btnExcluiAnomalia->setText(QStringLiteral("-"));
    gd->addWidget(ui.RBCamara, 0, 0);
    gd->addWidget(ui.RbPH, 0, 1);
    // The grid covers rows 1 and 2 and columns 0 to 2, which leaves column 3 for the add button
    // above the remove button.
    gd->addWidget(ui.grdAnomalias, 1, 0, 2, 3);
    gd->addWidget(ui.btnAdicionaAnomalia, 1, 3);
    gd->addWidget(ui.btnExcluiAnomalia, 2, 3);
    raiz->addWidget(ui.grbDesclassificacao);

    ui.Gauge1 = new zunda::ProgressGauge(QStringLiteral("Gauge1"), clientArea());
    // A hidden widget takes no space in a Qt layout, so the gauge's row appears only while the
    // gauge is shown.
    ui.Gauge1->hide();
    raiz->addWidget(ui.Gauge1);
    ui.lblMensagem = rotulo(QStringLiteral("lblMensagem"), clientArea());
    ui.lblMensagem->setAlignment(Qt::AlignCenter);
    ui.lblMensagem->setAutoFillBackground(true);
    ui.lblMensagem->setStyleSheet(
        QStringLiteral("QLabel { color: yellow; background: black; font-weight: bold; }"));
    QFont fm = ui.lblMensagem->font();
    fm.setPointSize(16);
    ui.lblMensagem->setFont(fm);
    raiz->addWidget(ui.lblMensagem);

    // The first control of the screen: where a keyboard reader types.
    FirstTabField = ui.edtCodBar;
}

// Defines the item grid's columns and then attaches the model. Each column is bound by field name,
// so its place on screen is independent of the field order in the query. As set here, the operator
// can edit four columns: the selection box, the pH value, the status and the weighing check.
void TF_DigitacaoPHDetalhe::montarGrade()
{
    zunda::DataGrid* g = ui.cxGrid1DBTableView1;
    using Kind = zunda::DataGridColumn::Kind;
    ui.cxGrid1DBTableView1Selecionado = g->addColumn(QStringLiteral("cxGrid1DBTableView1Selecionado"),
                                                     QStringLiteral("SELECIONADO"), QStringLiteral("..."));
    ui.cxGrid1DBTableView1Selecionado->kind = Kind::Check;
    ui.cxGrid1DBTableView1LOTE_SEQ_BANDA =
        g->addColumn(QStringLiteral("cxGrid1DBTableView1LOTE_SEQ_BANDA"), QStringLiteral("LOTE_SEQ_BANDA"));
    ui.cxGrid1DBTableView1NUMERO_DIA =
        g->addColumn(QStringLiteral("cxGrid1DBTableView1NUMERO_DIA"), QStringLiteral("NUMERO_DIA"));
    ui.cxGrid1DBTableView1VALOR_PH =
        g->addColumn(QStringLiteral("cxGrid1DBTableView1VALOR_PH"), QStringLiteral("VALOR_PH"));
    // Display and editing use the same pattern, so a pH value keeps its two decimals when its cell
    // is opened for editing.
    ui.cxGrid1DBTableView1VALOR_PH->displayFormat = QStringLiteral("0.00;(0.00)");
    ui.cxGrid1DBTableView1VALOR_PH->editFormat = QStringLiteral("0.00;(0.00)");
    // The column is called STATUS but is bound to RESULTADO_CLASSIFICACAO; search for the field
    // name when following the value into the query.
    ui.cxGrid1DBTableView1STATUS =
        g->addColumn(QStringLiteral("cxGrid1DBTableView1STATUS"), QStringLiteral("RESULTADO_CLASSIFICACAO"));
    ui.cxGrid1DBTableView1STATUS->kind = Kind::Combo;
    ui.cxGrid1DBTableView1STATUS->comboItems = {QStringLiteral("EX"), QStringLiteral("NR"),
                                                QStringLiteral("NE")};
    ui.cxGrid1DBTableView1Column1 =
        g->addColumn(QStringLiteral("cxGrid1DBTableView1Column1"), QStringLiteral("SIGLA_DESTINO"));
    // The visibility of this column is also a signal: the quality panel's `pesando` callback
    // returns it. Showing or hiding the column therefore changes what the panel is told about
    // weighing, not just the grid.
    ui.cxGridColunaPeso = g->addColumn(QStringLiteral("cxGridColunaPeso"), QStringLiteral("PESO_LIQUIDO"));
    ui.cxGgridConferirPesagem =
        g->addColumn(QStringLiteral("cxGgridConferirPesagem"), QStringLiteral("CONFERIR_PESAGEM"));
    // A check column like the selection box, but a change to it can be refused: the model's
    // callback below asks permiteConferir() first.
    ui.cxGgridConferirPesagem->kind = Kind::Check;
    ui.cxGgridConferirPesagem->postOnChange = true;
    ui.cxGrid1DBTableViewID =
        g->addColumn(QStringLiteral("cxGrid1DBTableViewID"), QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"));
    ui.cxGridIDRegistroAbate =
        g->addColumn(QStringLiteral("cxGridIDRegistroAbate"), QStringLiteral("ID_REGISTRO_ABATE"));
    ui.cxGridBanda = g->addColumn(QStringLiteral("cxGridBanda"), QStringLiteral("BANDA"));
    for (zunda::DataGridColumn* c : {ui.cxGrid1DBTableView1LOTE_SEQ_BANDA, ui.cxGrid1DBTableView1NUMERO_DIA})
        c->readOnly = true;
    ui.cxGrid1DBTableView1Column1->readOnly = true;
    ui.cxGridColunaPeso->readOnly = true;
    // The commas join the three assignments into a single statement, so all of them belong to the
    // loop. These columns carry the row's identifiers and its side without showing them to the
    // operator.
    for (zunda::DataGridColumn* c : {ui.cxGrid1DBTableViewID, ui.cxGridIDRegistroAbate, ui.cxGridBanda})
        c->caption.clear(), c->visible = false, c->readOnly = true;
    g->applyColumns();
    // Column widths fit the grid, each no narrower than its caption ("Peso Resfriado"): a narrow grid
    // scrolls sideways instead of cutting captions.
    g->setFillColumns(true);
    // A header that highlights the selected row's sections asks every row whether its column is wholly
    // selected at each paint: at 10,000 rows that costs more than the reading itself.
    g->horizontalHeader()->setHighlightSections(false);
    g->verticalHeader()->setHighlightSections(false);
    // Rows must stay in the query's order. itensMarcados() walks the query from its first record
    // to its last to collect the labels, so a grid sorted by the user would no longer match the
    // order in which they are printed.
    g->setSortingEnabled(false);
    // The captions have not been translated yet, so this first call works with whatever caption
    // the column has; retranslateUi() repeats it with the real text.
    ajustarLargurasItens();

    // The callback runs on each edit, not now, so m_itens is needed only by the time the operator
    // changes a cell. The form is the model's parent and so deletes it.
    m_modeloItens =
        new ModeloItens(Q_Historico_Abertura_Camara_Item, this, [this](const QString& campo, int linha) {
            // A tick is only noted, never refused: there is no return here, so the code goes on to
            // the final `return true` and the base class writes the value.
            if (campo.compare(QLatin1String("SELECIONADO"), Qt::CaseInsensitive) == 0)
                m_itens->marcouLinha();
            // The answer goes back to setData() unchanged: false leaves the check as it was. The
            // name comparison ignores case, so it does not depend on how the query spells its
            // fields.
            if (campo.compare(QLatin1String("CONFERIR_PESAGEM"), Qt::CaseInsensitive) == 0)
                return permiteConferir(linha);
            return true;
        });
    g->setSourceModel(m_modeloItens);
}

// Sets the texts again for the current language. It can run repeatedly on a live screen, so texts
// that depend on state are chosen from that state and a message already on display is kept.
void TF_DigitacaoPHDetalhe::retranslateUi()
{
    // The inherited texts come first, so that the title set next is the one that remains.
    TF_DetailGrid5::retranslateUi();
    setWindowTitle(tr("Detalhes da Digitação de PH"));
    // This label has no ui member and is found by the object name given in montarTela().
    // findChild() returns null for an unknown name and the result is used directly, so the names
    // in the two methods must match exactly.
    findChild<QLabel*>(QStringLiteral("lblLinha"))->setText(tr("Linha de Produção"));
    findChild<QLabel*>(QStringLiteral("lblDataAbate"))->setText(tr("Data Abate"));
    ui.lblCamara->setText(tr("Câmara"));
    findChild<QLabel*>(QStringLiteral("lblFechamento"))->setText(tr("Data/Hora Fechamento"));
    findChild<QLabel*>(QStringLiteral("lblSequenciaFechamento"))->setText(tr("Sequência Fechamento"));
    findChild<QLabel*>(QStringLiteral("lblAbertura"))->setText(tr("Data/Hora Abertura"));
    findChild<QLabel*>(QStringLiteral("lblSequenciaAbertura"))->setText(tr("Sequência Abertura"));
    findChild<QLabel*>(QStringLiteral("lblInicioColeta"))->setText(tr("Data Início Coleta"));
    findChild<QLabel*>(QStringLiteral("lblFimColeta"))->setText(tr("Data Final Coleta"));
    findChild<QLabel*>(QStringLiteral("lblInspetor"))->setText(tr("Inspetor de Qualidade"));
    ui.DBCheckBox1->setText(tr("Maturação"));

    // The caption depends on whether a weighing is open, so a language change in the middle of one
    // still offers to close it instead of offering to open another.
    ui.btnAbrirPesagem->setText(pesagem.aberta() ? tr("F1-E&ncerrar Pesagem") : tr("F1-&Abrir Pesagem"));
    ui.btnAbrirPesagem->setToolTip(tr("Inicia Leitura de Pesos da Balança"));
    ui.btnEstorno->setText(tr("F2-&E&storno"));
    ui.btnEstorno->setToolTip(tr("Estorna última Pesagem"));
    ui.btnSegundaVia->setText(tr("F3-2a &Via Etq. Garrão"));
    ui.btnSegundaVia->setToolTip(tr("Imprime Segunda Via Etiqueta Garrão"));
    ui.btnBaixarCarcaca->setText(tr("F4-Baixar &Carcaça"));
    ui.btnBaixarCarcaca->setToolTip(tr("Baixar Carcaças"));
    ui.btnBalanca->setText(tr("F6-Balança"));
    ui.btnBalanca->setToolTip(tr("Balança"));
    ui.btnHistoricoBanda->setText(tr("F9-Histórico"));
    ui.btnHistoricoBanda->setToolTip(tr("Histórico de alterações da banda"));

    ui.Label28->setText(tr("Código Barras"));
    ui.lblStatusLeitor->setText(tr("Status Conexão Leitor Código Barra"));
    ui.lblStatusLeitorPH->setText(tr("Status Conexão Leitor PH"));

    ui.grbPesagem->setTitle(tr("Pesagem"));
    findChild<QLabel*>(QStringLiteral("lblLinhaTendal"))->setText(tr("Linha Produção Tendal:"));
    findChild<QLabel*>(QStringLiteral("lblOP"))->setText(tr("O.P."));
    findChild<QLabel*>(QStringLiteral("lblTaraF8"))->setText(tr("Tara <F8>:"));
    ui.btnConfirma->setText(tr("<F5> - &Confirma"));
    ui.chkPesagemAuto->setText(tr("Pesagem Automática"));

    ui.cxGrid1DBTableView1LOTE_SEQ_BANDA->caption = tr("Lote/Sequência/Banda");
    ui.cxGrid1DBTableView1NUMERO_DIA->caption = tr("Nº D.I.A.");
    ui.cxGrid1DBTableView1VALOR_PH->caption = tr("pH");
    ui.cxGrid1DBTableView1STATUS->caption = tr("Status");
    ui.cxGrid1DBTableView1Column1->caption = tr("Procedência");
    ui.cxGridColunaPeso->caption = tr("Peso Resfriado");
    ui.cxGridColunaQuebra->caption = tr("Quebra %");
    ui.cxGgridConferirPesagem->caption = tr("Conferir");
    ui.cxGrid1DBTableView1->applyColumns();
    // Has to follow the caption assignments above, because the width of the batch column is
    // measured from its new caption.
    ajustarLargurasItens();
    ui.btnMarcarTodos->setToolTip(tr("Selecionar Todos"));
    ui.btnDesmarcarTodos->setToolTip(tr("Desmarcar Todos"));
    ui.btnInverterTodos->setToolTip(tr("Inverter Seleção"));

    ui.grbDesclassificacao->setTitle(tr("Desclassificação"));
    ui.RBCamara->setText(tr("Câmara"));
    ui.RbPH->setText(tr("PH"));
    // Addressed by position, in the order in which montarTela() added the columns.
    ui.grdAnomalias->column(0)->caption = tr("Ponto ");
    ui.grdAnomalias->column(1)->caption = tr("Motivo Desclassificação");
    ui.grdAnomalias->column(2)->caption = tr("Resultado Desclassificação");
    ui.grdAnomalias->applyColumns();
    ui.btnAdicionaAnomalia->setToolTip(tr("Incluir Anomalia"));
    ui.btnExcluiAnomalia->setToolTip(tr("Excluir Anomalia"));
    // The prompt is set only while the label is empty. Otherwise a language change would wipe out
    // a reading message or a notice from the quality panel.
    if (ui.lblMensagem->text().isEmpty())
        ui.lblMensagem->setText(tr("Mensagem de Leitura"));
    ui.btnQualidadeCamara->setText(tr("Qualidade"));
    ui.btnQualidadeCamara->setToolTip(tr("Mostra ou esconde o painel de qualidade da câmara"));
    m_painelQualidade->retraduzir();
}

// Takes two columns out of the width sharing that setFillColumns(true) asks for: the selection box
// and the batch column get fixed widths. It reads the current caption and font, so it must run
// again whenever the caption changes.
void TF_DigitacaoPHDetalhe::ajustarLargurasItens()
{
    zunda::DataGrid* g = ui.cxGrid1DBTableView1;
    QHeaderView* h = g->horizontalHeader();
    const int sel = g->columnIndex(ui.cxGrid1DBTableView1Selecionado);
    const int lote = g->columnIndex(ui.cxGrid1DBTableView1LOTE_SEQ_BANDA);
    // A negative index means that the grid does not have the column at present; the header
    // sections are then left alone, as there is none to address.
    if (sel < 0 || lote < 0)
        return;
    // Fixed mode also keeps the user from dragging the section, while resizeSection() can still
    // set its width from code.
    h->setSectionResizeMode(sel, QHeaderView::Fixed);
    h->resizeSection(sel, 32);
    h->setSectionResizeMode(lote, QHeaderView::Fixed);
    // At least 150 pixels, or the caption's width plus 24 if that is more. A caption of 100 pixels
    // gives 124 and so stays at 150; one of 140 gives 164. A longer translation therefore widens
    // the column and is not cut off.
    h->resizeSection(lote, std::max(150, h->fontMetrics().horizontalAdvance(
                                             ui.cxGrid1DBTableView1LOTE_SEQ_BANDA->caption) +
                                             24));
}
