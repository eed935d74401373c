/*
 * Runs the screen on which an operator enters or reads the pH of the items of one chamber history,
 * with bar code reader, pH meter and weighing beside it. The constructor builds the controls and
 * devices and wires them; FormShow then binds the master record, opens the items and decides from
 * the workstation's settings whether pH is typed or read. Grid and item query follow each other's
 * current row, and every post of an item passes through the rules in m_itens. A reading that meets
 * a lost connection is handed to m_pendentes. The line's settings must be set before the show,
 * because FormShow reads them.
 */
#include "ph/U_DigitacaoPHDetalhe.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <memory>

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/MesmoValor.h"
#include "forms/U_MensagemPadrao.h"
#include <QDateTimeEdit>
#include <QGroupBox>
#include "forms/NumEdit.h"
#include "forms/controls/KeyConventions.h"
#include "devices/U_RotinaBalanca.h"
#include "devices/MapaPortas.h"
#include "devices/PacoteDados.h"
#include "devices/PortaSerial.h"
#include "devices/RotinasPortas.h"
#include "forms/ExceptionGuard.h"
#include "forms/controls/DBControls.h"
#include "forms/controls/DataGrid.h"
#include "forms/controls/DataSource.h"
#include "forms/controls/Sound.h"
#include "forms/controls/SpeedButton.h"
#include "library/U_ZUNDA.h"
#include "ph/correcoes/F_HistoricoBanda.h"
#include "ph/HistoricoCamaraMestre.h"
#include "ph/ItensHistoricoCamara.h"
#include "ph/LeiturasPendentes.h"
#include "ph/Recusa.h"
#include "ph/SqlDigitacaoPHDetalhe.h"
#include "ph/pesagem/SqlPesagem.h"
#include "ph/U_DigitacaoPH.h"

using zunda::guarded;
using zunda::runGuarded;
using zunda::db::DataSetState;
using zunda::db::Field;
using zunda::db::Query;
using zunda::db::Variant;

// A QPointer turns null by itself when the screen is destroyed, so it can be tested after the
// screen has closed, whichever way it was opened.
QPointer<TF_DigitacaoPHDetalhe> F_DigitacaoPHDetalhe;

// "Preencher Planilha" of the chamber history list opens this screen on the list's current history,
// owned by the list, with the line the list has chosen.
TF_DetailGrid5* zunda::criarDigitacaoPHDetalhe(TF_DigitacaoPH* lista)
{
    auto* tela = new TF_DigitacaoPHDetalhe(lista);
    F_DigitacaoPHDetalhe = tela;
    TF_DigitacaoPHDetalhe::LinhaProducao linha;
    linha.codigo_empresa = lista->empresaLinha.toQVariant();
    // With the query closed or empty the field keeps its default. FormShow compares it with 2 to
    // decide on the weighing check column.
    if (lista->Q_LinhaProducao->Active() && !lista->Q_LinhaProducao->IsEmpty())
        linha.bloqueia_quarteio_pesagem_conf =
            lista->Q_LinhaProducao->FieldByName(QStringLiteral("BLOQUEIA_QUARTEIO_PESAGEM_CONF"))
                .Value()
                .toQVariant();
    tela->setLinhaProducao(linha);
    return tela;
}

// A null pointer, a hidden or disabled control, or one with the NoFocus policy gives false.
// Callers test here before moving the focus.
bool TF_DigitacaoPHDetalhe::podeFocar(const QWidget* w)
{
    return w && w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus;
}

// ---- construction -----------------------------------------------------------------------------------

