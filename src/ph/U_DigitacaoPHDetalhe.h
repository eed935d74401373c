#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "db/Query.h"
#include "devices/ParametrizacaoPeriferico.h"
#include "ph/LeitorSerial.h"
#include "ph/pesagem/PesagemCarcaca.h"
#include "ph/pesagem/ResumoQuebra.h"
#include "forms/C_DetailGrid5.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QRadioButton;
class QTimer;
class CanalBalanca;
class ItensHistoricoCamara;
class PacoteDados;
class PainelQualidade;
class PortaSerial;
class Recusa;
class TBalanca;
class TNumEdit;

namespace zunda {
class DataGrid;
class DataGridColumn;
class DataSource;
class DBCheckBox;
class DBDateEdit;
class DBEdit;
class DBText;
class ProgressGauge;
class SpeedButton;
class StatusLamp;
} // namespace zunda

namespace zunda::db {
class QueryTableModel;
class UpdateSQL;
} // namespace zunda::db

// pH collection screen: one chamber history with a row per half carcass. A half carcass is identified by
// its bar code (serial reader or keyboard) and its pH typed into the grid or read from a pH meter; each
// change of a row is stored at once and the row shows the classification the database computed.
class TF_DigitacaoPHDetalhe : public TF_DetailGrid5
{
    Q_OBJECT
public:
    // What the screen takes from the chamber history list's current production line.
    struct LinhaProducao
    {
        QVariant codigo_empresa;                 // company of the line
        QVariant bloqueia_quarteio_pesagem_conf; // 2 shows the "Conferir" column
    };

    explicit TF_DigitacaoPHDetalhe(QWidget* parent = nullptr);
    ~TF_DigitacaoPHDetalhe() override;

    // Opens the screen modally on the list's master query (positioned on the chosen chamber history),
    // through the detail form's change operation, with the list's current line. The screen is owned by
    // owner, held in F_DigitacaoPHDetalhe while it runs and released afterwards, also on failure.
    // Returns the modal result.
    static int AbrirNaConsulta(QWidget* owner, zunda::db::Query& mainTable, const LinhaProducao& linha);
    // The same on a chamber history id whose items exist: the screen reads the history, its line and
    // inspector itself and stores master changes with the list's rules.
    static int AbrirHistorico(QWidget* owner, double idHistoricoAberturaCamara);
    // The line data of a production line (company, weighing-check setting).
    static LinhaProducao LinhaDaProducao(double idLinhaProducao);

    void setLinhaProducao(const LinhaProducao& linha) { m_linha = linha; }
    LinhaProducao linhaProducao() const { return m_linha; }

    // Master fields (bound to the list's master record).
    zunda::DataSource* dsHistorico;
    zunda::DBText* DBText3;
    zunda::DBText* DBText4;
    QLabel* lblCamara;
    zunda::DBEdit* dbCamara;
    zunda::SpeedButton* btnCamara;
    zunda::DBText* dbtCamara;
    zunda::DBDateEdit* cxDBDateEdit2;
    zunda::DBEdit* DBEdit3;
    zunda::DBDateEdit* cxDBDateEdit3;
    zunda::DBEdit* DBEdit4;
    zunda::DBDateEdit* cxDTColetaInicial;
    zunda::DBDateEdit* cxDTColetaFim;
    zunda::DBEdit* DBEdit2;
    zunda::SpeedButton* SpeedButton2;
    zunda::DBText* DBText2;
    zunda::DBCheckBox* DBCheckBox1;

    // Tool bar buttons of weighing, reversal, label copy, write-off and scale (their groups).
    zunda::SpeedButton* btnAbrirPesagem;
    zunda::SpeedButton* btnEstorno;
    zunda::SpeedButton* btnSegundaVia;
    zunda::SpeedButton* btnBaixarCarcaca;
    zunda::SpeedButton* btnBalanca;
    zunda::SpeedButton* btnHistoricoBanda; // F9: the focused half carcass's history of changes

    // Bar-code panel and reader lamps.
    QFrame* pnlCodigoBarra;
    QLabel* Label28;
    QLineEdit* edtCodBar;
    zunda::StatusLamp* ComLed3;
    QLabel* lblStatusLeitor;
    zunda::StatusLamp* ComLedPH;
    QLabel* lblStatusLeitorPH;
    PlayerSom* PlayerOK1;
    PlayerSom* PlayerOK2;

