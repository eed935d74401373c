#include "ph/U_DigitacaoPHDetalhe.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTcpSocket>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

#include "db/Database.h"
#include "db/QueryTableModel.h"
#include "db/UpdateSQL.h"
#include "devices/MapaPortas.h"
#include "devices/MedicaoPH.h"
#include "devices/PacoteDados.h"
#include "devices/PortaSerial.h"
#include "devices/RotinasPortas.h"
#include "devices/U_RotinaBalanca.h"
#include "forms/C_PesquisaGlobal5.h"
#include "forms/ExceptionGuard.h"
#include "forms/NumEdit.h"
#include "forms/U_MensagemPadrao.h"
#include "forms/controls/DBControls.h"
#include "forms/controls/DataGrid.h"
#include "forms/controls/DataSource.h"
#include "forms/controls/KeyConventions.h"
#include "forms/controls/Sound.h"
#include "forms/controls/SpeedButton.h"
#include "forms/controls/StatusLamp.h"
#include "library/U_ZUNDA.h"
#include "ph/HistoricoCamaraMestre.h"
#include "ph/LeituraCarcaca.h"
#include "ph/SqlDigitacaoPHDetalhe.h"
#include "ph/U_DigitacaoPH.h"

using zunda::guarded;
using zunda::runGuarded;
using zunda::db::DataSetState;
using zunda::db::Field;
using zunda::db::Query;
using zunda::db::Variant;

QPointer<TF_DigitacaoPHDetalhe> F_DigitacaoPHDetalhe;

// "Preencher Planilha" of the chamber history list opens this screen on the list's current history,
// owned by the list, with the line the list has chosen.
TF_DetailGrid5* zunda::criarDigitacaoPHDetalhe(TF_DigitacaoPH* lista)
{
    auto* tela = new TF_DigitacaoPHDetalhe(lista);
    F_DigitacaoPHDetalhe = tela;
    TF_DigitacaoPHDetalhe::LinhaProducao linha;
    linha.codigo_empresa = lista->empresaLinha.toQVariant();
    if (lista->Q_LinhaProducao->Active() && !lista->Q_LinhaProducao->IsEmpty())
        linha.bloqueia_quarteio_pesagem_conf =
            lista->Q_LinhaProducao->FieldByName(QStringLiteral("BLOQUEIA_QUARTEIO_PESAGEM_CONF"))
                .Value()
                .toQVariant();
    tela->setLinhaProducao(linha);
    return tela;
}

namespace {

bool editando(const Query& q)
{
    return q.State() == DataSetState::Edit || q.State() == DataSetState::Insert;
}

// Two values of one field alike, as the database would store them (Null apart).
bool mesmoValor(const Variant& a, const Variant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.isNumeric() && b.isNumeric())
        return a.toDouble() == b.toDouble();
    return a.toSqlText() == b.toSqlText();
}

bool podeFocar(QWidget* w)
{
    return w && w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus;
}

// The grid's rows: ticking a row's selection box is remembered before the row is posted, so that the
// post knows the operator only ticked it.
class ModeloItens : public zunda::db::QueryTableModel
{
public:
    ModeloItens(Query* q, QObject* parent, std::function<void(const QString&)> antesDeGravar)
        : QueryTableModel(q, parent), m_antes(std::move(antesDeGravar))
    {
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (index.isValid() && role == Qt::EditRole && m_antes && query())
            m_antes(query()->Fields(index.column()).FieldName());
        return QueryTableModel::setData(index, value, role);
    }

private:
    std::function<void(const QString&)> m_antes;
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

PlayerSom::PlayerSom(const QString& objectName, const QString& a, QObject* parent)
    : QObject(parent), arquivo(a)
{
    setObjectName(objectName);
}

// ---- construction -----------------------------------------------------------------------------------

TF_DigitacaoPHDetalhe::TF_DigitacaoPHDetalhe(QWidget* parent) : TF_DetailGrid5(parent)
{
    setObjectName(QStringLiteral("F_DigitacaoPHDetalhe"));
    objBalanca = std::make_unique<TBalanca>();

    Q_Historico_Abertura_Camara_Item = new Query(QStringLiteral("Data_Base"), this);
    Q_Historico_Abertura_Camara_Item->setObjectName(QStringLiteral("Q_Historico_Abertura_Camara_Item"));
    for (const QString& l : SqlDigitacaoPHDetalhe::itens())
        Q_Historico_Abertura_Camara_Item->SQL().Add(l);
    Upd_Historico_Abertura_Camara_Item = std::make_unique<zunda::db::UpdateSQL>();
    for (const QString& l : SqlDigitacaoPHDetalhe::modificaItem())
        Upd_Historico_Abertura_Camara_Item->ModifySQL().Add(l);
    Q_Historico_Abertura_Camara_Item->SetCachedUpdates(true);
    Q_Historico_Abertura_Camara_Item->SetUpdateObject(Upd_Historico_Abertura_Camara_Item.get());

    auto consulta = [this](const char* nome, const QStringList& sql,
                           const QString& banco = QStringLiteral("Data_Base")) {
        auto* q = new Query(banco, this);
        q->setObjectName(QString::fromLatin1(nome));
        for (const QString& l : sql)
            q->SQL().Add(l);
        return q;
    };
    Q_ParametroGado = consulta("Q_ParametroGado", SqlDigitacaoPHDetalhe::parametroGado());
    qryTaraGrupoEspecie = consulta("qryTaraGrupoEspecie", SqlDigitacaoPHDetalhe::taraGrupoEspecie(),
                                   QStringLiteral("data_base"));
    Q_ValidaRegistroExpedidos =
        consulta("Q_ValidaRegistroExpedidos", SqlDigitacaoPHDetalhe::validaRegistroExpedidos());
    Q_HistoricoAnomalia = consulta("Q_HistoricoAnomalia", SqlDigitacaoPHDetalhe::historicoAnomalia());
    Q_GravaPesagem = consulta(
        "Q_GravaPesagem", {QStringLiteral("CALL /*PRG# 8011*/ pkg_quarteio.gera_quarteio_aut_abert_camara("
                                          ":id_hist_abertura_camara_item, :peso_bruto, :peso_liquido, :tara,"
                                          " :id_registro_abate, :banda)")});

    ComPortLeitor = new PortaSerial(this);
    ComPortLeitor->setObjectName(QStringLiteral("ComPortLeitor"));
    DataPacketLeitor = new PacoteDados(this);
    DataPacketLeitor->setObjectName(QStringLiteral("DataPacketLeitor"));
    DataPacketLeitor->setIncluirStrings(false);
    ComPortLeitorPH = new PortaSerial(this);
    ComPortLeitorPH->setObjectName(QStringLiteral("ComPortLeitorPH"));
    DataPacketLeitorPH = new PacoteDados(this);
    DataPacketLeitorPH->setObjectName(QStringLiteral("DataPacketLeitorPH"));
    DataPacketLeitorPH->setIncluirStrings(false);
    ComPortBalanca = new PortaSerial(this);
    ComPortBalanca->setObjectName(QStringLiteral("ComPortBalanca"));
    ComPortBalanca->setBaudRate(2400);
    ComDataPacketBalanca = new PacoteDados(this);
    ComDataPacketBalanca->setObjectName(QStringLiteral("ComDataPacketBalanca"));
    ssClientBalanca = new QTcpSocket(this);
    ssClientBalanca->setObjectName(QStringLiteral("ssClientBalanca"));

    const QString pasta = MapaPortas::pastaDados() + QLatin1Char('/');
    PlayerOK1 = new PlayerSom(QStringLiteral("PlayerOK1"), pasta + QStringLiteral("Ok.wav"), this);
    PlayerOK2 = new PlayerSom(QStringLiteral("PlayerOK2"), pasta + QStringLiteral("chimes.wav"), this);

    montarTela();
    ligarSinais();
    retranslateUi();
}

TF_DigitacaoPHDetalhe::~TF_DigitacaoPHDetalhe()
{
    // The grid's model follows the query; let it go first.
    if (cxGrid1DBTableView1)
        cxGrid1DBTableView1->setSourceModel(nullptr);
}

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
    grdAnomalias->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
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
    // Column widths fit the grid.
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // A header that highlights the selected row's sections asks every row whether its column is wholly
    // selected at each paint: at 10,000 rows that costs more than the reading itself.
    g->horizontalHeader()->setHighlightSections(false);
    g->verticalHeader()->setHighlightSections(false);
    g->setSortingEnabled(false);
    ajustarLargurasItens();