TF_DigitacaoPHDetalhe::TF_DigitacaoPHDetalhe(QWidget* parent) : TF_DetailGrid5(parent)
{
    setObjectName(QStringLiteral("F_DigitacaoPHDetalhe"));
    objBalanca = std::make_unique<TBalanca>();

    // The item query belongs to m_itens; Q_Historico_Abertura_Camara_Item merely points into it,
    // so it must not be deleted on its own nor used after m_itens is gone.
    m_itens = std::make_unique<ItensHistoricoCamara>(this);
    Q_Historico_Abertura_Camara_Item = &m_itens->query();

    // Builds a query as a child of the screen, which therefore deletes it. It only receives its
    // text here; parameters are set and the query opened later, in FormShow or abrirAnomalias for
    // the first two.
    auto consulta = [this](const char* nome, const QStringList& sql,
                           const QString& banco = QStringLiteral("Data_Base")) {
        auto* q = new Query(banco, this);
        q->setObjectName(QString::fromLatin1(nome));
        q->SQL().Add(sql);
        return q;
    };
    Q_ParametroGado = consulta("Q_ParametroGado", SqlDigitacaoPHDetalhe::parametroGado());
    Q_HistoricoAnomalia = consulta("Q_HistoricoAnomalia", SqlDigitacaoPHDetalhe::historicoAnomalia());
    Q_GravaPesagem = consulta("Q_GravaPesagem", SqlPesagem::gravaPesagem());

    ComDataPacketBalanca = new PacoteDados(this);
    ComDataPacketBalanca->setObjectName(QStringLiteral("ComDataPacketBalanca"));

    const QString pasta = MapaPortas::pastaDados() + QLatin1Char('/');
    ui.PlayerOK1 = new PlayerSom(QStringLiteral("PlayerOK1"), pasta + QStringLiteral("Ok.wav"), this);
    ui.PlayerOK2 = new PlayerSom(QStringLiteral("PlayerOK2"), pasta + QStringLiteral("chimes.wav"), this);

    // The order from here on matters: the readers take their lamps, status labels and sound
    // players from ui, and ligarSinais dereferences the grid and both readers.
    montarTela();
    leitorCodigo = new LeitorSerial(QStringLiteral("ComPortLeitor"), QStringLiteral("DataPacketLeitor"),
                                    ui.ComLed3, ui.lblStatusLeitor, ui.PlayerOK2, this);
    leitorPH = new LeitorSerial(QStringLiteral("ComPortLeitorPH"), QStringLiteral("DataPacketLeitorPH"),
                                ui.ComLedPH, ui.lblStatusLeitorPH, ui.PlayerOK1, this);
    montarPesagem();
    ligarSinais();
    ligarPesagem();
    connect(ui.btnSegundaVia, &QToolButton::clicked, this, guarded(this, [this] { btnSegundaViaClick(); }));
    connect(ui.btnHistoricoBanda, &QToolButton::clicked, this,
            guarded(this, [this] { btnHistoricoBandaClick(); }));
    retranslateUi();
}

// Members such as m_itens are destroyed before the QWidget base deletes the child widgets. Without
// detaching the model here, the grid would outlive the query its model follows.
TF_DigitacaoPHDetalhe::~TF_DigitacaoPHDetalhe()
{
    // The grid's model follows the query; let it go first.
    if (ui.cxGrid1DBTableView1)
        ui.cxGrid1DBTableView1->setSourceModel(nullptr);
}

