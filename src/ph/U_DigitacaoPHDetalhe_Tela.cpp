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
    ModeloItens(zunda::db::Query* q, QObject* parent, std::function<bool(const QString&, int)> antesDeGravar)
        : QueryTableModel(q, parent), m_antes(std::move(antesDeGravar))
    {
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (index.isValid() && role == Qt::EditRole && m_antes && query() &&
            !m_antes(query()->Fields(index.column()).FieldName(), index.row()))
            return false;
        return QueryTableModel::setData(index, value, role);
    }

private:
    std::function<bool(const QString&, int)> m_antes; // false refuses the new value
};

QLabel* rotulo(const QString& nome, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(nome);
    return l;
}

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

void TF_DigitacaoPHDetalhe::montarTela()
{
    resize(1024, 740);
    QFont fonte = font();
    fonte.setPointSize(9);
    setFont(fonte);

    // Tool bar: after the inherited buttons.
    auto botao = [this](const char* nome, int largura) {
        auto* b = new zunda::SpeedButton(QString::fromLatin1(nome), ToolBar1, largura, 26);
        m_acoesBarra.insert(b, ToolBar1->addWidget(b));
        return b;
    };
    btnAbrirPesagem = botao("btnAbrirPesagem", 140);
    btnAbrirPesagem->setStyleSheet(QStringLiteral("QToolButton { color: green; font-weight: bold; }"));
    btnEstorno = botao("btnEstorno", 100);
    btnSegundaVia = botao("btnSegundaVia", 160);
    btnBaixarCarcaca = botao("btnBaixarCarcaca", 130);
    btnBalanca = botao("btnBalanca", 90);

    auto* raiz = new QVBoxLayout(clientArea());
    raiz->setContentsMargins(6, 6, 6, 6);
    raiz->setSpacing(4);

    // Master fields.
    dsHistorico = new zunda::DataSource(QStringLiteral("dsHistorico"), this);
    auto* mestre = new QGridLayout;
    mestre->setHorizontalSpacing(8);
    mestre->setVerticalSpacing(3);
    auto campo = [&](QLabel* l, QWidget* w, int linha, int coluna, int span = 1) {
        mestre->addWidget(l, linha, coluna);
        mestre->addWidget(w, linha, coluna + 1, 1, span);
    };
    DBText3 = new zunda::DBText(QStringLiteral("DBText3"), clientArea());
    DBText4 = new zunda::DBText(QStringLiteral("DBText4"), clientArea());
    for (zunda::DBText* t : {DBText3, DBText4}) {
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
    }
    campo(rotulo(QStringLiteral("lblLinha"), clientArea()), DBText3, 0, 0, 3);
    campo(rotulo(QStringLiteral("lblDataAbate"), clientArea()), DBText4, 0, 4);

    lblCamara = rotulo(QStringLiteral("lblCamara"), clientArea());
    dbCamara = new zunda::DBEdit(QStringLiteral("dbCamara"), clientArea());
    dbCamara->setMaximumWidth(70);
    btnCamara = new zunda::SpeedButton(QStringLiteral("btnCamara"), clientArea(), 24, 22);
    btnCamara->setText(QStringLiteral("..."));
    dbtCamara = new zunda::DBText(QStringLiteral("dbtCamara"), clientArea());
    auto* camara = new QHBoxLayout;
    camara->addWidget(dbCamara);
    camara->addWidget(btnCamara);
    camara->addWidget(dbtCamara, 1);
    mestre->addWidget(lblCamara, 1, 0);
    mestre->addLayout(camara, 1, 1, 1, 3);

    cxDBDateEdit2 = new zunda::DBDateEdit(QStringLiteral("cxDBDateEdit2"), true, clientArea());
    DBEdit3 = new zunda::DBEdit(QStringLiteral("DBEdit3"), clientArea());
    cxDBDateEdit3 = new zunda::DBDateEdit(QStringLiteral("cxDBDateEdit3"), true, clientArea());
    DBEdit4 = new zunda::DBEdit(QStringLiteral("DBEdit4"), clientArea());
    cxDTColetaInicial = new zunda::DBDateEdit(QStringLiteral("cxDTColetaInicial"), true, clientArea());
    cxDTColetaFim = new zunda::DBDateEdit(QStringLiteral("cxDTColetaFim"), true, clientArea());
    campo(rotulo(QStringLiteral("lblFechamento"), clientArea()), cxDBDateEdit2, 2, 0);
    campo(rotulo(QStringLiteral("lblSequenciaFechamento"), clientArea()), DBEdit3, 2, 2);
    campo(rotulo(QStringLiteral("lblAbertura"), clientArea()), cxDBDateEdit3, 3, 0);
    campo(rotulo(QStringLiteral("lblSequenciaAbertura"), clientArea()), DBEdit4, 3, 2);
    campo(rotulo(QStringLiteral("lblInicioColeta"), clientArea()), cxDTColetaInicial, 2, 4);
    campo(rotulo(QStringLiteral("lblFimColeta"), clientArea()), cxDTColetaFim, 3, 4);

    DBEdit2 = new zunda::DBEdit(QStringLiteral("DBEdit2"), clientArea());
    DBEdit2->setMaximumWidth(70);
    SpeedButton2 = new zunda::SpeedButton(QStringLiteral("SpeedButton2"), clientArea(), 24, 22);
    SpeedButton2->setText(QStringLiteral("..."));
    DBText2 = new zunda::DBText(QStringLiteral("DBText2"), clientArea());
    auto* inspetor = new QHBoxLayout;
    inspetor->addWidget(DBEdit2);
    inspetor->addWidget(SpeedButton2);
    inspetor->addWidget(DBText2, 1);
    mestre->addWidget(rotulo(QStringLiteral("lblInspetor"), clientArea()), 4, 0);
    mestre->addLayout(inspetor, 4, 1, 1, 3);
    DBCheckBox1 = new zunda::DBCheckBox(QStringLiteral("DBCheckBox1"), clientArea());
    DBCheckBox1->ValueChecked = QStringLiteral("1");
    DBCheckBox1->ValueUnchecked = QStringLiteral("0");
    mestre->addWidget(DBCheckBox1, 4, 4, 1, 2);
    raiz->addLayout(mestre);

    DBText3->setDataBinding(dsHistorico, QStringLiteral("DESCRICAO_LINHA"));
    DBText4->setDataBinding(dsHistorico, QStringLiteral("DATA_ABATE"));
    dbCamara->setDataBinding(dsHistorico, QStringLiteral("CODIGO_CAMARA"));
    dbtCamara->setDataBinding(dsHistorico, QStringLiteral("DESCRICAO_CAMARA"));
    cxDBDateEdit2->setDataBinding(dsHistorico, QStringLiteral("DATA_FECHAMENTO_CAMARA"));
    DBEdit3->setDataBinding(dsHistorico, QStringLiteral("SEQUENCIA_FECHAMENTO"));
    cxDBDateEdit3->setDataBinding(dsHistorico, QStringLiteral("DATA_ABERTURA_CAMARA"));
    DBEdit4->setDataBinding(dsHistorico, QStringLiteral("SEQUENCIA_ABERTURA"));
    cxDTColetaInicial->setDataBinding(dsHistorico, QStringLiteral("DATA_INICIO_COLETA"));
    cxDTColetaFim->setDataBinding(dsHistorico, QStringLiteral("DATA_FIM_COLETA"));
    DBEdit2->setDataBinding(dsHistorico, QStringLiteral("CODIGO_ENTIDADE"));
    DBText2->setDataBinding(dsHistorico, QStringLiteral("NOME_ENTIDADE"));
    DBCheckBox1->setDataBinding(dsHistorico, QStringLiteral("MATURACAO"));
    // The moments the screen stamps come from the server clock; so do the "now" buttons.
    for (zunda::DBDateEdit* d : {cxDBDateEdit2, cxDBDateEdit3, cxDTColetaInicial, cxDTColetaFim})
        d->Now = [] { return Variant::fromDateTime(zunda::DataHoraServidor()).toQDateTime(); };
    // The opening moment has no clear button and no now button.
    cxDBDateEdit3->clearButton()->hide();
    cxDBDateEdit3->nowButton()->hide();

    // Bar-code panel and reader lamps.
    auto* leitura = new QHBoxLayout;
    pnlCodigoBarra = new QFrame(clientArea());
    pnlCodigoBarra->setObjectName(QStringLiteral("pnlCodigoBarra"));
    pnlCodigoBarra->setFrameShape(QFrame::StyledPanel);
    auto* pl = new QHBoxLayout(pnlCodigoBarra);
    pl->setContentsMargins(4, 2, 4, 2);
    Label28 = rotulo(QStringLiteral("Label28"), pnlCodigoBarra);
    edtCodBar = new QLineEdit(pnlCodigoBarra);
    edtCodBar->setObjectName(QStringLiteral("edtCodBar"));
    QFont grande = edtCodBar->font();
    grande.setPointSize(16);
    grande.setBold(true);
    edtCodBar->setFont(grande);
    Label28->setFont(grande);
    pl->addWidget(Label28);
    pl->addWidget(edtCodBar, 1);
    leitura->addWidget(pnlCodigoBarra, 1);
    ComLed3 = new zunda::StatusLamp(QStringLiteral("ComLed3"), clientArea());
    lblStatusLeitor = rotulo(QStringLiteral("lblStatusLeitor"), clientArea());
    ComLedPH = new zunda::StatusLamp(QStringLiteral("ComLedPH"), clientArea());
    lblStatusLeitorPH = rotulo(QStringLiteral("lblStatusLeitorPH"), clientArea());
    for (zunda::StatusLamp* lamp : {ComLed3, ComLedPH}) {
        lamp->setState(zunda::StatusLamp::State::Error);
        lamp->setToolTip(QStringLiteral("Inativo"));
    }
    leitura->addWidget(ComLed3);
    leitura->addWidget(lblStatusLeitor);
    leitura->addSpacing(12);
    leitura->addWidget(ComLedPH);
    leitura->addWidget(lblStatusLeitorPH);
    // The history of the side in focus, beside the bar code that brings a side into focus (the tool bar
    // has no room left on a 1366-wide screen).
    leitura->addSpacing(12);
    btnHistoricoBanda = new zunda::SpeedButton(QStringLiteral("btnHistoricoBanda"), clientArea(), 100, 40);
    leitura->addWidget(btnHistoricoBanda);
    raiz->addLayout(leitura);

    // Weighing group.
    grbPesagem = new QGroupBox(clientArea());
    grbPesagem->setObjectName(QStringLiteral("grbPesagem"));
    auto* gp = new QGridLayout(grbPesagem);
    cmbLinha = new QComboBox(grbPesagem);
    cmbLinha->setObjectName(QStringLiteral("cmbLinha"));
    txtOrdemProducao = rotulo(QStringLiteral("txtOrdemProducao"), grbPesagem);
    edtTara = new TNumEdit(grbPesagem);
    edtTara->setObjectName(QStringLiteral("edtTara"));
    edtTara->setDecimals(3);
    edtTara->setShowSeparator(true);
    gp->addWidget(rotulo(QStringLiteral("lblLinhaTendal"), grbPesagem), 0, 0);
    gp->addWidget(cmbLinha, 0, 1);
    gp->addWidget(rotulo(QStringLiteral("lblOP"), grbPesagem), 0, 2);
    gp->addWidget(txtOrdemProducao, 0, 3);
    gp->addWidget(rotulo(QStringLiteral("lblTaraF8"), grbPesagem), 0, 4);
    gp->addWidget(edtTara, 0, 5);
    auto* painel = new QFrame(grbPesagem);
    painel->setObjectName(QStringLiteral("pnlPesagem"));
    painel->setStyleSheet(QStringLiteral("QFrame#pnlPesagem { background: black; }"));
    auto* pv = new QGridLayout(painel);
    lblPesoBruto = visor(QStringLiteral("lblPesoBruto"), painel);
    lblTara = visor(QStringLiteral("lblTara"), painel);
    lblLiquido = visor(QStringLiteral("lblLiquido"), painel);
    txtPesoBruto = visor(QStringLiteral("txtPesoBruto"), painel);
    txtTara = visor(QStringLiteral("txtTara"), painel);
    txtPesoLiquido = visor(QStringLiteral("txtPesoLiquido"), painel);
    lblPesagemDesativada = visor(QStringLiteral("lblPesagemDesativada"), painel);
    lblPesagemDesativada->setAlignment(Qt::AlignCenter);
    pv->addWidget(lblPesoBruto, 0, 0);
    pv->addWidget(txtPesoBruto, 0, 1);
    pv->addWidget(lblTara, 0, 2);
    pv->addWidget(txtTara, 0, 3);
    pv->addWidget(lblLiquido, 0, 4);
    pv->addWidget(txtPesoLiquido, 0, 5);
    pv->addWidget(lblPesagemDesativada, 1, 0, 1, 6);
    gp->addWidget(painel, 1, 0, 1, 6);
    btnConfirma = new QPushButton(grbPesagem);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnConfirma->setEnabled(false);
    LedConfirma = new zunda::StatusLamp(QStringLiteral("LedConfirma"), grbPesagem);
    chkPesagemAuto = new QCheckBox(grbPesagem);
    chkPesagemAuto->setObjectName(QStringLiteral("chkPesagemAuto"));
    auto* confirma = new QHBoxLayout;
    confirma->addWidget(btnConfirma);
    confirma->addWidget(LedConfirma);
    confirma->addWidget(chkPesagemAuto);
    confirma->addStretch(1);
    gp->addLayout(confirma, 2, 0, 1, 6);
    raiz->addWidget(grbPesagem);

    // Item grid with the selection tools beside it.
    auto* meio = new QHBoxLayout;
    cxGrid1 = new QFrame(clientArea());
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    auto* gl = new QVBoxLayout(cxGrid1);
    gl->setContentsMargins(0, 0, 0, 0);
    cxGrid1DBTableView1 = new zunda::DataGrid(QStringLiteral("cxGrid1DBTableView1"), cxGrid1);
    gl->addWidget(cxGrid1DBTableView1);
    meio->addWidget(cxGrid1, 1);
    auto* ferramentas = new QVBoxLayout;
    btnMarcarTodos = new zunda::SpeedButton(QStringLiteral("btnMarcarTodos"), clientArea(), 28, 28);
    btnMarcarTodos->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    btnDesmarcarTodos = new zunda::SpeedButton(QStringLiteral("btnDesmarcarTodos"), clientArea(), 28, 28);
    btnDesmarcarTodos->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    btnInverterTodos = new zunda::SpeedButton(QStringLiteral("btnInverterTodos"), clientArea(), 28, 28);
    btnInverterTodos->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    ferramentas->addWidget(btnMarcarTodos);
    ferramentas->addWidget(btnDesmarcarTodos);
    ferramentas->addWidget(btnInverterTodos);
    ferramentas->addStretch(1);
    meio->addLayout(ferramentas);
    montarQualidade();
    // The panel scrolls within the height the grid's row has: on a low screen (1366x768) the grid keeps
    // its rows and the panel's export button is reached by scrolling.
    auto* rolagem = new QScrollArea(clientArea());
    rolagem->setObjectName(QStringLiteral("scrQualidadeCamara"));
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidgetResizable(true);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rolagem->setWidget(m_painelQualidade);
    const int barra = rolagem->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    rolagem->setMinimumWidth(m_painelQualidade->minimumWidth() + barra);
    rolagem->setMaximumWidth(m_painelQualidade->maximumWidth() + barra);
    meio->addWidget(rolagem);
    raiz->addLayout(meio, 1);
    montarGrade();

    // Disqualification group.
    grbDesclassificacao = new QGroupBox(clientArea());
    grbDesclassificacao->setObjectName(QStringLiteral("grbDesclassificacao"));
    auto* gd = new QGridLayout(grbDesclassificacao);
    RBCamara = new QRadioButton(grbDesclassificacao);
    RBCamara->setObjectName(QStringLiteral("RBCamara"));
    RBCamara->setChecked(true);
    RbPH = new QRadioButton(grbDesclassificacao);
    RbPH->setObjectName(QStringLiteral("RbPH"));
    grdAnomalias = new zunda::DataGrid(QStringLiteral("grdAnomalias"), grbDesclassificacao);
    grdAnomalias->setMaximumHeight(110);
    grdAnomalias->setFillColumns(true);
    auto* cp = grdAnomalias->addColumn(QStringLiteral("grdAnomaliasPONTO_CONTROLE"),
                                       QStringLiteral("PONTO_CONTROLE"));
    auto* cm = grdAnomalias->addColumn(QStringLiteral("grdAnomaliasMOTIVO_DESCLASSIFICACAO"),
                                       QStringLiteral("MOTIVO_DESCLASSIFICACAO"));
    auto* cr = grdAnomalias->addColumn(QStringLiteral("grdAnomaliasRESULTADO_CLASSIFICACAO"),
                                       QStringLiteral("RESULTADO_CLASSIFICACAO"));
    for (auto* c : {cp, cm, cr})
        c->readOnly = true;
    m_modeloAnomalias = new zunda::db::QueryTableModel(Q_HistoricoAnomalia, this);
    grdAnomalias->setSourceModel(m_modeloAnomalias);
    btnAdicionaAnomalia = new QPushButton(grbDesclassificacao);
    btnAdicionaAnomalia->setObjectName(QStringLiteral("btnAdicionaAnomalia"));
    btnAdicionaAnomalia->setText(QStringLiteral("+"));
    btnExcluiAnomalia = new QPushButton(grbDesclassificacao);
    btnExcluiAnomalia->setObjectName(QStringLiteral("btnExcluiAnomalia"));
    btnExcluiAnomalia->setText(QStringLiteral("-"));
    gd->addWidget(RBCamara, 0, 0);
    gd->addWidget(RbPH, 0, 1);
    gd->addWidget(grdAnomalias, 1, 0, 2, 3);
    gd->addWidget(btnAdicionaAnomalia, 1, 3);
    gd->addWidget(btnExcluiAnomalia, 2, 3);
    raiz->addWidget(grbDesclassificacao);

    Gauge1 = new zunda::ProgressGauge(QStringLiteral("Gauge1"), clientArea());
    Gauge1->hide();
    raiz->addWidget(Gauge1);
    lblMensagem = rotulo(QStringLiteral("lblMensagem"), clientArea());
    lblMensagem->setAlignment(Qt::AlignCenter);
    lblMensagem->setAutoFillBackground(true);
    lblMensagem->setStyleSheet(
        QStringLiteral("QLabel { color: yellow; background: black; font-weight: bold; }"));
    QFont fm = lblMensagem->font();
    fm.setPointSize(16);
    lblMensagem->setFont(fm);
    raiz->addWidget(lblMensagem);

    // The first control of the screen: where a keyboard reader types.
    FirstTabField = edtCodBar;
}