    // Weighing group.
    QGroupBox* grbPesagem;
    QComboBox* cmbLinha;
    QLabel* txtOrdemProducao;
    TNumEdit* edtTara;
    QLabel* lblPesoBruto;
    QLabel* lblTara;
    QLabel* lblLiquido;
    QLabel* txtPesoBruto;
    QLabel* txtTara;
    QLabel* txtPesoLiquido;
    QLabel* lblPesagemDesativada;
    QPushButton* btnConfirma;
    zunda::StatusLamp* LedConfirma;
    QCheckBox* chkPesagemAuto;

    // Item grid and selection tools.
    QFrame* cxGrid1;
    zunda::DataGrid* cxGrid1DBTableView1;
    zunda::DataGridColumn* cxGrid1DBTableView1Selecionado;
    zunda::DataGridColumn* cxGrid1DBTableView1LOTE_SEQ_BANDA;
    zunda::DataGridColumn* cxGrid1DBTableView1NUMERO_DIA;
    zunda::DataGridColumn* cxGrid1DBTableView1VALOR_PH;
    zunda::DataGridColumn* cxGrid1DBTableView1STATUS;
    zunda::DataGridColumn* cxGrid1DBTableView1Column1;
    zunda::DataGridColumn* cxGridColunaPeso;
    zunda::DataGridColumn* cxGridColunaQuebra; // "Quebra %" against the slaughter weight
    QLabel* lblQuebraRodape;                   // the chamber's shrink: mean, lowest, highest
    zunda::DataGridColumn* cxGgridConferirPesagem;
    zunda::DataGridColumn* cxGrid1DBTableViewID;
    zunda::DataGridColumn* cxGridIDRegistroAbate;
    zunda::DataGridColumn* cxGridBanda;
    zunda::SpeedButton* btnMarcarTodos;
    zunda::SpeedButton* btnDesmarcarTodos;
    zunda::SpeedButton* btnInverterTodos;

    // The chamber at a glance (hideable; remembered per workstation) beside the grid, and the tool bar
    // button that shows or hides it.
    zunda::SpeedButton* btnQualidadeCamara;
    PainelQualidade* painelQualidade() const { return m_painelQualidade; }
    // Shows or hides the panel and remembers the choice for this workstation.
    void mostrarQualidade(bool mostrar);

    // Disqualification group.
    QGroupBox* grbDesclassificacao;
    QRadioButton* RBCamara;
    QRadioButton* RbPH;
    zunda::DataGrid* grdAnomalias;
    QPushButton* btnAdicionaAnomalia;
    QPushButton* btnExcluiAnomalia;
    zunda::ProgressGauge* Gauge1;
    QLabel* lblMensagem;

    // Serial devices: the bar-code reader and the pH meter (port, splitter, lamp, sound), the scale.
    LeitorSerial* leitorCodigo;
    LeitorSerial* leitorPH;
    PortaSerial* ComPortLeitor;
    PacoteDados* DataPacketLeitor;
    PortaSerial* ComPortLeitorPH;
    PacoteDados* DataPacketLeitorPH;
    // The scale: its channel (serial or network, made from the parameters by carregarBalancaTerminal;
    // null until then and when the workstation has none) and the splitter of a serial scale's strings.
    CanalBalanca* canalBalanca = nullptr;
    PacoteDados* ComDataPacketBalanca;

    // Queries. The item query belongs to the item rules (itens()).
    zunda::db::Query* Q_Historico_Abertura_Camara_Item;
    zunda::db::Query* Q_ParametroGado;
    zunda::db::Query* Q_HistoricoAnomalia;
    zunda::db::Query* Q_GravaPesagem;
    zunda::db::Query* Q_Linha;
    zunda::db::Query* Q_LinhaPadrao;
    zunda::db::Query* Q_Parametro_Balanca;
    zunda::db::Query* Q_Antena;
    ItensHistoricoCamara& itens() const { return *m_itens; }

    // Session state.
    TParametrizacaoPeriferico parametroPeriferico;
    QString nomeTerminal;
    QString v_gerar_estoque_abate;
    double v_utiliza_peso_abate_quarteio = 0;
    double vFuncionamentoColetorPH = 0;
    QString porta; // printer port chosen for label copies