// Connects the item query, the grid, the buttons and the readers. Handlers that may raise an error
// run inside guarded, so that no exception travels through Qt's event loop.
void TF_DigitacaoPHDetalhe::ligarSinais()
{
    Query& q = *Q_Historico_Abertura_Camara_Item;
    // The item rules run inside the screen's guard: a refusal is a floor message.
    q.BeforePost = [this](Query&) {
        // A refusal becomes a message and a silent abort inside comRecusa. A database error passes
        // through it to the catch below, which notes a lost connection and throws again so that
        // the post still fails.
        try {
            comRecusa([this] { m_itens->antesDeGravar(); });
        } catch (const zunda::db::DatabaseError& e) {
            // The reading stays in its row; it is stored as soon as the database answers again.
            if (e.isConnectionLost())
                m_pendentes->conexaoPerdida();
            throw;
        }
    };
    q.AfterPost = [this](Query& itens) {
        const Field& ph = itens.FieldByName(QStringLiteral("VALOR_PH"));
        // True only when the stored row has a pH and it differs from the former one: 5.80 changed
        // to 5.95 counts as a reading, while 5.80 posted again or a cleared pH does not.
        const bool leitura = !ph.IsNull() && !zunda::db::mesmoValor(ph.OldValue(), ph.Value());
        try {
            comRecusa([this] { m_itens->depoisDeGravar(); });
        } catch (const zunda::db::DatabaseError& e) {
            // The reading waits in the screen; it is stored as soon as the database answers again.
            if (e.isConnectionLost())
                m_pendentes->conexaoPerdida();
            throw;
        }
        // Stored: the chamber's figures follow the rows that changed.
        atualizarQualidade(leitura);
    };
    m_itens->setInformar([](const QString& texto) { MostrarMensagem(texto, 27, false); });
    // The post handlers above use m_pendentes although it is created only here. That holds because
    // they read the member when a post runs, so no item may be posted before this line.
    m_pendentes = new LeiturasPendentes(*m_itens, this);
    // Once the waiting readings are stored, the edit state and the quality figures are refreshed,
    // since the posts that failed never reached the refresh at the end of AfterPost.
    m_pendentes->aoGravar = [this] {
        atualizarEdicaoPH();
        atualizarQualidade();
        MostrarMensagem(tr("A conexão com o banco de dados voltou: as leituras pendentes foram gravadas."),
                        27, false);
    };
    m_pendentes->aoFalhar = [this](std::exception_ptr e) { zunda::presentException(this, e); };
    // While m_itens reports quieto, row moves are ignored; otherwise each one would reopen the
    // anomaly query.
    q.AfterScroll = [this](Query&) {
        if (m_itens->quieto())
            return;
        abrirAnomalias();
        atualizarEdicaoPH();
    };
    // The query's current row drives the grid, and the two selection connections below drive the
    // other direction. The row signal fires only on a change of row, whereas currentChanged also
    // fires when just the column changes.
    connect(&q, &Query::currentChanged, this, [this](int rec) { sincronizarGrade(rec); });
    connect(ui.cxGrid1DBTableView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) { gradeMudouLinha(cur.row()); });
    connect(ui.cxGrid1DBTableView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& cur, const QModelIndex& ant) { gradeMudouCelula(cur, ant); });
    connect(&q, &Query::recordChanged, this, [this](int rec) {
        // The signal counts rows from 0 and RecNo from 1, so rec 4 is the current record when
        // RecNo is 5. Changes in other rows leave the edit state alone.
        if (rec + 1 == Q_Historico_Abertura_Camara_Item->RecNo())
            atualizarEdicaoPH();
    });

    // The argument selects the action: 1 marks the rows, 0 unmarks them and -1 inverts the marks.
    connect(ui.btnMarcarTodos, &QToolButton::clicked, this, guarded(this, [this] { marcarLinhas(1); }));
    connect(ui.btnDesmarcarTodos, &QToolButton::clicked, this, guarded(this, [this] { marcarLinhas(0); }));
    connect(ui.btnInverterTodos, &QToolButton::clicked, this, guarded(this, [this] { marcarLinhas(-1); }));
    connect(ui.SpeedButton2, &QToolButton::clicked, this, guarded(this, [this] { pesquisarInspetor(); }));
    connect(ui.btnAdicionaAnomalia, &QPushButton::clicked, this,
            guarded(this, [this] { btnAdicionaAnomaliaClick(); }));
    connect(ui.btnExcluiAnomalia, &QPushButton::clicked, this,
            guarded(this, [this] { btnExcluiAnomaliaClick(); }));
    connect(ui.btnCamara, &QToolButton::clicked, this, guarded(this, [this] { pesquisarCamara(); }));
    // Leaving the inspector code looks up its name and writes it to the master. A null code
    // returns early, which leaves the name as it was.
    ui.DBEdit2->OnExit = [this](QObject*) {
        Query* m = ui.dsHistorico->dataSet();
        if (!m || !m->Active())
            return;
        Field& codigo = m->FieldByName(QStringLiteral("CODIGO_ENTIDADE"));
        if (codigo.IsNull())
            return;
        const Variant nome = zunda::BuscaValor(QStringLiteral("ZUNDA_VEN.ENTIDADE"), QStringLiteral("NOME"),
                                               QStringLiteral("CODIGO_ENTIDADE"), QString(), codigo.Value());
        // The data source has to be in edit state before a field is set, and the lookup alone does
        // not put it there.
        ui.dsHistorico->edit();
        m->FieldByName(QStringLiteral("NOME_ENTIDADE")).SetValue(nome);
    };
    // Same pattern as the inspector code, for the chamber. FormShow disables this control, so the
    // handler matters only if it is enabled again.
    ui.dbCamara->OnExit = [this](QObject*) {
        Query* m = ui.dsHistorico->dataSet();
        if (!m || !m->Active())
            return;
        Field& codigo = m->FieldByName(QStringLiteral("CODIGO_CAMARA"));
        if (codigo.IsNull())
            return;
        const Variant nome =
            zunda::BuscaValor(QStringLiteral("ZUNDA_MAT.CAMARA"), QStringLiteral("DESCRICAO"),
                              QStringLiteral("CODIGO_CAMARA"), QString(), codigo.Value());
        ui.dsHistorico->edit();
        m->FieldByName(QStringLiteral("DESCRICAO_CAMARA")).SetValue(nome);
    };

    // These three controls are the ones eventFilter tests for; without the filter their focus and
    // key events would not get there.
    ui.edtCodBar->installEventFilter(this);
    ui.DBEdit2->installEventFilter(this);
    ui.cxDTColetaFim->editor()->installEventFilter(this);

    connect(leitorCodigo, &LeitorSerial::lido, this,
            guarded(this, [this](const QString& t) { DataPacketLeitorPacket(t); }));
    // The meter's port going down lets the operator type the pH; its return locks the column again.
    connect(leitorPH->porta(), &PortaSerial::lampadaMudou, this, [this](bool ativa) {
        // Applies only to a serial meter on a workstation that has one. On the other workstations
        // the port lamp must not lock the column, because FormShow has opened it for typing.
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
    // The unique_ptr deletes the screen when AlteraRegistro returns or throws, so
    // F_DigitacaoPHDetalhe is null again after this call. The query stays the caller's.
    std::unique_ptr<TF_DigitacaoPHDetalhe> tela(new TF_DigitacaoPHDetalhe(owner));
    F_DigitacaoPHDetalhe = tela.get();
    tela->setLinhaProducao(linha);
    return tela->AlteraRegistro(mainTable);
}

// Reads the settings of a production line for callers that have no list behind them. An unknown id
// returns a LinhaProducao with its defaults, not an error.
TF_DigitacaoPHDetalhe::LinhaProducao TF_DigitacaoPHDetalhe::LinhaDaProducao(double idLinhaProducao)
{
    Query q(QStringLiteral("Data_Base"));
    q.SQL().Add(SqlDigitacaoPHDetalhe::linhaProducao());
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
    // The master lives on this stack frame and the screen works on its query. It must therefore
    // outlive AbrirNaConsulta, which it does because that call returns only after the edit has
    // ended.
    HistoricoCamaraMestre mestre([](const QString& texto) { MostrarMensagem(texto, 27, true); });
    mestre.abrir(idHistoricoAberturaCamara);
    const LinhaProducao linha =
        LinhaDaProducao(mestre.query()->FieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).AsFloat());
    return AbrirNaConsulta(owner, *mestre.query(), linha);
}