    m_modeloItens = new ModeloItens(Q_Historico_Abertura_Camara_Item, this, [this](const QString& campo) {
        if (campo.compare(QLatin1String("SELECIONADO"), Qt::CaseInsensitive) == 0) {
            SelecionandoRegistro = true;
            m_algumMarcado = true;
        }
    });
    g->setSourceModel(m_modeloItens);
}

void TF_DigitacaoPHDetalhe::ligarSinais()
{
    Query& q = *Q_Historico_Abertura_Camara_Item;
    q.BeforePost = [this](Query& x) { Q_Historico_Abertura_Camara_ItemBeforePost(x); };
    q.AfterPost = [this](Query& x) { Q_Historico_Abertura_Camara_ItemAfterPost(x); };
    q.AfterOpen = [](Query& x) {
        if (Field* f = x.FindField(QStringLiteral("PESO_LIQUIDO")))
            f->SetDisplayFormat(QStringLiteral("##,###,##0.0"));
    };
    q.AfterScroll = [this](Query&) {
        if (m_quietoRolagem)
            return;
        abrirAnomalias();
        atualizarEdicaoPH();
    };
    connect(&q, &Query::currentChanged, this, [this](int rec) { sincronizarGrade(rec); });
    connect(cxGrid1DBTableView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) { gradeMudouLinha(cur.row()); });
    connect(cxGrid1DBTableView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& cur, const QModelIndex& ant) { gradeMudouCelula(cur, ant); });
    connect(&q, &Query::recordChanged, this, [this](int rec) {
        if (rec + 1 == Q_Historico_Abertura_Camara_Item->RecNo())
            atualizarEdicaoPH();
    });

    connect(btnMarcarTodos, &QToolButton::clicked, this, guarded(this, [this] { marcarLinhas(1); }));
    connect(btnDesmarcarTodos, &QToolButton::clicked, this, guarded(this, [this] { marcarLinhas(0); }));
    connect(btnInverterTodos, &QToolButton::clicked, this, guarded(this, [this] { marcarLinhas(-1); }));
    connect(SpeedButton2, &QToolButton::clicked, this, guarded(this, [this] { pesquisarInspetor(); }));
    connect(btnCamara, &QToolButton::clicked, this, guarded(this, [this] { pesquisarCamara(); }));
    DBEdit2->OnExit = [this](QObject*) {
        Query* m = dsHistorico->dataSet();
        if (!m || !m->Active())
            return;
        Field& codigo = m->FieldByName(QStringLiteral("CODIGO_ENTIDADE"));
        if (codigo.IsNull())
            return;
        const Variant nome = zunda::BuscaValor(QStringLiteral("ZUNDA_VEN.ENTIDADE"), QStringLiteral("NOME"),
                                               QStringLiteral("CODIGO_ENTIDADE"), QString(), codigo.Value());
        dsHistorico->edit();
        m->FieldByName(QStringLiteral("NOME_ENTIDADE")).SetValue(nome);
    };
    dbCamara->OnExit = [this](QObject*) {
        Query* m = dsHistorico->dataSet();
        if (!m || !m->Active())
            return;
        Field& codigo = m->FieldByName(QStringLiteral("CODIGO_CAMARA"));
        if (codigo.IsNull())
            return;
        const Variant nome =
            zunda::BuscaValor(QStringLiteral("ZUNDA_MAT.CAMARA"), QStringLiteral("DESCRICAO"),
                              QStringLiteral("CODIGO_CAMARA"), QString(), codigo.Value());
        dsHistorico->edit();
        m->FieldByName(QStringLiteral("DESCRICAO_CAMARA")).SetValue(nome);
    };

    edtCodBar->installEventFilter(this);
    DBEdit2->installEventFilter(this);
    cxDTColetaFim->editor()->installEventFilter(this);

    connect(DataPacketLeitor, &PacoteDados::pacote, this,
            guarded(this, [this](const QString& t) { DataPacketLeitorPacket(t); }));
    connect(DataPacketLeitorPH, &PacoteDados::pacote, this,
            guarded(this, [this](const QString& t) { DataPacketLeitorPHPacket(t); }));
    // The packets of both readers end with CR LF whatever the parameters say: set when the port opens,
    // before anything is read from it.
    connect(ComPortLeitor, &PortaSerial::aberta, this,
            [this] { DataPacketLeitor->setStringFim(QStringLiteral("\r\n")); });
    connect(ComPortLeitorPH, &PortaSerial::aberta, this,
            [this] { DataPacketLeitorPH->setStringFim(QStringLiteral("\r\n")); });
    auto lampada = [this](zunda::StatusLamp* lamp) {
        return [this, lamp](bool ativa) {
            if (lamp->isHidden())
                return;
            lamp->setState(ativa ? zunda::StatusLamp::State::On : zunda::StatusLamp::State::Error);
            lamp->setToolTip(ativa ? tr("Ativo") : tr("Inativo"));
        };
    };
    connect(ComPortLeitor, &PortaSerial::lampadaMudou, this, lampada(ComLed3));
    connect(ComPortLeitorPH, &PortaSerial::lampadaMudou, this, lampada(ComLedPH));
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

    if (btnAbrirPesagem->text().isEmpty() || btnAbrirPesagem->text() == tr("F1-&Abrir Pesagem"))
        btnAbrirPesagem->setText(tr("F1-&Abrir Pesagem"));
    btnAbrirPesagem->setToolTip(tr("Inicia Leitura de Pesos da Balança"));
    btnEstorno->setText(tr("F2-&E&storno"));
    btnEstorno->setToolTip(tr("Estorna última Pesagem"));
    btnSegundaVia->setText(tr("F3-2a &Via Etq. Garrão"));
    btnSegundaVia->setToolTip(tr("Imprime Segunda Via Etiqueta Garrão"));
    btnBaixarCarcaca->setText(tr("F4-Baixar &Carcaça"));
    btnBaixarCarcaca->setToolTip(tr("Baixar Carcaças"));
    btnBalanca->setText(tr("F6-Balança"));
    btnBalanca->setToolTip(tr("Balança"));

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
}