    // Weighing state: the weighing of one half carcass at a time (PesagemCarcaca) under its screen names.
    std::unique_ptr<TBalanca> objBalanca;
    PesagemCarcaca pesagem;
    bool& Pesando = pesagem.Pesando;
    bool& Nova_Pesagem = pesagem.Nova_Pesagem;
    bool& leuEtiqueta = pesagem.leuEtiqueta;
    double& Peso_Gravar = pesagem.Peso_Gravar;
    double& PesoMinimoNovaPesagem = pesagem.PesoMinimoNovaPesagem;
    bool estorno = false;
    double id_tabela_pcp = 0;
    QString antenaRFID;
    QString balanca;
    QString UsuarioPesagemManual;

    // Reading a half carcass.
    // Identifies a half carcass by its code; true when it was located. banda and idRegistroAbate are set
    // once the code passed its checks.
    bool processarCodigoBarras(const QString& codigo, int& banda, std::int32_t& idRegistroAbate);
    // A code from the reader or the bar-code edit: identification, then the reader made ready again.
    void tratarCodigoBarras(const QString& codigo);
    void liberarLeitor();
    void liberarLeitorPH();
    void ativarLeitorCodigoBarras();
    void ativarLeitorPH();
    void gravarMedicaoPH(const QString& medicao);
    void permitirDigitacaoPH(bool permitir);
    void exibirStatusLeitor(bool exibir);
    void exibirStatusLeitorPH(bool exibir);
    void tocarSomConfirmacao();
    void tocarSomLeitura();

    // Weighing of the chilled half carcasses (weighing mode).
    void configurarPesagem(bool ligar);
    void limparPesagem();
    // True when the chosen rail line has an active rail order (id_tabela_pcp set); else the operator is
    // told and id_tabela_pcp is 0. True when the line query is not open.
    bool buscarOPTendalAtiva();
    // The workstation's scales and antenna, the remembered or default one, its parameters and connection.
    void carregarBalancaTerminal();
    void configurarBalanca();
    // One scale string; with a waiting time (TempoEspera) it is handled that long after it arrived, the
    // strings in between queued in order.
    void processarPesagem(const QString& texto);
    // Slaughter-weight mode: the side's slaughter weight confirmed at once.
    void pesarComPesoAbate(int banda, double idRegistroAbate);
    static bool permiteBaixaManual(const QString& usuario);
    void btnAbrirPesagemClick();
    void btnConfirmaClick();
    void btnEstornoClick();
    // The reversal dialog reversed a side (its own database work is committed).
    void estornoRealizado() { m_estornou = true; }
    void btnBaixarCarcacaClick();
    void btnBalancaClick();
    // F3: the ticked rows' hock labels printed again.
    void btnSegundaViaClick();
    // F9: the history of changes of the focused half carcass (TF_HistoricoBanda).
    void btnHistoricoBandaClick();
    void cmbLinhaChange();
    bool pesagemAberta() const;

    // The reversal and manual write-off dialogs, supplied by their own units: each is shown modally over
    // the screen (reached as F_DigitacaoPHDetalhe) after the screen closed the reader, and the screen
    // reconnects the reader afterwards. An empty hook shows nothing.
    struct DialogosCorrecao
    {
        std::function<void(TF_DigitacaoPHDetalhe& tela)> estorno;     // F2
        std::function<void(TF_DigitacaoPHDetalhe& tela)> baixaManual; // F4, after the password proof
    };
    static DialogosCorrecao& dialogosCorrecao();

    // How long a network scale may stay silent while the weighing is open before the operator is told
    // (ms, 0 never): the workstation's setting (ArquivoBalancaAntena), read with its scale.
    int limiteSilencioBalancaMs = 3000;

    // Position of the item query around a reload.
    void guardarPosicao();
    void reabrirNaPosicao();

