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
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/MesmoValor.h"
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
#include "ph/ItensHistoricoCamara.h"
#include "ph/Recusa.h"
#include "ph/LeituraCarcaca.h"
#include "ph/SqlDigitacaoPHDetalhe.h"
#include "ph/SqlPesagem.h"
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

bool podeFocar(QWidget* w)
{
    return w && w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus;
}

} // namespace

// ---- construction -----------------------------------------------------------------------------------

TF_DigitacaoPHDetalhe::TF_DigitacaoPHDetalhe(QWidget* parent) : TF_DetailGrid5(parent)
{
    setObjectName(QStringLiteral("F_DigitacaoPHDetalhe"));
    objBalanca = std::make_unique<TBalanca>();

    m_itens = std::make_unique<ItensHistoricoCamara>(this);
    Q_Historico_Abertura_Camara_Item = &m_itens->query();

    auto consulta = [this](const char* nome, const QStringList& sql,
                           const QString& banco = QStringLiteral("Data_Base")) {
        auto* q = new Query(banco, this);
        q->setObjectName(QString::fromLatin1(nome));
        for (const QString& l : sql)
            q->SQL().Add(l);
        return q;
    };
    Q_ParametroGado = consulta("Q_ParametroGado", SqlDigitacaoPHDetalhe::parametroGado());
    Q_HistoricoAnomalia = consulta("Q_HistoricoAnomalia", SqlDigitacaoPHDetalhe::historicoAnomalia());
    Q_GravaPesagem = consulta("Q_GravaPesagem", SqlPesagem::gravaPesagem());

    ComDataPacketBalanca = new PacoteDados(this);
    ComDataPacketBalanca->setObjectName(QStringLiteral("ComDataPacketBalanca"));

    const QString pasta = MapaPortas::pastaDados() + QLatin1Char('/');
    PlayerOK1 = new PlayerSom(QStringLiteral("PlayerOK1"), pasta + QStringLiteral("Ok.wav"), this);
    PlayerOK2 = new PlayerSom(QStringLiteral("PlayerOK2"), pasta + QStringLiteral("chimes.wav"), this);

    montarTela();
    leitorCodigo = new LeitorSerial(QStringLiteral("ComPortLeitor"), QStringLiteral("DataPacketLeitor"),
                                    ComLed3, lblStatusLeitor, PlayerOK2, this);
    leitorPH = new LeitorSerial(QStringLiteral("ComPortLeitorPH"), QStringLiteral("DataPacketLeitorPH"),
                                ComLedPH, lblStatusLeitorPH, PlayerOK1, this);
    ComPortLeitor = leitorCodigo->porta();
    DataPacketLeitor = leitorCodigo->pacote();
    ComPortLeitorPH = leitorPH->porta();
    DataPacketLeitorPH = leitorPH->pacote();
    montarPesagem();
    ligarSinais();
    ligarPesagem();
    connect(btnSegundaVia, &QToolButton::clicked, this, guarded(this, [this] { btnSegundaViaClick(); }));
    retranslateUi();
}

TF_DigitacaoPHDetalhe::~TF_DigitacaoPHDetalhe()
{
    // The grid's model follows the query; let it go first.
    if (cxGrid1DBTableView1)
        cxGrid1DBTableView1->setSourceModel(nullptr);
}