// ---- opening ----------------------------------------------------------------------------------------

int TF_DigitacaoPHDetalhe::AbrirNaConsulta(QWidget* owner, Query& mainTable, const LinhaProducao& linha)
{
    std::unique_ptr<TF_DigitacaoPHDetalhe> tela(new TF_DigitacaoPHDetalhe(owner));
    F_DigitacaoPHDetalhe = tela.get();
    tela->setLinhaProducao(linha);
    return tela->AlteraRegistro(mainTable);
}

TF_DigitacaoPHDetalhe::LinhaProducao TF_DigitacaoPHDetalhe::LinhaDaProducao(double idLinhaProducao)
{
    Query q(QStringLiteral("Data_Base"));
    for (const QString& l : SqlDigitacaoPHDetalhe::linhaProducao())
        q.SQL().Add(l);
    q.ParamByName(QStringLiteral("id_linha_producao")).SetAsFloat(idLinhaProducao);
    q.Open();
    LinhaProducao linha;
    if (!q.IsEmpty()) {
        linha.codigo_empresa = q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value().toQVariant();
        linha.bloqueia_quarteio_pesagem_conf =
            q.FieldByName(QStringLiteral("BLOQUEIA_QUARTEIO_PESAGEM_CONF")).Value().toQVariant();
    }
    return linha;
}

int TF_DigitacaoPHDetalhe::AbrirHistorico(QWidget* owner, double idHistoricoAberturaCamara)
{
    HistoricoCamaraMestre mestre;
    mestre.abrir(idHistoricoAberturaCamara);
    const LinhaProducao linha =
        LinhaDaProducao(mestre.query()->FieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).AsFloat());
    return AbrirNaConsulta(owner, *mestre.query(), linha);
}

// The tick column needs only its box and the lot column its whole caption; the others share the rest.
// Fixed widths, never sized to the contents: that would measure thousands of rows on every layout.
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

// ---- show -------------------------------------------------------------------------------------------