// ---- show -------------------------------------------------------------------------------------------

void TF_DigitacaoPHDetalhe::FormShow(QObject* sender)
{
    ui.dsHistorico->setDataSet(MainTable);
    ui.dsHistorico->refresh();
    TF_DetailGrid5::FormShow(sender);
    // Closed first so that a repeated show reads the parameters for the company now set, not the
    // rows of the earlier one.
    Q_ParametroGado->Close();
    Q_ParametroGado->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        .SetAsFloat(m_linha.codigo_empresa.toDouble());
    Q_ParametroGado->Open();
    // The flag takes effect through applyColumns on the next line. A value of 2 shows the column;
    // 1, 0 or null hides it.
    ui.cxGgridConferirPesagem->visible = m_linha.bloqueia_quarteio_pesagem_conf.toInt() == 2;
    ui.cxGrid1DBTableView1->applyColumns();
    const Variant usaPesoAbate = zunda::BuscaConfiguracao(QStringLiteral("UTILIZA_PESO_ABATE_QUARTEIO"));
    // A missing setting counts as 0, and 0 is the value that shows the weighing group further
    // down.
    v_utiliza_peso_abate_quarteio = usaPesoAbate.isNull() ? 0 : usaPesoAbate.toDouble();
    v_gerar_estoque_abate = zunda::BuscaConfiguracao(QStringLiteral("GERAR_ESTOQUE_ABATE")).toString();
    pesagem.PesoMinimoNovaPesagem = 20;
    for (QWidget* w : std::initializer_list<QWidget*>{ui.lblCamara, ui.dbCamara, ui.btnCamara, ui.dbtCamara})
        w->setEnabled(false);
    // The items, stored with the rules; pending master changes are saved before an item.
    m_itens->setMestre(MainTable, [this] {
        // Grava stores the pending master changes and Altera puts the master back into editing, so
        // that the operator can go on after the item is saved.
        Grava();
        Altera();
    });
    m_itens->abrir(MainTable->FieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")).AsFloat());
    Query& itens = *Q_Historico_Abertura_Camara_Item;
    ui.cxGrid1DBTableView1STATUS->readOnly = true;
    ui.pnlCodigoBarra->hide();
    // The server's trail of changes names the workstation this screen reports.
    zunda::InformaEstacao();
    // Must be read before the branch below, and the lamp handler and btnHistoricoBandaClick use it
    // later as well.
    parametroPeriferico =
        CarregarParametrizacaoPeriferico(m_linha.codigo_empresa.toInt(), zunda::NomeEstacao());
    // Without serial ports, or without a pH meter, the pH column is opened for typing. With a
    // meter it is not opened here: the lamp signal of the meter's port decides, so typing becomes
    // possible when the port goes down.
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
    ui.PlayerOK1->Enabled = QFileInfo::exists(ui.PlayerOK1->arquivo);
    ui.PlayerOK2->Enabled = QFileInfo::exists(ui.PlayerOK2->arquivo);
    nomeTerminal = zunda::NomeEstacao();
    configurarPesagem(v_gerar_estoque_abate == QLatin1String("A"));
    ui.grbPesagem->setVisible(v_utiliza_peso_abate_quarteio == 0);
    abrirAnomalias();
    // No parameter row gives 0, the mode in which Enter walks down the pH column. With 1, Enter
    // returns to the bar code field.
    vFuncionamentoColetorPH =
        Q_ParametroGado->IsEmpty()
            ? 0
            : Q_ParametroGado->FieldByName(QStringLiteral("DIGITA_PH_COLETOR")).AsFloat();
    // Turns the 1-based RecNo into the grid's 0-based row, so record 1 becomes row 0. An empty
    // query passes -1 for no row.
    sincronizarGrade(itens.IsEmpty() ? -1 : itens.RecNo() - 1);
    atualizarEdicaoPH();
    abrirQualidade();
}

// Resets the weighing data first and then the labels and display, so that mostrarVisor runs on the
// cleared state. The focus ends in the bar code field when that can take it.
void TF_DigitacaoPHDetalhe::limparPesagem()
{
    pesagem.limpar();
    ui.lblPesagemDesativada->clear();
    ui.lblPesagemDesativada->hide();
    ui.lblPesoBruto->setText(tr("Peso Bruto"));
    ui.lblTara->setText(tr("Tara"));
    ui.lblLiquido->setText(tr("Líquido"));
    mostrarVisor();
    ui.lblMensagem->clear();
    if (podeFocar(ui.edtCodBar))
        ui.edtCodBar->setFocus(Qt::OtherFocusReason);
}

// A widget placed in a QToolBar is shown and hidden through its QAction; calling setVisible on the
// widget has no lasting effect there. Buttons without an entry in m_acoesBarra are switched
// directly.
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
    // Uses isHidden instead of isVisible, so a button not explicitly hidden counts as shown even
    // while its window is not yet on screen.
    return !botao->isHidden();
}