void TF_DigitacaoPHDetalhe::ligarSinais()
{
    Query& q = *Q_Historico_Abertura_Camara_Item;
    // The item rules run inside the screen's guard: a refusal is a floor message.
    q.BeforePost = [this](Query&) {
        try {
            comRecusa([this] { m_itens->antesDeGravar(); });
        } catch (const zunda::db::DatabaseError& e) {
            // The reading stays in its row; it is stored as soon as the database answers again.
            if (e.isConnectionLost())
                m_pendentes->start();
            throw;
        }
    };
    q.AfterPost = [this](Query& itens) {
        const Field& ph = itens.FieldByName(QStringLiteral("VALOR_PH"));
        const bool leitura = !ph.IsNull() && !zunda::db::mesmoValor(ph.OldValue(), ph.Value());
        try {
            comRecusa([this] { m_itens->depoisDeGravar(); });
        } catch (const zunda::db::DatabaseError& e) {
            // The reading waits in the screen; it is stored as soon as the database answers again.
            if (e.isConnectionLost())
                m_pendentes->start();
            throw;
        }
        // Stored: the chamber's figures follow the rows that changed.
        atualizarQualidade(leitura);
    };
    m_itens->setInformar([](const QString& texto) { MostrarMensagem(texto, 27, false); });
    m_pendentes = new QTimer(this);
    m_pendentes->setInterval(3000);
    connect(m_pendentes, &QTimer::timeout, this, [this] { tentarGravarPendentes(); });
    q.AfterScroll = [this](Query&) {
        if (m_itens->quieto())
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
    connect(btnAdicionaAnomalia, &QPushButton::clicked, this,
            guarded(this, [this] { btnAdicionaAnomaliaClick(); }));
    connect(btnExcluiAnomalia, &QPushButton::clicked, this,
            guarded(this, [this] { btnExcluiAnomaliaClick(); }));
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

    connect(leitorCodigo, &LeitorSerial::lido, this,
            guarded(this, [this](const QString& t) { DataPacketLeitorPacket(t); }));
    // The meter's port going down lets the operator type the pH; its return locks the column again.
    connect(ComPortLeitorPH, &PortaSerial::lampadaMudou, this, [this](bool ativa) {
        if (parametroPeriferico.TipoLeitorPH == QLatin1String("S") &&
            parametroPeriferico.TerminalPossuiLeitorPH == 1 &&
            parametroPeriferico.TerminalSemPortaSerial == 0)
            permitirDigitacaoPH(!ativa);
    });
    connect(leitorPH, &LeitorSerial::lido, this,
            guarded(this, [this](const QString& t) { DataPacketLeitorPHPacket(t); }));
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
    HistoricoCamaraMestre mestre([](const QString& texto) { MostrarMensagem(texto, 27, true); });
    mestre.abrir(idHistoricoAberturaCamara);
    const LinhaProducao linha =
        LinhaDaProducao(mestre.query()->FieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).AsFloat());
    return AbrirNaConsulta(owner, *mestre.query(), linha);
}

// ---- show -------------------------------------------------------------------------------------------