void TF_DigitacaoPHDetalhe::FormShow(QObject* sender)
{
    dsHistorico->setDataSet(MainTable);
    dsHistorico->refresh();
    // 1
    TF_DetailGrid5::FormShow(sender);
    // 2
    SelecionandoRegistro = false;
    // 3
    Q_ParametroGado->Close();
    Q_ParametroGado->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        .SetAsFloat(m_linha.codigo_empresa.toDouble());
    Q_ParametroGado->Open();
    // 4
    cxGgridConferirPesagem->visible = m_linha.bloqueia_quarteio_pesagem_conf.toInt() == 2;
    cxGrid1DBTableView1->applyColumns();
    // 5
    atualizandoPH = true;
    v_selecionando_registros = false;
    // 6
    const Variant usaPesoAbate = zunda::BuscaConfiguracao(QStringLiteral("UTILIZA_PESO_ABATE_QUARTEIO"));
    v_utiliza_peso_abate_quarteio = usaPesoAbate.isNull() ? 0 : usaPesoAbate.toDouble();
    v_gerar_estoque_abate = zunda::BuscaConfiguracao(QStringLiteral("GERAR_ESTOQUE_ABATE")).toString();
    // 7
    PesoMinimoNovaPesagem = 20;
    // 8
    for (QWidget* w : std::initializer_list<QWidget*>{lblCamara, dbCamara, btnCamara, dbtCamara})
        w->setEnabled(false);
    // 9
    Query& itens = *Q_Historico_Abertura_Camara_Item;
    itens.Close();
    itens.ParamByName(QStringLiteral("id_historico_abertura_camara"))
        .SetAsFloat(MainTable->FieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")).AsFloat());
    m_quietoRolagem = true;
    try {
        itens.Open();
        itens.First();
    } catch (...) {
        m_quietoRolagem = false;
        throw;
    }
    m_quietoRolagem = false;
    m_algumMarcado = false;
    // 10
    cxGrid1DBTableView1STATUS->readOnly = true;
    // 11
    pnlCodigoBarra->hide();
    // 12
    parametroPeriferico =
        CarregarParametrizacaoPeriferico(m_linha.codigo_empresa.toInt(), zunda::NomeEstacao());
    // 13
    if (parametroPeriferico.TerminalSemPortaSerial != 0) {
        exibirStatusLeitor(false);
        exibirStatusLeitorPH(false);
        permitirDigitacaoPH(true);
    } else {
        ativarLeitorCodigoBarras();
        exibirStatusLeitor(parametroPeriferico.TipoLeitor == QLatin1String("S"));
        if (parametroPeriferico.TerminalPossuiLeitorPH == 1) {
            exibirStatusLeitorPH(true);
            ativarLeitorPH();
        } else {
            exibirStatusLeitorPH(false);
            permitirDigitacaoPH(true);
        }
    }
    // 14 (18: a player that is enabled is ready to play)
    PlayerOK1->Enabled = QFileInfo::exists(PlayerOK1->arquivo);
    PlayerOK2->Enabled = QFileInfo::exists(PlayerOK2->arquivo);
    // 15
    nomeTerminal = zunda::NomeEstacao();
    // 16
    configurarPesagem(v_gerar_estoque_abate == QLatin1String("A"));
    // 17
    grbPesagem->setVisible(v_utiliza_peso_abate_quarteio == 0);
    // 19
    abrirAnomalias();
    // 20
    vFuncionamentoColetorPH =
        Q_ParametroGado->IsEmpty()
            ? 0
            : Q_ParametroGado->FieldByName(QStringLiteral("DIGITA_PH_COLETOR")).AsFloat();
    sincronizarGrade(itens.IsEmpty() ? -1 : itens.RecNo() - 1);
    atualizarEdicaoPH();
}

void TF_DigitacaoPHDetalhe::configurarPesagem(bool ligar)
{
    for (QWidget* b : std::initializer_list<QWidget*>{btnAbrirPesagem, btnEstorno, btnSegundaVia,
                                                      btnBaixarCarcaca, btnBalanca})
        mostrarBotao(b, ligar);
    grbPesagem->setVisible(ligar);
    lblMensagem->setVisible(ligar);
    cxGridColunaPeso->visible = ligar;
    cxGrid1DBTableView1->applyColumns();
    if (!ligar)
        return;
    limparPesagem();
    // The rail line, its production order and the scale are prepared by the weighing itself.
}

void TF_DigitacaoPHDetalhe::limparPesagem()
{
    v_erro = false;
    Nova_Pesagem = false;
    lblPesagemDesativada->clear();
    lblPesagemDesativada->hide();
    lblPesoBruto->setText(tr("Peso Bruto"));
    lblTara->setText(tr("Tara"));
    lblLiquido->setText(tr("Líquido"));
    for (QLabel* l : {txtPesoBruto, txtTara, txtPesoLiquido})
        l->setText(QStringLiteral("0.000"));
    LedConfirma->setLit(false);
    btnConfirma->setEnabled(false);
    lblMensagem->clear();
    leuEtiqueta = false;
    if (podeFocar(edtCodBar))
        edtCodBar->setFocus(Qt::OtherFocusReason);
}

void TF_DigitacaoPHDetalhe::mostrarBotao(QWidget* botao, bool mostrar)
{
    if (QAction* a = m_acoesBarra.value(botao))
        a->setVisible(mostrar);
    else
        botao->setVisible(mostrar);
}

bool TF_DigitacaoPHDetalhe::botaoVisivel(QWidget* botao) const
{
    if (QAction* a = m_acoesBarra.value(botao))
        return a->isVisible();
    return !botao->isHidden();
}

void TF_DigitacaoPHDetalhe::abrirAnomalias()
{
    Query& itens = *Q_Historico_Abertura_Camara_Item;
    Query& a = *Q_HistoricoAnomalia;
    a.Close();
    if (!itens.Active() || itens.IsEmpty())
        return;
    const bool porBanda =
        !Q_ParametroGado->Active() || Q_ParametroGado->IsEmpty()
            ? false
            : Q_ParametroGado->FieldByName(QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA")).AsInteger() != 0;
    const int banda = int(itens.FieldByName(QStringLiteral("BANDA")).AsInteger());
    a.ParamByName(QStringLiteral("banda"))
        .SetAsString(!porBanda ? QStringLiteral("AB")
                               : (banda == 1 ? QStringLiteral("A") : QStringLiteral("B")));
    a.ParamByName(QStringLiteral("id_registro_abate"))
        .SetAsFloat(itens.FieldByName(QStringLiteral("ID_REGISTRO_ABATE")).AsFloat());
    a.Open();
}

// ---- grid and query positions -----------------------------------------------------------------------

void TF_DigitacaoPHDetalhe::sincronizarGrade(int rec)
{
    if (m_quietoRolagem || m_sincronizando)
        return;
    zunda::DataGrid* g = cxGrid1DBTableView1;
    if (rec < 0 || rec >= g->model()->rowCount())
        return;
    const QModelIndex atual = g->currentIndex();
    if (atual.isValid() && atual.row() == rec)
        return;
    const int coluna = atual.isValid() ? atual.column() : 0;
    m_sincronizando = true;
    g->setCurrentIndex(g->model()->index(rec, coluna));
    g->scrollTo(g->currentIndex());
    m_sincronizando = false;
}

void TF_DigitacaoPHDetalhe::gradeMudouLinha(int row)
{
    if (m_sincronizando || m_quietoRolagem || row < 0)
        return;
    Query& q = *Q_Historico_Abertura_Camara_Item;
    if (!q.Active() || q.RecNo() == row + 1)
        return;
    m_sincronizando = true;
    // Leaving a row posts it; a refused post keeps the grid on the row the query stayed on.
    runGuarded(this, [&] { q.SetRecNo(row + 1); });
    m_sincronizando = false;
    if (q.RecNo() != row + 1)
        QMetaObject::invokeMethod(
            this, [this] { sincronizarGrade(Q_Historico_Abertura_Camara_Item->RecNo() - 1); },
            Qt::QueuedConnection);
}

void TF_DigitacaoPHDetalhe::permitirDigitacaoPH(bool permitir)
{
    m_permitirDigitacaoPH = permitir;
    atualizarEdicaoPH();
}

// Columns the cell focus skips. They stay selectable for the view: the grid header asks, at every
// change of row, whether each column is wholly selected, and for a column without selectable cells
// that question walks all the rows (10,000 of them at every reading).
bool TF_DigitacaoPHDetalhe::colunaFocavel(int coluna) const
{
    const zunda::DataGridColumn* c = cxGrid1DBTableView1->column(coluna);
    if (!c || !c->visible)
        return false;
    if (c == cxGrid1DBTableView1LOTE_SEQ_BANDA || c == cxGrid1DBTableView1NUMERO_DIA ||
        c == cxGrid1DBTableView1STATUS)
        return false;
    return c != cxGrid1DBTableView1VALOR_PH || m_permitirDigitacaoPH;
}

void TF_DigitacaoPHDetalhe::gradeMudouCelula(const QModelIndex& atual, const QModelIndex& anterior)
{
    if (m_pulandoColuna || !atual.isValid() || colunaFocavel(atual.column()))
        return;
    zunda::DataGrid* g = cxGrid1DBTableView1;
    const int n = int(g->columns().size());
    // Onwards in the direction the focus went (Enter and Tab go right, wrapping to the first column).
    const int passo = anterior.isValid() && anterior.row() == atual.row() &&
                              anterior.column() > atual.column() &&
                              !(anterior.column() == n - 1 && atual.column() == 0)
                          ? -1
                          : 1;
    for (int i = 1; i < n; ++i) {
        const int c = ((atual.column() + passo * i) % n + n) % n;
        if (!colunaFocavel(c))
            continue;
        m_pulandoColuna = true;
        g->setCurrentIndex(g->model()->index(atual.row(), c));
        m_pulandoColuna = false;
        return;
    }
}

// A ticked row's pH cannot be typed while it is the selected row.
void TF_DigitacaoPHDetalhe::atualizarEdicaoPH()
{
    Query& q = *Q_Historico_Abertura_Camara_Item;
    bool marcada = false;
    if (q.Active() && !q.IsEmpty()) {
        const Field* s = q.FindField(QStringLiteral("SELECIONADO"));
        marcada = s && !s->IsNull() && s->AsInteger() == 1;
    }
    cxGrid1DBTableView1VALOR_PH->readOnly = !m_permitirDigitacaoPH || marcada;
}

void TF_DigitacaoPHDetalhe::guardarPosicao()
{
    BookMark = Q_Historico_Abertura_Camara_Item->GetBookmark();
}

void TF_DigitacaoPHDetalhe::reabrirNaPosicao()
{
    Query& q = *Q_Historico_Abertura_Camara_Item;
    try {
        q.Close();
        q.Open();
        if (q.BookmarkValid(BookMark))
            q.GotoBookmark(BookMark);
        BookMark = {};
        m_algumMarcado = false;
    } catch (...) {
        BookMark = {};
        if (!q.Active())
            runGuarded(this, [&] { q.Open(); });
        throw;
    }
}

// The rows of the slaughter record as the full statement reads them, written into the cache as read
// (every selection tick goes, as in a reload), the position kept.
void TF_DigitacaoPHDetalhe::atualizarRegistroNaPosicao(double idRegistroAbate)
{
    Query& q = *Q_Historico_Abertura_Camara_Item;
    Query lidos(QStringLiteral("Data_Base"));
    for (const QString& l : SqlDigitacaoPHDetalhe::itens(true))
        lidos.SQL().Add(l);
    lidos.ParamByName(QStringLiteral("id_historico_abertura_camara"))
        .SetValue(q.ParamByName(QStringLiteral("id_historico_abertura_camara")).Value());
    lidos.ParamByName(QStringLiteral("id_registro_abate")).SetAsFloat(idRegistroAbate);
    lidos.Open();

    const int volta = q.RecNo();
    m_quietoRolagem = true;
    const bool selecionando = v_selecionando_registros;
    v_selecionando_registros = true; // writes of what the database holds: no post rules
    bool mudou = false;
    auto fim = [&] {
        v_selecionando_registros = selecionando;
        m_quietoRolagem = false;
    };
    try {
        limparMarcas();
        for (lidos.First(); !lidos.Eof(); lidos.Next()) {
            const Variant id = lidos.FieldByName(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM")).Value();
            if (!q.Locate(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"), id))
                continue;
            bool editou = false;
            for (int i = 0; i < lidos.FieldCount(); ++i) {
                Field* f = q.FindField(lidos.Fields(i).FieldName());
                if (!f || mesmoValor(f->Value(), lidos.Fields(i).Value()))
                    continue;
                if (!editou)
                    q.Edit();
                editou = true;
                f->SetValue(lidos.Fields(i).Value());
            }
            if (editou) {
                q.Post();
                mudou = true;
            }
        }
        if (mudou)
            q.CommitUpdates(); // what was just read is what the database holds
        q.SetRecNo(volta);
    } catch (...) {
        fim();
        throw;
    }
    fim();
    BookMark = {};
    atualizarEdicaoPH();
}

void TF_DigitacaoPHDetalhe::limparMarcas()
{
    if (!m_algumMarcado)
        return;
    Query& q = *Q_Historico_Abertura_Camara_Item;
    const int col = q.fieldIndex(QStringLiteral("SELECIONADO"));
    bool mudou = false;
    for (int rec = 0; col >= 0 && rec < q.RecordCount(); ++rec) {
        const Variant v = q.valueAt(rec, col);
        if (v.isNull() || v.toDouble() == 0)
            continue;
        q.SetRecNo(rec + 1);
        q.Edit();
        q.Fields(col).SetAsInteger(0);
        q.Post();
        mudou = true;
    }
    if (mudou)
        q.CommitUpdates();
    m_algumMarcado = false;
}

// ---- posting an item --------------------------------------------------------------------------------

bool TF_DigitacaoPHDetalhe::mestreAfetaClassificacao() const
{
    if (!MainTable)
        return false;
    for (const char* nome : {"MATURACAO", "DATA_FECHAMENTO_CAMARA", "DATA_ABERTURA_CAMARA"}) {
        const Field* f = MainTable->FindField(QString::fromLatin1(nome));
        if (f && !mesmoValor(f->OldValue(), f->Value()))
            return true;
    }
    return false;
}

void TF_DigitacaoPHDetalhe::Q_Historico_Abertura_Camara_ItemBeforePost(Query& q)
{
    if (v_selecionando_registros)
        return;
    // 1: pending master changes go first.
    if (MainTable && MainTable->State() == DataSetState::Edit && MainTable->Modified()) {
        m_recarregarTudo = m_recarregarTudo || mestreAfetaClassificacao();
        Grava();
        Altera();
    }
    // 2
    guardarPosicao();
    Field& ph = q.FieldByName(QStringLiteral("VALOR_PH"));
    // 3: the first pH of this half carcass stamps the collection.
    if (q.State() == DataSetState::Edit && ph.OldValue().isNull() && !ph.IsNull() && MainTable) {
        const double agora = zunda::DataHoraServidor();
        Altera();
        Field& inicio = MainTable->FieldByName(QStringLiteral("DATA_INICIO_COLETA"));
        if (inicio.IsNull())
            inicio.SetAsDateTime(agora);
        MainTable->FieldByName(QStringLiteral("DATA_FIM_COLETA")).SetAsDateTime(agora);
    }
    // 4: a weighing never overwrites a pH stored meanwhile.
    Field& peso = q.FieldByName(QStringLiteral("PESO_LIQUIDO"));
    if (!mesmoValor(peso.OldValue(), peso.Value()) && mesmoValor(ph.OldValue(), ph.Value())) {
        Query armazenado(QStringLiteral("Data_Base"));
        for (const QString& l : SqlDigitacaoPHDetalhe::phArmazenado())
            armazenado.SQL().Add(l);
        armazenado.ParamByName(QStringLiteral("id_registro_abate"))
            .SetAsFloat(q.FieldByName(QStringLiteral("ID_REGISTRO_ABATE")).AsFloat());
        armazenado.ParamByName(QStringLiteral("banda"))
            .SetAsFloat(q.FieldByName(QStringLiteral("BANDA")).AsFloat());
        armazenado.Open();
        if (!armazenado.IsEmpty())
            ph.SetValue(armazenado.Fields(0).Value());
    }
    // 5: a shipped or boned half carcass keeps its pH.
    if (!mesmoValor(ph.OldValue(), ph.Value())) {
        Query& v = *Q_ValidaRegistroExpedidos;
        v.Close();
        v.ParamByName(QStringLiteral("id_hist_abertura_camara_item"))
            .SetAsFloat(q.FieldByName(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM")).AsFloat());
        v.ParamByName(QStringLiteral("id_historico_abertura_camara"))
            .SetAsFloat(q.FieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")).AsFloat());
        v.Open();
        for (v.First(); !v.Eof(); v.Next()) {
            QString texto;
            if (v.FieldByName(QStringLiteral("EXPEDIDO")).AsInteger() == 1)
                texto = tr("Operação não permitida! Carcaça já foi Expedida!");
            else if (v.FieldByName(QStringLiteral("CANCELADO")).AsInteger() == 1)
                texto = tr("Operação não permitida! Carcaça já foi Desossada ou Cancelada no Sistema!");
            else
                continue;
            v.Close();
            QMessageBox::warning(this, tr("Aviso"), texto, QMessageBox::Ok);
            q.Cancel();
            zunda::abortSilently();
        }
        v.Close();
    }
    // 6: the weighing check goes to the other side of the carcass too.
    Field& conferir = q.FieldByName(QStringLiteral("CONFERIR_PESAGEM"));
    m_conferirMudou = !mesmoValor(conferir.OldValue(), conferir.Value());
    if (m_conferirMudou) {
        Query outra(QStringLiteral("Data_Base"));
        for (const QString& l : SqlDigitacaoPHDetalhe::conferirOutraBanda())
            outra.SQL().Add(l);
        outra.ParamByName(QStringLiteral("CONFERIR_PESAGEM")).SetAsFloat(conferir.AsFloat());
        outra.ParamByName(QStringLiteral("id_registro_abate"))
            .SetAsFloat(q.FieldByName(QStringLiteral("ID_REGISTRO_ABATE")).AsFloat());
        outra.ParamByName(QStringLiteral("banda"))
            .SetAsFloat(q.FieldByName(QStringLiteral("BANDA")).AsFloat());
        outra.ExecSQL();
    }
    m_registroDoPost = q.FieldByName(QStringLiteral("ID_REGISTRO_ABATE")).AsFloat();
}

void TF_DigitacaoPHDetalhe::Q_Historico_Abertura_Camara_ItemAfterPost(Query& q)
{
    if (v_selecionando_registros)
        return;
    struct Fim
    {
        TF_DigitacaoPHDetalhe* t;
        ~Fim()
        {
            t->SelecionandoRegistro = false;
            t->m_recarregarTudo = false;
            t->m_conferirMudou = false;
        }
    } fim{this};
    Field& ph = q.FieldByName(QStringLiteral("VALOR_PH"));
    const double anterior = ph.OldValue().isNull() ? 0 : ph.OldValue().toDouble();
    const double novo = ph.IsNull() ? 0 : ph.AsFloat();
    q.ApplyUpdates();
    q.CommitUpdates();
    if (novo != anterior && atualizandoPH && !SelecionandoRegistro) {
        // The classification is the database's: show it at the same row. Only the rows of this slaughter
        // record change with the pH, unless the master save just now changed what every row's
        // classification depends on.
        if (m_recarregarTudo)
            reabrirNaPosicao();
        else
            atualizarRegistroNaPosicao(m_registroDoPost);
    } else if (m_conferirMudou && atualizandoPH) {
        // The other side was written directly: show it as stored.
        atualizarRegistroNaPosicao(m_registroDoPost);
    }
}

// ---- selection tools --------------------------------------------------------------------------------

void TF_DigitacaoPHDetalhe::marcarLinhas(int modo)
{
    Query& q = *Q_Historico_Abertura_Camara_Item;
    if (!q.Active())
        return;
    v_selecionando_registros = true;
    const int volta = q.RecNo();
    m_quietoRolagem = true;
    auto fim = [&] {
        v_selecionando_registros = false;
        m_quietoRolagem = false;
    };
    try {
        if (editando(q))
            q.Post();
        const bool pendentes = q.UpdatesPending();
        atualizandoPH = false;
        const int col = q.fieldIndex(QStringLiteral("SELECIONADO"));
        for (int rec = 0; rec < q.RecordCount(); ++rec) {
            const Variant v = q.valueAt(rec, col);
            const int atual = v.isNull() ? 0 : v.toInt();
            const int novo = modo == 1 ? 1 : (modo == 0 ? 0 : (atual == 1 ? 0 : 1));
            if (novo == atual && modo != -1)
                continue;
            q.SetRecNo(rec + 1);
            q.Edit();
            q.Fields(col).SetAsInteger(novo);
            q.Post();
            if (novo == 1)
                m_algumMarcado = true;
        }
        // A tick is never written: with nothing else waiting, the cache holds no change to store.
        if (!pendentes)
            q.CommitUpdates();
        atualizandoPH = true;
        if (volta > 0)
            q.SetRecNo(volta);
    } catch (...) {
        fim();
        throw;
    }
    fim();
    atualizarEdicaoPH();
}

// ---- lookups ----------------------------------------------------------------------------------------

namespace {

// The library's global lookup (result column 1, search column 2, operator 3 "Contendo", word search); a
// screen shown without the library's start-up (its tests) gets a dialog of its own.
Variant pesquisaGlobal(const QStringList& sql)
{
    std::unique_ptr<TF_PesquisaGlobal5> proprio;
    TF_PesquisaGlobal5* dialogo = F_PesquisaGlobal5;
    if (!dialogo) {
        proprio = std::make_unique<TF_PesquisaGlobal5>();
        dialogo = proprio.get();
    }
    return dialogo->Open(sql.join(QLatin1Char('\n')), 1, 2, 3, pgWordSearch);
}

} // namespace

void TF_DigitacaoPHDetalhe::pesquisarInspetor()
{
    if (podeFocar(DBEdit2))
        DBEdit2->setFocus(Qt::OtherFocusReason);
    const Variant r = pesquisaGlobal(SqlDigitacaoPHDetalhe::pesquisaInspetor());
    if (r.isNull() || !MainTable)
        return;
    dsHistorico->edit();
    MainTable->FieldByName(QStringLiteral("CODIGO_ENTIDADE")).SetValue(r);
    DBEdit2->refreshFromField();
    if (DBEdit2->OnExit)
        DBEdit2->OnExit(DBEdit2);
}

void TF_DigitacaoPHDetalhe::pesquisarCamara()
{
    if (podeFocar(dbCamara))
        dbCamara->setFocus(Qt::OtherFocusReason);
    const Variant r = pesquisaGlobal(SqlDigitacaoPHDetalhe::pesquisaCamara());
    if (r.isNull() || !MainTable)
        return;
    dsHistorico->edit();
    MainTable->FieldByName(QStringLiteral("CODIGO_CAMARA")).SetValue(r);
    dbCamara->refreshFromField();
    if (dbCamara->OnExit)
        dbCamara->OnExit(dbCamara);
}

// ---- keys, save and close ---------------------------------------------------------------------------

bool TF_DigitacaoPHDetalhe::FormKeyPress(QKeyEvent* e)
{
    auto clicar = [](QAbstractButton* b) {
        if (b->isEnabled())
            b->click();
    };
    switch (e->key()) {
    case Qt::Key_F8:
        edtTara->setFocus(Qt::ShortcutFocusReason);
        return false;
    case Qt::Key_F1:
        clicar(btnAbrirPesagem);
        return false;
    case Qt::Key_F2:
        clicar(btnEstorno);
        return false;
    case Qt::Key_F3:
        clicar(btnSegundaVia);
        return false;
    case Qt::Key_F5:
        clicar(btnConfirma);
        return false;
    case Qt::Key_F6:
        clicar(btnBalanca);
        return false;
    default:
        break;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        zunda::DataGrid* g = cxGrid1DBTableView1;
        const QModelIndex atual = g->currentIndex();
        if (zunda::focusedDataGrid(QApplication::focusWidget()) == g && atual.isValid() &&
            atual.column() == g->columnIndex(cxGrid1DBTableView1VALOR_PH)) {
            if (vFuncionamentoColetorPH == 0) {
                // Sequential typing: down the pH column (changing the cell commits the one typed).
                if (atual.row() + 1 < g->model()->rowCount())
                    g->setCurrentIndex(g->model()->index(atual.row() + 1, atual.column()));
                else if (QWidget* ed = g->indexWidget(atual); ed)
                    ed->clearFocus();
                return true;
            }
            if (vFuncionamentoColetorPH == 1 && edtCodBar->isVisible()) {
                edtCodBar->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return TF_DetailGrid5::FormKeyPress(e);
}

void TF_DigitacaoPHDetalhe::B_GravaClick()
{
    if (cxDBDateEdit2->isEnabled())
        cxDBDateEdit2->setFocus(Qt::OtherFocusReason);
    TF_DetailGrid5::B_GravaClick();
}

bool TF_DigitacaoPHDetalhe::FormClose()
{
    DesconectarPorta(ComPortLeitor);
    DesconectarPorta(ComPortLeitorPH);
    if (parametroPeriferico.TerminalSemPortaSerial == 0 && v_gerar_estoque_abate == QLatin1String("A"))
        DesconectarPorta(ComPortBalanca);
    DesconectarPorta(ssClientBalanca);
    Query& q = *Q_Historico_Abertura_Camara_Item;
    if (q.Active() && q.State() == DataSetState::Edit)
        q.Post();
    if (cxDBDateEdit2->isEnabled()) {
        // Taking the focus makes the control left write its pending edit. The date edit then lets the
        // focus go again: it would write its own unchanged value and every close would ask to save.
        cxDBDateEdit2->setFocus(Qt::OtherFocusReason);
        cxDBDateEdit2->editor()->clearFocus();
    }
    if (TF_DetailGrid5::FormClose())
        return true;
    // The screen stays open: its readers go on reading.
    if (parametroPeriferico.TerminalSemPortaSerial == 0) {
        if (parametroPeriferico.TipoLeitor == QLatin1String("S"))
            ativarLeitorCodigoBarras();
        if (parametroPeriferico.TerminalPossuiLeitorPH == 1)
            ativarLeitorPH();
    }
    return false;
}

bool TF_DigitacaoPHDetalhe::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto motivo = static_cast<QFocusEvent*>(event)->reason();
        // Another window taking the focus is no leaving of the control.
        const bool saiu = motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason;
        if (saiu && watched == edtCodBar && !edtCodBar->text().isEmpty()) {
            const QString codigo = edtCodBar->text();
            QMetaObject::invokeMethod(this, guarded(this, [this, codigo] { tratarCodigoBarras(codigo); }),
                                      Qt::QueuedConnection);
        } else if (saiu && watched == cxDTColetaFim->editor()) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (podeFocar(cxGrid1DBTableView1))
                        cxGrid1DBTableView1->setFocus(Qt::OtherFocusReason);
                },
                Qt::QueuedConnection);
        }
    } else if (event->type() == QEvent::KeyPress && watched == DBEdit2 &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
        runGuarded(this, [this] { pesquisarInspetor(); });
        return true;
    }
    return TF_DetailGrid5::eventFilter(watched, event);
}

// ---- reading (bar codes and pH) ---------------------------------------------------------------------

void TF_DigitacaoPHDetalhe::ativarLeitorCodigoBarras()
{
    if (parametroPeriferico.TipoLeitor == QLatin1String("S")) {
        ConectarPortaLeitor(ComPortLeitor, DataPacketLeitor, parametroPeriferico);
        pnlCodigoBarra->hide();
    } else {
        pnlCodigoBarra->show();
    }
}

void TF_DigitacaoPHDetalhe::ativarLeitorPH()
{
    if (parametroPeriferico.TipoLeitorPH == QLatin1String("S")) {
        ConectarPortaLeitorPH(ComPortLeitorPH, DataPacketLeitorPH, parametroPeriferico);
        permitirDigitacaoPH(false);
    } else {
        permitirDigitacaoPH(true);
    }
}

void TF_DigitacaoPHDetalhe::exibirStatusLeitor(bool exibir)
{
    ComLed3->setVisible(exibir);
    lblStatusLeitor->setVisible(exibir);
    if (exibir) {
        const bool ativa = ComPortLeitor->conectada();
        ComLed3->setState(ativa ? zunda::StatusLamp::State::On : zunda::StatusLamp::State::Error);
        ComLed3->setToolTip(ativa ? tr("Ativo") : tr("Inativo"));
    }
}

void TF_DigitacaoPHDetalhe::exibirStatusLeitorPH(bool exibir)
{
    ComLedPH->setVisible(exibir);
    lblStatusLeitorPH->setVisible(exibir);
    if (exibir) {
        const bool ativa = ComPortLeitorPH->conectada();
        ComLedPH->setState(ativa ? zunda::StatusLamp::State::On : zunda::StatusLamp::State::Error);
        ComLedPH->setToolTip(ativa ? tr("Ativo") : tr("Inativo"));
    }
}

void TF_DigitacaoPHDetalhe::tocarSomConfirmacao()
{
    try {
        if (PlayerOK1->Enabled)
            zunda::soundOutput().playWave(PlayerOK1->arquivo);
        else
            zunda::beep();
    } catch (...) {
    }
}

void TF_DigitacaoPHDetalhe::tocarSomLeitura()
{
    try {
        if (PlayerOK2->Enabled)
            zunda::soundOutput().playWave(PlayerOK2->arquivo);
        else
            zunda::beep();
    } catch (...) {
    }
}

void TF_DigitacaoPHDetalhe::liberarLeitor()
{
    try {
        if (parametroPeriferico.TipoLeitor == QLatin1String("S")) {
            ComPortLeitor->limparBuffers();
            ComPortLeitor->setDescartarNulos(false);
        } else if (pnlCodigoBarra->isVisible()) {
            edtCodBar->clear();
        }
    } catch (...) {
    }
}

void TF_DigitacaoPHDetalhe::liberarLeitorPH()
{
    try {
        if (parametroPeriferico.TipoLeitorPH != QLatin1String("S"))
            return;
        ComPortLeitorPH->limparBuffers();
        ComPortLeitorPH->setDescartarNulos(false);
        if (parametroPeriferico.TipoLeitor != QLatin1String("S") && podeFocar(edtCodBar))
            edtCodBar->setFocus(Qt::OtherFocusReason);
    } catch (...) {
    }
}

void TF_DigitacaoPHDetalhe::DataPacketLeitorPacket(const QString& texto)
{
    tratarCodigoBarras(texto.trimmed());
}

void TF_DigitacaoPHDetalhe::DataPacketLeitorPHPacket(const QString& texto)
{
    try {
        gravarMedicaoPH(texto.trimmed());
    } catch (...) {
        liberarLeitorPH();
        throw;
    }
    liberarLeitorPH();
}

void TF_DigitacaoPHDetalhe::tratarCodigoBarras(const QString& codigo)
{
    int banda = 0;
    std::int32_t id = 0;
    bool aceito = false;
    try {
        aceito = processarCodigoBarras(codigo.trimmed(), banda, id);
    } catch (...) {
        liberarLeitor();
        throw;
    }
    liberarLeitor();
    // With UTILIZA_PESO_ABATE_QUARTEIO = 1 an accepted code is confirmed with the slaughter weight by the
    // weighing (aceito, banda, id).
    Q_UNUSED(aceito);
}

bool TF_DigitacaoPHDetalhe::processarCodigoBarras(const QString& codigo, int& banda,
                                                  std::int32_t& idRegistroAbate)
{
    auto mensagem = [](const QString& texto) { MostrarMensagem(texto, 27, true); };
    auto fim = [this] {
        if (v_erro)
            limparPesagem();
        lblMensagem->setText(Pesando ? tr("Aguardando Pesagem Carcaça...") : QString());
    };
    // 1: weighing mode needs the weighing opened.
    if (botaoVisivel(btnAbrirPesagem) && btnAbrirPesagem->text() == tr("F1-&Abrir Pesagem")) {
        v_erro = true;
        try {
            mensagem(tr("É Necessário Abrir a Pesagem! "));
        } catch (...) {
            fim();
            throw;
        }
        fim();
        return false;
    }
    // 2
    v_erro = false;
    Pesando = true;
    bool aceito = false;
    auto recusar = [&](const QString& texto) {
        v_erro = true;
        Pesando = false;
        mensagem(texto);
    };
    try {
        // 3 to 6
        const LeituraCarcaca::CodigoBarras c = LeituraCarcaca::analisar(codigo);
        switch (c.recusa) {
        case LeituraCarcaca::Recusa::CodigoInvalido:
            recusar(tr("Código de Barras inválido! "));
            break;
        case LeituraCarcaca::Recusa::Tamanho:
            recusar(tr("O Código de Barras deve ter 16 posições! "));
            break;
        case LeituraCarcaca::Recusa::Origem:
            recusar(tr("Código de Barras com Origem (") + c.caracter16 + tr(") Inválida!"));
            break;
        case LeituraCarcaca::Recusa::Banda:
            recusar(tr("Código de Barras com Banda (") + c.caracter15 + tr(") Inválida!"));
            break;
        case LeituraCarcaca::Recusa::Nenhuma:
            break;
        }
        if (c.aceito()) {
            banda = c.banda;
            // 7
            try {
                idRegistroAbate = LeituraCarcaca::idRegistroAbate(codigo);
            } catch (...) {
                v_erro = true;
                Pesando = false;
                throw;
            }
            // 8: tare of the species group, else the company's default.
            Query& t = *qryTaraGrupoEspecie;
            t.Close();
            t.ParamByName(QStringLiteral("p_id_registro_abate")).SetAsFloat(idRegistroAbate);
            t.Open();
            if (!t.IsEmpty())
                edtTara->setValue(t.FieldByName(QStringLiteral("TARA")).AsFloat());
            else if (Q_ParametroGado->Active() && !Q_ParametroGado->IsEmpty())
                edtTara->setValue(
                    Q_ParametroGado->FieldByName(QStringLiteral("TARA_PESAGEM_CARCACA")).AsFloat());
            t.Close();
            // 9
            Query& q = *Q_Historico_Abertura_Camara_Item;
            if (q.Locate(QStringLiteral("ID_REGISTRO_ABATE;BANDA"),
                         std::vector<Variant>{Variant::fromInt(idRegistroAbate), Variant::fromInt(banda)})) {
                if (v_gerar_estoque_abate == QLatin1String("A") &&
                    q.FieldByName(QStringLiteral("PESO_LIQUIDO")).AsFloat() != 0) {
                    recusar(tr("Carcaça já Pesada!"));
                } else {
                    if (podeFocar(cxGrid1DBTableView1))
                        cxGrid1DBTableView1->setFocus(Qt::OtherFocusReason);
                    tocarSomLeitura();
                    leuEtiqueta = true;
                    if (vFuncionamentoColetorPH == 1) {
                        q.Edit();
                        focarColunaPH(true);
                    }
                    aceito = true;
                }
            } else if (idRegistroAbate == 0) {
                Pesando = false;
            } else {
                recusar(tr("Registro Abate não localizado para Câmara e Data Abate selecionado!!!"));
            }
        }
    } catch (...) {
        fim();
        throw;
    }
    // 11
    fim();
    return aceito;
}

void TF_DigitacaoPHDetalhe::focarColunaPH(bool abrirEditor)
{
    zunda::DataGrid* g = cxGrid1DBTableView1;
    const int rec = Q_Historico_Abertura_Camara_Item->RecNo() - 1;
    if (rec < 0)
        return;
    const QModelIndex i = g->model()->index(rec, g->columnIndex(cxGrid1DBTableView1VALOR_PH));
    m_sincronizando = true;
    g->setCurrentIndex(i);
    m_sincronizando = false;
    g->scrollTo(i);
    if (abrirEditor && !cxGrid1DBTableView1VALOR_PH->readOnly && g->isVisible())
        g->edit(i);
}

void TF_DigitacaoPHDetalhe::gravarMedicaoPH(const QString& medicao)
{
    // A string without a number in its pH field is no reading: it is not stored as pH 0.
    if (!LeituraCarcaca::medicaoPHValida(parametroPeriferico, medicao)) {
        MostrarMensagem(tr("Leitura do pH inválida! (") + medicao + QLatin1Char(')'), 27, true);
        return;
    }
    const double valor = double(ConverterMedicaoPH(parametroPeriferico, medicao));
    tocarSomConfirmacao();
    Query& q = *Q_Historico_Abertura_Camara_Item;
    if (!q.Active() || q.IsEmpty())
        return;
    if (!editando(q))
        q.Edit();
    q.FieldByName(QStringLiteral("VALOR_PH")).SetAsFloat(valor);
    q.Post();
}