// Reloads the anomalies of the current item. The query is closed before the check, so with no item
// the list is closed instead of keeping the previous item's anomalies.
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
    // Without classification by band the parameter is "AB". With it, band 1 gives "A" and every
    // other value gives "B".
    a.ParamByName(QStringLiteral("banda"))
        .SetAsString(!porBanda ? QStringLiteral("AB")
                               : (banda == 1 ? QStringLiteral("A") : QStringLiteral("B")));
    a.ParamByName(QStringLiteral("id_registro_abate"))
        .SetAsFloat(itens.FieldByName(QStringLiteral("ID_REGISTRO_ABATE")).AsFloat());
    a.Open();
}

// Runs an operation and turns only a Recusa into a message followed by abortSilently. Other
// exceptions pass untouched, which the post handlers need to recognise a lost connection.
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

// ---- keys, save and close ---------------------------------------------------------------------------

bool TF_DigitacaoPHDetalhe::FormKeyPress(QKeyEvent* e)
{
    // True when the key was used up: the button is shown and enabled.
    auto clicar = [this](QAbstractButton* b) {
        // Taken before the click, because the click may open a dialog or change the state of the
        // buttons and the answer would then describe a later moment.
        const bool usada = b->isEnabled() && botaoVisivel(b);
        if (b->isEnabled())
            b->click();
        return usada;
    };
    switch (e->key()) {
    case Qt::Key_F8:
        ui.edtTara->setFocus(Qt::ShortcutFocusReason);
        return false;
    // A tool key is used up by its button when the button is in use: left to travel on, it would reach
    // this preview again from the window when the button's dialog moved the focus, and open the dialog a
    // second time. A key whose button is not shown goes on to the control (F3: the inspector lookup).
    case Qt::Key_F1:
        return clicar(ui.btnAbrirPesagem);
    case Qt::Key_F2:
        return clicar(ui.btnEstorno);
    case Qt::Key_F3:
        return clicar(ui.btnSegundaVia);
    case Qt::Key_F5:
        return clicar(ui.btnConfirma);
    case Qt::Key_F6:
        return clicar(ui.btnBalanca);
    case Qt::Key_F9:
        return clicar(ui.btnHistoricoBanda);
    default:
        break;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        zunda::DataGrid* g = ui.cxGrid1DBTableView1;
        const QModelIndex atual = g->currentIndex();
        // While a cell is being edited the focus is in its editor, not in the grid, so the grid is
        // found from the focused widget. Enter elsewhere, or in another column, goes to the
        // inherited handling.
        if (zunda::focusedDataGrid(QApplication::focusWidget()) == g && atual.isValid() &&
            atual.column() == g->columnIndex(ui.cxGrid1DBTableView1VALOR_PH)) {
            // With 10 rows, Enter on row 3 moves to row 4. On row 9 there is no next cell, so the
            // widget at that cell, if there is one, gives up the focus instead.
            if (vFuncionamentoColetorPH == 0) {
                // Sequential typing: down the pH column (changing the cell commits the one typed).
                if (atual.row() + 1 < g->model()->rowCount())
                    g->setCurrentIndex(g->model()->index(atual.row() + 1, atual.column()));
                else if (QWidget* ed = g->indexWidget(atual); ed)
                    ed->clearFocus();
                return true;
            }
            if (vFuncionamentoColetorPH == 1 && ui.edtCodBar->isVisible()) {
                ui.edtCodBar->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return TF_DetailGrid5::FormKeyPress(e);
}

void TF_DigitacaoPHDetalhe::B_GravaClick()
{
    // Moving the focus makes the control being edited lose it, so that its exit work, such as the
    // inspector name lookup, comes before the save.
    if (ui.cxDBDateEdit2->isEnabled())
        ui.cxDBDateEdit2->setFocus(Qt::OtherFocusReason);
    TF_DetailGrid5::B_GravaClick();
}

bool TF_DigitacaoPHDetalhe::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto motivo = static_cast<QFocusEvent*>(event)->reason();
        // Another window taking the focus is no leaving of the control.
        const bool saiu = motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason;
        if (saiu && watched == ui.edtCodBar && !ui.edtCodBar->text().isEmpty()) {
            const QString codigo = ui.edtCodBar->text();
            // The code is copied and handled from the event queue, after the focus change has
            // finished. Handling it at once could open a message or move the focus in the middle
            // of that change.
            QMetaObject::invokeMethod(this, guarded(this, [this, codigo] { tratarCodigoBarras(codigo); }),
                                      Qt::QueuedConnection);
        } else if (saiu && watched == ui.cxDTColetaFim->editor()) {
            // Queued for the same reason: a setFocus made during FocusOut would be overridden by
            // the focus change still under way. The test runs inside the call, since the grid's
            // state may differ by then.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (podeFocar(ui.cxGrid1DBTableView1))
                        ui.cxGrid1DBTableView1->setFocus(Qt::OtherFocusReason);
                },
                Qt::QueuedConnection);
        }
    } else if (event->type() == QEvent::KeyPress && watched == ui.DBEdit2 &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
        // Returning true ends the event here, so the edit control does not handle F3 as well.
        runGuarded(this, [this] { pesquisarInspetor(); });
        return true;
    }
    return TF_DetailGrid5::eventFilter(watched, event);
}

void TF_DigitacaoPHDetalhe::btnHistoricoBandaClick()
{
    Query& itens = *Q_Historico_Abertura_Camara_Item;
    if (!itens.Active() || itens.IsEmpty() || !ui.cxGrid1DBTableView1->currentIndex().isValid())
        return;
    // While the history is open no bar code moves the grid.
    const bool leitorLigado = parametroPeriferico.TerminalSemPortaSerial == 0 &&
                              parametroPeriferico.TipoLeitor == QLatin1String("S");
    if (leitorLigado)
        DesconectarPorta(leitorCodigo->porta());
    // Reconnects the reader on every way out, an exception included, and only if it was
    // disconnected above. As the guard is declared before the dialog, the dialog is destroyed
    // before the reader starts again.
    const auto religar = qScopeGuard([this, leitorLigado] {
        if (leitorLigado)
            ativarLeitorCodigoBarras();
    });
    TF_HistoricoBanda dialogo(itens.FieldByName(QStringLiteral("ID_REGISTRO_ABATE")).AsFloat(),
                              itens.FieldByName(QStringLiteral("BANDA")).AsInteger(),
                              itens.FieldByName(QStringLiteral("LOTE_SEQ_BANDA")).AsString().trimmed(), this);
    dialogo.exec();
}