void TF_DigitacaoPHDetalhe::FormShow(QObject* sender)
{
    dsHistorico->setDataSet(MainTable);
    dsHistorico->refresh();
    TF_DetailGrid5::FormShow(sender);
    Q_ParametroGado->Close();
    Q_ParametroGado->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        .SetAsFloat(m_linha.codigo_empresa.toDouble());
    Q_ParametroGado->Open();
    cxGgridConferirPesagem->visible = m_linha.bloqueia_quarteio_pesagem_conf.toInt() == 2;
    cxGrid1DBTableView1->applyColumns();
    const Variant usaPesoAbate = zunda::BuscaConfiguracao(QStringLiteral("UTILIZA_PESO_ABATE_QUARTEIO"));
    v_utiliza_peso_abate_quarteio = usaPesoAbate.isNull() ? 0 : usaPesoAbate.toDouble();
    v_gerar_estoque_abate = zunda::BuscaConfiguracao(QStringLiteral("GERAR_ESTOQUE_ABATE")).toString();
    PesoMinimoNovaPesagem = 20;
    for (QWidget* w : std::initializer_list<QWidget*>{lblCamara, dbCamara, btnCamara, dbtCamara})
        w->setEnabled(false);
    // The items, stored with the rules; pending master changes are saved before an item.
    m_itens->setMestre(MainTable, [this] {
        Grava();
        Altera();
    });
    m_itens->abrir(MainTable->FieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")).AsFloat());
    Query& itens = *Q_Historico_Abertura_Camara_Item;
    cxGrid1DBTableView1STATUS->readOnly = true;
    pnlCodigoBarra->hide();
    parametroPeriferico =
        CarregarParametrizacaoPeriferico(m_linha.codigo_empresa.toInt(), zunda::NomeEstacao());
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
    // A player that is enabled is ready to play.
    PlayerOK1->Enabled = QFileInfo::exists(PlayerOK1->arquivo);
    PlayerOK2->Enabled = QFileInfo::exists(PlayerOK2->arquivo);
    nomeTerminal = zunda::NomeEstacao();
    configurarPesagem(v_gerar_estoque_abate == QLatin1String("A"));
    grbPesagem->setVisible(v_utiliza_peso_abate_quarteio == 0);
    abrirAnomalias();
    vFuncionamentoColetorPH =
        Q_ParametroGado->IsEmpty()
            ? 0
            : Q_ParametroGado->FieldByName(QStringLiteral("DIGITA_PH_COLETOR")).AsFloat();
    sincronizarGrade(itens.IsEmpty() ? -1 : itens.RecNo() - 1);
    atualizarEdicaoPH();
    abrirQualidade();
}

void TF_DigitacaoPHDetalhe::limparPesagem()
{
    m_erroLeitura = false;
    pesagem.limpar();
    lblPesagemDesativada->clear();
    lblPesagemDesativada->hide();
    lblPesoBruto->setText(tr("Peso Bruto"));
    lblTara->setText(tr("Tara"));
    lblLiquido->setText(tr("Líquido"));
    mostrarVisor();
    lblMensagem->clear();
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
    if (m_itens->quieto() || m_sincronizando)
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
    if (m_sincronizando || m_itens->quieto() || row < 0)
        return;
    Query& q = *Q_Historico_Abertura_Camara_Item;
    if (!q.Active() || q.RecNo() == row + 1)
        return;
    m_sincronizando = true;
    // Leaving a row posts it; a refused post keeps the grid on the row the query stayed on.
    runGuarded(this, [&] { q.SetRecNo(row + 1); });
    m_sincronizando = false;
    // The operator chose the half carcass: the meter's next reading goes there.
    if (q.RecNo() == row + 1)
        m_medidorArmado = true;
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
    m_itens->guardarPosicao();
}

void TF_DigitacaoPHDetalhe::reabrirNaPosicao()
{
    m_itens->reabrirNaPosicao();
    atualizarEdicaoPH();
}

void TF_DigitacaoPHDetalhe::marcarLinhas(int modo)
{
    m_itens->marcarLinhas(modo);
    atualizarEdicaoPH();
}

void TF_DigitacaoPHDetalhe::tentarGravarPendentes()
{
    Query& q = *Q_Historico_Abertura_Camara_Item;
    const bool naLinha = q.Active() && q.State() == DataSetState::Edit && q.Modified();
    if (!naLinha && !m_itens->pendentes()) {
        m_pendentes->stop();
        return;
    }
    bool gravou = false;
    try {
        if (naLinha) {
            if (!q.database().Connected() && !q.database().Reconnect())
                return;
            q.Post();
            gravou = true;
        } else {
            gravou = m_itens->gravarPendentes();
        }
    } catch (const zunda::db::DatabaseError& e) {
        if (e.isConnectionLost())
            return; // the server is still away: the next tick tries again
        m_pendentes->stop();
        zunda::presentException(this, std::current_exception());
        return;
    } catch (...) {
        m_pendentes->stop();
        zunda::presentException(this, std::current_exception());
        return;
    }
    if (!gravou)
        return;
    m_pendentes->stop();
    atualizarEdicaoPH();
    atualizarQualidade();
    MostrarMensagem(tr("A conexão com o banco de dados voltou: as leituras pendentes foram gravadas."), 27,
                    false);
}

template <typename F> void TF_DigitacaoPHDetalhe::comRecusa(F&& operacao)
{
    try {
        operacao();
    } catch (const Recusa& r) {
        mostrarRecusa(r);
        zunda::abortSilently();
    }
}

void TF_DigitacaoPHDetalhe::mostrarRecusa(const Recusa& r)
{
    MostrarMensagem(r.texto(), 27, true);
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
    // True when the key was used up: the button is shown and enabled.
    auto clicar = [this](QAbstractButton* b) {
        const bool usada = b->isEnabled() && botaoVisivel(b);
        if (b->isEnabled())
            b->click();
        return usada;
    };
    switch (e->key()) {
    case Qt::Key_F8:
        edtTara->setFocus(Qt::ShortcutFocusReason);
        return false;
    // A tool key is used up by its button when the button is in use: left to travel on, it would reach
    // this preview again from the window when the button's dialog moved the focus, and open the dialog a
    // second time. A key whose button is not shown goes on to the control (F3: the inspector lookup).
    case Qt::Key_F1:
        return clicar(btnAbrirPesagem);
    case Qt::Key_F2:
        return clicar(btnEstorno);
    case Qt::Key_F3:
        return clicar(btnSegundaVia);
    case Qt::Key_F5:
        return clicar(btnConfirma);
    case Qt::Key_F6:
        return clicar(btnBalanca);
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
    fecharBalanca();
    // Whatever keeps the screen open (a question answered "stay", a save that failed), its readers go
    // on reading.
    auto ficar = [this] {
        if (parametroPeriferico.TerminalSemPortaSerial == 0) {
            if (parametroPeriferico.TipoLeitor == QLatin1String("S"))
                ativarLeitorCodigoBarras();
            if (parametroPeriferico.TerminalPossuiLeitorPH == 1)
                ativarLeitorPH();
        }
    };
    try {
        Query& q = *Q_Historico_Abertura_Camara_Item;
        if (q.Active() && q.State() == DataSetState::Edit) {
            // A reading the post refuses or cannot store stays in the screen for the question below.
            runGuarded(this, [&] { q.Post(); });
            if (q.State() == DataSetState::Edit && !q.Modified())
                q.Cancel();
        }
        if (q.Active() && (q.UpdatesPending() || q.State() == DataSetState::Edit)) {
            const auto resposta = QMessageBox::question(
                this, windowTitle(),
                tr("Há leituras de pH que ainda não foram gravadas no banco de dados. Deseja gravá-las?"),
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            // Only an explicit "No" drops the readings; a box closed any other way keeps the screen open.
            if (resposta != QMessageBox::Yes && resposta != QMessageBox::No) {
                ficar();
                return false;
            }
            if (resposta == QMessageBox::Yes) {
                if (q.State() == DataSetState::Edit)
                    q.Post();
                if (m_itens->pendentes() && !m_itens->gravarPendentes())
                    throw zunda::db::DatabaseError(
                        tr("Sem conexão com o banco de dados: as leituras não foram "
                           "gravadas."),
                        QStringLiteral("08006"));
            } else {
                m_itens->descartarPendentes();
            }
        }
        if (cxDBDateEdit2->isEnabled()) {
            // Taking the focus makes the control left write its pending edit. The date edit then lets the
            // focus go again: it would write its own unchanged value and every close would ask to save.
            cxDBDateEdit2->setFocus(Qt::OtherFocusReason);
            cxDBDateEdit2->editor()->clearFocus();
        }
        if (comRecusaFechando())
            return true;
    } catch (...) {
        ficar();
        throw;
    }
    ficar();
    return false;
}

// The inherited close (it asks about the master's changes and may save them): a refusal of the master
// rules is shown and keeps the screen open.
bool TF_DigitacaoPHDetalhe::comRecusaFechando()
{
    try {
        return TF_DetailGrid5::FormClose();
    } catch (const Recusa& r) {
        mostrarRecusa(r);
        return false;
    }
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