    // Disqualification anomalies of the focused half carcass or of every ticked row.
    void btnAdicionaAnomaliaClick();
    void btnExcluiAnomaliaClick();
    // More than one row ticked (counting stops at the second).
    bool variosSelecionados() const;
    void inserirAnomalias(const QStringList& motivos, int banda, double idRegistroAbate, double idItem);
    // The side code of anomalies of that side ("AB" when the company does not disqualify per side).
    QString codigoBandaAnomalia(int banda) const;
    // The "Conferir" box of that row (0-based) may change (else the operator is told).
    bool permiteConferir(int linha);

    // Selection tools: 1 every row, 0 none, -1 the opposite of each row.
    void marcarLinhas(int modo);
    // Inspector and chamber lookups.
    void pesquisarInspetor();
    void pesquisarCamara();

    // Handlers.
    void FormShow(QObject* sender) override;
    bool FormClose() override;
    bool FormKeyPress(QKeyEvent* event) override;
    void B_GravaClick() override;
    void DataPacketLeitorPacket(const QString& texto);
    void DataPacketLeitorPHPacket(const QString& texto);

    // Shows or hides a tool bar button (a tool bar shows its widgets through their actions).
    void mostrarBotao(QWidget* botao, bool mostrar);
    bool botaoVisivel(QWidget* botao) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void retranslateUi() override;

private:
    // Enabled, shown and taking the focus.
    static bool podeFocar(const QWidget* w);
    void ajustarLargurasItens();
    void montarTela();
    void montarGrade();
    void ligarSinais();
    void abrirAnomalias();
    void atualizarEdicaoPH();
    void sincronizarGrade(int rec);
    void gradeMudouLinha(int row);
    void focarColunaPH(bool abrirEditor);
    bool colunaFocavel(int coluna) const;
    void gradeMudouCelula(const QModelIndex& atual, const QModelIndex& anterior);
    // Runs an operation of the item rules; a refusal is shown as a floor message and ends it silently.
    template <typename F> void comRecusa(F&& operacao);
    void mostrarRecusa(const Recusa& r);
    // A floor message about a device's packet (refused code, bad meter string).
    void mensagemDeDispositivo(const QString& texto);
    bool mensagemDeDispositivoAberta() const;
    void fecharEditorDaGrade();
    bool comRecusaFechando();
    // Readings waiting for the connection: stored as soon as it is back.
    void tentarGravarPendentes();

    void montarPesagem();
    void ligarPesagem();
    void mostrarVisor();
    void perdaBalanca(const QString& motivo);
    void tratarStringBalanca(const QString& texto);
    void processarFilaPesagem();
    void fecharBalanca();
    // The network scale's read watchdog runs while the weighing is open.
    void vigiarBalanca(bool vigiar);
    // The quality panel's figures after rows changed (leituraGravada: a pH was just stored on the current
    // row); the shrink summary follows whenever they change.
    void atualizarQualidade(bool leituraGravada = false);
    // The same after the shrink summary's own state changed (a side confirmed or reversed, the band).
    void atualizarQuebra();
    // The shrink summary from the panel's figures, under the grid and on the panel.
    void mostrarQuebra();
    void montarQualidade();
    void abrirQualidade();

    LinhaProducao m_linha;
    std::unique_ptr<ItensHistoricoCamara> m_itens;
    QTimer* m_esperaPesagem = nullptr; // TempoEspera before the next queued scale string
    QStringList m_filaPesagem;
    PainelQualidade* m_painelQualidade = nullptr;
    ResumoQuebra m_quebra; // the shrink summary under the grid and on the panel
    zunda::db::QueryTableModel* m_modeloItens = nullptr;
    zunda::db::QueryTableModel* m_modeloAnomalias = nullptr;
    QHash<QWidget*, QAction*> m_acoesBarra;
    bool m_permitirDigitacaoPH = true;
    bool m_sincronizando = false;
    bool m_pulandoColuna = false;
    bool m_erroLeitura = false;     // the reading under way has failed (reset with the weighing display)
    bool m_medidorArmado = true;    // a meter reading goes to the current row (false after a refused code)
    int m_mensagensDispositivo = 0; // device messages open now
    QElapsedTimer m_ultimoSomErro;
    QTimer* m_pendentes = nullptr; // retries the store of waiting readings
    bool m_estornou = false;       // the reversal dialog now open reversed a side
};

// The screen while it is shown (its dialogs reach it here).
extern QPointer<TF_DigitacaoPHDetalhe> F_DigitacaoPHDetalhe;
