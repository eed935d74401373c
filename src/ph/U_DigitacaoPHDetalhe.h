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
#include "ph/LeituraDispositivos.h"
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
class LeiturasPendentes;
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
    // The progress bar under the grid, for a dialog of the screen that runs over many rows.
    zunda::ProgressGauge* barraProgresso() const { return ui.Gauge1; }
    // The tare typed for the next weighing (kg).
    double taraInformada() const;

    // The chamber at a glance (hideable; remembered per workstation) beside the grid; the tool bar
    // button "Qualidade" shows or hides it.
    PainelQualidade* painelQualidade() const { return m_painelQualidade; }
    // Shows or hides the panel and remembers the choice for this workstation.
    void mostrarQualidade(bool mostrar);

    // Serial devices: the bar-code reader and the pH meter (port, splitter, lamp, sound), the scale.
    LeitorSerial* leitorCodigo;
    LeitorSerial* leitorPH;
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

    // Weighing state: the weighing of one half carcass at a time (PesagemCarcaca).
    std::unique_ptr<TBalanca> objBalanca;
    PesagemCarcaca pesagem;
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
    // The screen's widgets, made by montarTela and the parts' montar* functions; each carries its member
    // name as object name (tests and the host find them by it).
    struct Ui
    {
        zunda::DataSource* dsHistorico = nullptr;
        zunda::DBText* DBText3 = nullptr;
        zunda::DBText* DBText4 = nullptr;
        QLabel* lblCamara = nullptr;
        zunda::DBEdit* dbCamara = nullptr;
        zunda::SpeedButton* btnCamara = nullptr;
        zunda::DBText* dbtCamara = nullptr;
        zunda::DBDateEdit* cxDBDateEdit2 = nullptr;
        zunda::DBEdit* DBEdit3 = nullptr;
        zunda::DBDateEdit* cxDBDateEdit3 = nullptr;
        zunda::DBEdit* DBEdit4 = nullptr;
        zunda::DBDateEdit* cxDTColetaInicial = nullptr;
        zunda::DBDateEdit* cxDTColetaFim = nullptr;
        zunda::DBEdit* DBEdit2 = nullptr;
        zunda::SpeedButton* SpeedButton2 = nullptr;
        zunda::DBText* DBText2 = nullptr;
        zunda::DBCheckBox* DBCheckBox1 = nullptr;
        zunda::SpeedButton* btnAbrirPesagem = nullptr;
        zunda::SpeedButton* btnEstorno = nullptr;
        zunda::SpeedButton* btnSegundaVia = nullptr;
        zunda::SpeedButton* btnBaixarCarcaca = nullptr;
        zunda::SpeedButton* btnBalanca = nullptr;
        zunda::SpeedButton* btnHistoricoBanda = nullptr; // F9: the focused half carcass's history of changes
        QFrame* pnlCodigoBarra = nullptr;
        QLabel* Label28 = nullptr;
        QLineEdit* edtCodBar = nullptr;
        zunda::StatusLamp* ComLed3 = nullptr;
        QLabel* lblStatusLeitor = nullptr;
        zunda::StatusLamp* ComLedPH = nullptr;
        QLabel* lblStatusLeitorPH = nullptr;
        PlayerSom* PlayerOK1 = nullptr;
        PlayerSom* PlayerOK2 = nullptr;
        QGroupBox* grbPesagem = nullptr;
        QComboBox* cmbLinha = nullptr;
        QLabel* txtOrdemProducao = nullptr;
        TNumEdit* edtTara = nullptr;
        QLabel* lblPesoBruto = nullptr;
        QLabel* lblTara = nullptr;
        QLabel* lblLiquido = nullptr;
        QLabel* txtPesoBruto = nullptr;
        QLabel* txtTara = nullptr;
        QLabel* txtPesoLiquido = nullptr;
        QLabel* lblPesagemDesativada = nullptr;
        QPushButton* btnConfirma = nullptr;
        zunda::StatusLamp* LedConfirma = nullptr;
        QCheckBox* chkPesagemAuto = nullptr;
        QFrame* cxGrid1 = nullptr;
        zunda::DataGrid* cxGrid1DBTableView1 = nullptr;
        zunda::DataGridColumn* cxGrid1DBTableView1Selecionado = nullptr;
        zunda::DataGridColumn* cxGrid1DBTableView1LOTE_SEQ_BANDA = nullptr;
        zunda::DataGridColumn* cxGrid1DBTableView1NUMERO_DIA = nullptr;
        zunda::DataGridColumn* cxGrid1DBTableView1VALOR_PH = nullptr;
        zunda::DataGridColumn* cxGrid1DBTableView1STATUS = nullptr;
        zunda::DataGridColumn* cxGrid1DBTableView1Column1 = nullptr;
        zunda::DataGridColumn* cxGridColunaPeso = nullptr;
        zunda::DataGridColumn* cxGridColunaQuebra = nullptr; // "Quebra %" against the slaughter weight
        QLabel* lblQuebraRodape = nullptr;                   // the chamber's shrink: mean, lowest, highest
        zunda::DataGridColumn* cxGgridConferirPesagem = nullptr;
        zunda::DataGridColumn* cxGrid1DBTableViewID = nullptr;
        zunda::DataGridColumn* cxGridIDRegistroAbate = nullptr;
        zunda::DataGridColumn* cxGridBanda = nullptr;
        zunda::SpeedButton* btnMarcarTodos = nullptr;
        zunda::SpeedButton* btnDesmarcarTodos = nullptr;
        zunda::SpeedButton* btnInverterTodos = nullptr;
        zunda::SpeedButton* btnQualidadeCamara = nullptr; // tool bar: shows or hides the panel
        QGroupBox* grbDesclassificacao = nullptr;
        QRadioButton* RBCamara = nullptr;
        QRadioButton* RbPH = nullptr;
        zunda::DataGrid* grdAnomalias = nullptr;
        QPushButton* btnAdicionaAnomalia = nullptr;
        QPushButton* btnExcluiAnomalia = nullptr;
        zunda::ProgressGauge* Gauge1 = nullptr;
        QLabel* lblMensagem = nullptr;
    };
    Ui ui;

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
    void fecharEditorDaGrade();
    bool comRecusaFechando();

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
    LeituraDispositivos m_leitura; // the reading devices' state: meter armed, messages open, typing
    bool m_sincronizando = false;
    bool m_pulandoColuna = false;
    LeiturasPendentes* m_pendentes = nullptr; // readings waiting for the connection
    bool m_estornou = false;                  // the reversal dialog now open reversed a side
};

// The screen while it is shown (its dialogs reach it here).
extern QPointer<TF_DigitacaoPHDetalhe> F_DigitacaoPHDetalhe;