void TF_DigitacaoPHDetalhe::montarGrade()
{
    zunda::DataGrid* g = cxGrid1DBTableView1;
    using Kind = zunda::DataGridColumn::Kind;
    cxGrid1DBTableView1Selecionado = g->addColumn(QStringLiteral("cxGrid1DBTableView1Selecionado"),
                                                  QStringLiteral("SELECIONADO"), QStringLiteral("..."));
    cxGrid1DBTableView1Selecionado->kind = Kind::Check;
    cxGrid1DBTableView1LOTE_SEQ_BANDA =
        g->addColumn(QStringLiteral("cxGrid1DBTableView1LOTE_SEQ_BANDA"), QStringLiteral("LOTE_SEQ_BANDA"));
    cxGrid1DBTableView1NUMERO_DIA =
        g->addColumn(QStringLiteral("cxGrid1DBTableView1NUMERO_DIA"), QStringLiteral("NUMERO_DIA"));
    cxGrid1DBTableView1VALOR_PH =
        g->addColumn(QStringLiteral("cxGrid1DBTableView1VALOR_PH"), QStringLiteral("VALOR_PH"));
    cxGrid1DBTableView1VALOR_PH->displayFormat = QStringLiteral("0.00;(0.00)");
    cxGrid1DBTableView1VALOR_PH->editFormat = QStringLiteral("0.00;(0.00)");
    cxGrid1DBTableView1STATUS =
        g->addColumn(QStringLiteral("cxGrid1DBTableView1STATUS"), QStringLiteral("RESULTADO_CLASSIFICACAO"));
    cxGrid1DBTableView1STATUS->kind = Kind::Combo;
    cxGrid1DBTableView1STATUS->comboItems = {QStringLiteral("EX"), QStringLiteral("NR"),
                                             QStringLiteral("NE")};
    cxGrid1DBTableView1Column1 =
        g->addColumn(QStringLiteral("cxGrid1DBTableView1Column1"), QStringLiteral("SIGLA_DESTINO"));
    cxGridColunaPeso = g->addColumn(QStringLiteral("cxGridColunaPeso"), QStringLiteral("PESO_LIQUIDO"));
    cxGgridConferirPesagem =
        g->addColumn(QStringLiteral("cxGgridConferirPesagem"), QStringLiteral("CONFERIR_PESAGEM"));
    cxGgridConferirPesagem->kind = Kind::Check;
    cxGgridConferirPesagem->postOnChange = true;
    cxGrid1DBTableViewID =
        g->addColumn(QStringLiteral("cxGrid1DBTableViewID"), QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"));
    cxGridIDRegistroAbate =
        g->addColumn(QStringLiteral("cxGridIDRegistroAbate"), QStringLiteral("ID_REGISTRO_ABATE"));
    cxGridBanda = g->addColumn(QStringLiteral("cxGridBanda"), QStringLiteral("BANDA"));
    for (zunda::DataGridColumn* c : {cxGrid1DBTableView1LOTE_SEQ_BANDA, cxGrid1DBTableView1NUMERO_DIA})
        c->readOnly = true;
    cxGrid1DBTableView1Column1->readOnly = true;
    cxGridColunaPeso->readOnly = true;
    for (zunda::DataGridColumn* c : {cxGrid1DBTableViewID, cxGridIDRegistroAbate, cxGridBanda})
        c->caption.clear(), c->visible = false, c->readOnly = true;
    g->applyColumns();
    // Column widths fit the grid, each no narrower than its caption ("Peso Resfriado"): a narrow grid
    // scrolls sideways instead of cutting captions.
    g->setFillColumns(true);
    // A header that highlights the selected row's sections asks every row whether its column is wholly
    // selected at each paint: at 10,000 rows that costs more than the reading itself.
    g->horizontalHeader()->setHighlightSections(false);
    g->verticalHeader()->setHighlightSections(false);
    g->setSortingEnabled(false);
    ajustarLargurasItens();

    m_modeloItens =
        new ModeloItens(Q_Historico_Abertura_Camara_Item, this, [this](const QString& campo, int linha) {
            if (campo.compare(QLatin1String("SELECIONADO"), Qt::CaseInsensitive) == 0)
                m_itens->marcouLinha();
            if (campo.compare(QLatin1String("CONFERIR_PESAGEM"), Qt::CaseInsensitive) == 0)
                return permiteConferir(linha);
            return true;
        });
    g->setSourceModel(m_modeloItens);
}

void TF_DigitacaoPHDetalhe::retranslateUi()
{
    TF_DetailGrid5::retranslateUi();
    setWindowTitle(tr("Detalhes da Digitação de PH"));
    findChild<QLabel*>(QStringLiteral("lblLinha"))->setText(tr("Linha de Produção"));
    findChild<QLabel*>(QStringLiteral("lblDataAbate"))->setText(tr("Data Abate"));
    lblCamara->setText(tr("Câmara"));
    findChild<QLabel*>(QStringLiteral("lblFechamento"))->setText(tr("Data/Hora Fechamento"));
    findChild<QLabel*>(QStringLiteral("lblSequenciaFechamento"))->setText(tr("Sequência Fechamento"));
    findChild<QLabel*>(QStringLiteral("lblAbertura"))->setText(tr("Data/Hora Abertura"));
    findChild<QLabel*>(QStringLiteral("lblSequenciaAbertura"))->setText(tr("Sequência Abertura"));
    findChild<QLabel*>(QStringLiteral("lblInicioColeta"))->setText(tr("Data Início Coleta"));
    findChild<QLabel*>(QStringLiteral("lblFimColeta"))->setText(tr("Data Final Coleta"));
    findChild<QLabel*>(QStringLiteral("lblInspetor"))->setText(tr("Inspetor de Qualidade"));
    DBCheckBox1->setText(tr("Maturação"));

    btnAbrirPesagem->setText(pesagem.aberta() ? tr("F1-E&ncerrar Pesagem") : tr("F1-&Abrir Pesagem"));
    btnAbrirPesagem->setToolTip(tr("Inicia Leitura de Pesos da Balança"));
    btnEstorno->setText(tr("F2-&E&storno"));
    btnEstorno->setToolTip(tr("Estorna última Pesagem"));
    btnSegundaVia->setText(tr("F3-2a &Via Etq. Garrão"));
    btnSegundaVia->setToolTip(tr("Imprime Segunda Via Etiqueta Garrão"));
    btnBaixarCarcaca->setText(tr("F4-Baixar &Carcaça"));
    btnBaixarCarcaca->setToolTip(tr("Baixar Carcaças"));
    btnBalanca->setText(tr("F6-Balança"));
    btnBalanca->setToolTip(tr("Balança"));
    btnHistoricoBanda->setText(tr("F9-Histórico"));
    btnHistoricoBanda->setToolTip(tr("Histórico de alterações da banda"));

    Label28->setText(tr("Código Barras"));
    lblStatusLeitor->setText(tr("Status Conexão Leitor Código Barra"));
    lblStatusLeitorPH->setText(tr("Status Conexão Leitor PH"));

    grbPesagem->setTitle(tr("Pesagem"));
    findChild<QLabel*>(QStringLiteral("lblLinhaTendal"))->setText(tr("Linha Produção Tendal:"));
    findChild<QLabel*>(QStringLiteral("lblOP"))->setText(tr("O.P."));
    findChild<QLabel*>(QStringLiteral("lblTaraF8"))->setText(tr("Tara <F8>:"));
    btnConfirma->setText(tr("<F5> - &Confirma"));
    chkPesagemAuto->setText(tr("Pesagem Automática"));

    cxGrid1DBTableView1LOTE_SEQ_BANDA->caption = tr("Lote/Sequência/Banda");
    cxGrid1DBTableView1NUMERO_DIA->caption = tr("Nº D.I.A.");
    cxGrid1DBTableView1VALOR_PH->caption = tr("pH");
    cxGrid1DBTableView1STATUS->caption = tr("Status");
    cxGrid1DBTableView1Column1->caption = tr("Procedência");
    cxGridColunaPeso->caption = tr("Peso Resfriado");
    cxGridColunaQuebra->caption = tr("Quebra %");
    cxGgridConferirPesagem->caption = tr("Conferir");
    cxGrid1DBTableView1->applyColumns();
    ajustarLargurasItens();
    btnMarcarTodos->setToolTip(tr("Selecionar Todos"));
    btnDesmarcarTodos->setToolTip(tr("Desmarcar Todos"));
    btnInverterTodos->setToolTip(tr("Inverter Seleção"));

    grbDesclassificacao->setTitle(tr("Desclassificação"));
    RBCamara->setText(tr("Câmara"));
    RbPH->setText(tr("PH"));
    grdAnomalias->column(0)->caption = tr("Ponto ");
    grdAnomalias->column(1)->caption = tr("Motivo Desclassificação");
    grdAnomalias->column(2)->caption = tr("Resultado Desclassificação");
    grdAnomalias->applyColumns();
    btnAdicionaAnomalia->setToolTip(tr("Incluir Anomalia"));
    btnExcluiAnomalia->setToolTip(tr("Excluir Anomalia"));
    if (lblMensagem->text().isEmpty())
        lblMensagem->setText(tr("Mensagem de Leitura"));
    btnQualidadeCamara->setText(tr("Qualidade"));
    btnQualidadeCamara->setToolTip(tr("Mostra ou esconde o painel de qualidade da câmara"));
    m_painelQualidade->retraduzir();
}

void TF_DigitacaoPHDetalhe::ajustarLargurasItens()
{
    zunda::DataGrid* g = cxGrid1DBTableView1;
    QHeaderView* h = g->horizontalHeader();
    const int sel = g->columnIndex(cxGrid1DBTableView1Selecionado);
    const int lote = g->columnIndex(cxGrid1DBTableView1LOTE_SEQ_BANDA);
    if (sel < 0 || lote < 0)
        return;
    h->setSectionResizeMode(sel, QHeaderView::Fixed);
    h->resizeSection(sel, 32);
    h->setSectionResizeMode(lote, QHeaderView::Fixed);
    h->resizeSection(
        lote,
        std::max(150, h->fontMetrics().horizontalAdvance(cxGrid1DBTableView1LOTE_SEQ_BANDA->caption) + 24));
}
