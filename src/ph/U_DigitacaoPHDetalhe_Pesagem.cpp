// Weighing of the chilled half carcasses on the pH collection screen: the rail line and its order, the
// workstation's scale (serial or network), scale strings, the confirmation into quarters, and the tool
// bar entries of reversal, manual write-off and scale choice.
#include "ph/U_DigitacaoPHDetalhe.h"

#include "db/Database.h"
#include "db/Query.h"
#include "devices/CanalBalanca.h"
#include "devices/CanalBalancaSerial.h"
#include "devices/CanalBalancaTcp.h"
#include "devices/PacoteDados.h"
#include "devices/PortaSerial.h"
#include "devices/RotinasPortas.h"
#include "devices/U_RotinaBalanca.h"
#include "forms/ExceptionGuard.h"
#include "forms/NumEdit.h"
#include "forms/U_MensagemPadrao.h"
#include "forms/U_VerificaSenha.h"
#include "forms/controls/DataGrid.h"
#include "forms/controls/SpeedButton.h"
#include "forms/controls/StatusLamp.h"
#include "library/U_ZUNDA.h"
#include "ph/pesagem/BalancaTerminal.h"
#include "ph/pesagem/ConfirmacaoPesagem.h"
#include "ph/ItensHistoricoCamara.h"
#include "ph/pesagem/LinhaTendal.h"
#include "ph/pesagem/QuebraResfriamento.h"
#include "ph/pesagem/SqlPesagem.h"
#include "ph/pesagem/U_DigitacaoPHDetalheBalanca.h"
#include "ph/correcoes/U_DigitacaoPHDetalheBaixaManual.h"
#include "ph/correcoes/U_DigitacaoPHDetalheEstorno.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

using namespace zunda::db;
using zunda::guarded;

namespace {

QString texto(const Query& q, const char* campo)
{
    const Field* f = const_cast<Query&>(q).FindField(QString::fromLatin1(campo));
    return f && !f->IsNull() ? f->AsString() : QString();
}

bool temDigito(const QString& s)
{
    for (QChar c : s)
        if (c.isDigit())
            return true;
    return false;
}

} // namespace

TF_DigitacaoPHDetalhe::DialogosCorrecao& TF_DigitacaoPHDetalhe::dialogosCorrecao()
{
    static DialogosCorrecao d{&TF_DigitacaoPHDetalheEstorno::Executar,
                              &TF_DigitacaoPHDetalheBaixaManual::Executar};
    return d;
}

void TF_DigitacaoPHDetalhe::montarPesagem()
{
    auto consulta = [this](const char* nome, const QStringList& sql) {
        auto* q = new Query(QStringLiteral("Data_Base"), this);
        q->setObjectName(QString::fromLatin1(nome));
        q->SQL().Add(sql);
        return q;
    };
    Q_Linha = consulta("Q_Linha", SqlPesagem::linha());
    Q_LinhaPadrao = consulta("Q_LinhaPadrao", SqlPesagem::linhaPadrao());
    Q_Parametro_Balanca = consulta("Q_Parametro_Balanca", SqlPesagem::parametroBalanca());
    Q_Antena = consulta("Q_Antena", SqlPesagem::antena());

    // The scale's packets include their start and end characters. A network scale's text is bounded by
    // its channel, so a peer that floods cannot grow the screen's memory.
    ComDataPacketBalanca->setIncluirStrings(true);
    m_esperaPesagem = new QTimer(this);
    m_esperaPesagem->setObjectName(QStringLiteral("esperaPesagem"));
    m_esperaPesagem->setSingleShot(true);

    ui.cxGridColunaQuebra = ui.cxGrid1DBTableView1->addColumn(QStringLiteral("cxGridColunaQuebra"),
                                                              QStringLiteral("QUEBRA_RESFRIAMENTO"));
    ui.cxGridColunaQuebra->readOnly = true;
    ui.cxGridColunaQuebra->focusable = false;
    ui.cxGridColunaQuebra->displayFormat = QStringLiteral("0.00");
    ui.cxGridColunaQuebra->visible = false;
    // A side weighed outside the company's band is marked in its own cell, from the shrink the row holds.
    ui.cxGridColunaQuebra->cellBackground = [this](const QVariant& quebra, int) {
        bool numero = false;
        const double p = quebra.isNull() ? 0 : quebra.toDouble(&numero);
        return numero && m_quebra.foraDaFaixa(p) ? QuebraResfriamento::corForaDaFaixa() : QColor();
    };
    ui.lblQuebraRodape = new QLabel(ui.cxGrid1);
    ui.lblQuebraRodape->setObjectName(QStringLiteral("lblQuebraRodape"));
    if (auto* lay = ui.cxGrid1->layout())
        lay->addWidget(ui.lblQuebraRodape);
    ui.lblQuebraRodape->hide();
}

void TF_DigitacaoPHDetalhe::ligarPesagem()
{
    connect(ui.btnAbrirPesagem, &QToolButton::clicked, this,
            guarded(this, [this] { btnAbrirPesagemClick(); }));
    connect(ui.btnConfirma, &QPushButton::clicked, this, guarded(this, [this] { btnConfirmaClick(); }));
    connect(ui.btnEstorno, &QToolButton::clicked, this, guarded(this, [this] { btnEstornoClick(); }));
    connect(ui.btnBaixarCarcaca, &QToolButton::clicked, this,
            guarded(this, [this] { btnBaixarCarcacaClick(); }));
    connect(ui.btnBalanca, &QToolButton::clicked, this, guarded(this, [this] { btnBalancaClick(); }));
    connect(ui.cmbLinha, &QComboBox::activated, this, guarded(this, [this] { cmbLinhaChange(); }));
    connect(ui.chkPesagemAuto, &QCheckBox::toggled, this,
            [this](bool on) { pesagem.pesagemAutomatica = on; });

    connect(ComDataPacketBalanca, &PacoteDados::pacote, this, guarded(this, [this](const QString& t) {
                if (parametroPeriferico.TerminalSemPortaSerial == 0)
                    processarPesagem(t);
            }));
    connect(m_esperaPesagem, &QTimer::timeout, this, guarded(this, [this] { processarFilaPesagem(); }));
}

double TF_DigitacaoPHDetalhe::taraInformada() const
{
    return ui.edtTara->Value();
}

bool TF_DigitacaoPHDetalhe::pesagemAberta() const
{
    // The weighing's own state: the button's caption is translated and changes with the language.
    return botaoVisivel(ui.btnAbrirPesagem) && pesagem.aberta();
}

// A scale that disappears or stays silent (its channel told the operator): nothing read before may be
// confirmed; the channel reopens by itself.
void TF_DigitacaoPHDetalhe::perdaBalanca(const QString& motivo)
{
    m_filaPesagem.clear();
    m_esperaPesagem->stop();
    ComDataPacketBalanca->limpar();
    // A network scale that only went silent (many send only when the weight changes) keeps the stable
    // weight waiting for F5: it was read whole before the silence.
    auto* tcp = qobject_cast<CanalBalancaTcp*>(canalBalanca);
    if (tcp && pesagem.confirmaHabilitada() &&
        motivo == CanalBalancaTcp::textoSilencio(tcp->descricao(), limiteSilencioBalancaMs))
        return;
    pesagem.conexaoPerdida(*objBalanca);
    mostrarVisor();
}

void TF_DigitacaoPHDetalhe::fecharBalanca()
{
    m_filaPesagem.clear();
    if (m_esperaPesagem)
        m_esperaPesagem->stop();
    if (!canalBalanca)
        return;
    canalBalanca->fechar();
    canalBalanca->disconnect(this);
    canalBalanca->deleteLater();
    canalBalanca = nullptr;
    ComDataPacketBalanca->limpar();
}

void TF_DigitacaoPHDetalhe::vigiarBalanca(bool vigiar)
{
    if (auto* tcp = qobject_cast<CanalBalancaTcp*>(canalBalanca))
        tcp->setTempoLimiteLeitura(vigiar ? limiteSilencioBalancaMs : 0);
}

// ---- line, order and scale ----------------------------------------------------------------------------

void TF_DigitacaoPHDetalhe::configurarPesagem(bool ligar)
{
    for (QWidget* b : std::initializer_list<QWidget*>{ui.btnAbrirPesagem, ui.btnEstorno, ui.btnSegundaVia,
                                                      ui.btnBaixarCarcaca, ui.btnBalanca})
        mostrarBotao(b, ligar);
    ui.grbPesagem->setVisible(ligar);
    ui.lblMensagem->setVisible(ligar);
    ui.cxGridColunaPeso->visible = ligar;
    ui.cxGridColunaQuebra->visible = ligar;
    ui.lblQuebraRodape->setVisible(ligar);
    ui.cxGrid1DBTableView1->applyColumns();
    if (!ligar)
        return;
    limparPesagem();
    m_quebra.setFaixa(QuebraResfriamento::faixaDaEmpresa(m_linha.codigo_empresa.toDouble()));
    atualizarQuebra();

    Q_Linha->Close();
    Q_Linha->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(m_linha.codigo_empresa.toDouble());
    Q_Linha->Open();
    Q_LinhaPadrao->Close();
    Q_LinhaPadrao->ParamByName(QStringLiteral("codigo_empresa"))
        .SetAsFloat(m_linha.codigo_empresa.toDouble());
    Q_LinhaPadrao->Open();
    ui.cmbLinha->clear();
    for (int r = 0; r < Q_Linha->RecordCount(); ++r)
        ui.cmbLinha->addItem(
            Q_Linha->valueAt(r, Q_Linha->fieldIndex(QStringLiteral("DESCRICAO"))).toString(),
            Q_Linha->valueAt(r, Q_Linha->fieldIndex(QStringLiteral("ID_LINHA_PRODUCAO"))).toQVariant());
    Q_Linha->First();
    if (!Q_LinhaPadrao->IsEmpty()) {
        const QString padrao = texto(*Q_LinhaPadrao, "ID_LINHA_PRODUCAO");
        if (localizarId(*Q_Linha, QStringLiteral("ID_LINHA_PRODUCAO"), padrao))
            ui.cmbLinha->setCurrentIndex(Q_Linha->RecNo() - 1);
    }
    cmbLinhaChange();
}

void TF_DigitacaoPHDetalhe::cmbLinhaChange()
{
    if (ui.cmbLinha->currentIndex() >= 0 && Q_Linha->Active() && !Q_Linha->IsEmpty())
        Q_Linha->SetRecNo(ui.cmbLinha->currentIndex() + 1);
    const bool ativa = buscarOPTendalAtiva();
    ui.btnAbrirPesagem->setEnabled(ativa);
    ui.btnEstorno->setEnabled(ativa);
    carregarBalancaTerminal();
}

bool TF_DigitacaoPHDetalhe::buscarOPTendalAtiva()
{
    if (!Q_Linha->Active())
        return true;
    const std::optional<qint64> ordem =
        Q_Linha->IsEmpty()
            ? std::nullopt
            : LinhaTendal::ordemAtiva(Q_Linha->FieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).AsFloat());
    if (ordem) {
        id_tabela_pcp = double(*ordem);
        ui.txtOrdemProducao->setText(QString::number(*ordem));
        return true;
    }
    const QVariant empresa =
        Q_Linha->IsEmpty() ? m_linha.codigo_empresa
                           : Q_Linha->FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value().toQVariant();
    MostrarMensagem(LinhaTendal::mensagemSemOrdem(empresa), 27, true);
    ui.txtOrdemProducao->clear();
    id_tabela_pcp = 0;
    return false;
}

void TF_DigitacaoPHDetalhe::carregarBalancaTerminal()
{
    Q_Antena->Close();
    Q_Antena->ParamByName(QStringLiteral("NOME_ESTACAO")).SetAsString(nomeTerminal);
    Q_Antena->Open();
    const double empresa = Q_Linha->Active() && !Q_Linha->IsEmpty()
                               ? Q_Linha->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat()
                               : m_linha.codigo_empresa.toDouble();
    Q_Parametro_Balanca->Close();
    Q_Parametro_Balanca->ParamByName(QStringLiteral("codigo_empresa")).SetAsFloat(empresa);
    Q_Parametro_Balanca->ParamByName(QStringLiteral("ESTACAO")).SetAsString(nomeTerminal);
    Q_Parametro_Balanca->Open();
    ArquivoBalancaAntena arquivo(objectName());
    limiteSilencioBalancaMs = arquivo.limiteSilencioBalancaMs();
    if (!escolherBalancaTerminal(*Q_Parametro_Balanca, *Q_Antena, arquivo, balanca, antenaRFID)) {
        MostrarMensagem(tr("É Necessário configurar a balança nos parâmetros do Terminal!"), 27, true);
        ui.btnAbrirPesagem->setEnabled(false);
        return;
    }
    parametroPeriferico = CarregarParametrizacaoPeriferico(
        int(empresa), zunda::NomeEstacao(),
        int(Q_Parametro_Balanca->FieldByName(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).AsInteger()));
    configurarBalanca();
    auto caracter = [](qint32 codigo) {
        return codigo > 0 && codigo <= 0xFFFF ? QString(QChar(char16_t(codigo))) : QString();
    };
    ComDataPacketBalanca->setStringInicio(caracter(parametroPeriferico.CaracterInicio));
    ComDataPacketBalanca->setStringFim(caracter(parametroPeriferico.CaracterFim));
    if (Q_ParametroGado->Active() && !Q_ParametroGado->IsEmpty())
        ui.edtTara->setValue(Q_ParametroGado->FieldByName(QStringLiteral("TARA_PESAGEM_CARCACA")).AsFloat());

    fecharBalanca();
    const bool serial = parametroPeriferico.balancaComunicacao == QLatin1String("S");
    if (!serial && parametroPeriferico.balancaComunicacao != QLatin1String("I"))
        return;
    canalBalanca = CanalBalanca::criar(parametroPeriferico, this);
    canalBalanca->setObjectName(QStringLiteral("canalBalanca"));
    if (auto* s = qobject_cast<CanalBalancaSerial*>(canalBalanca)) {
        // Without parameters the port keeps what PORT.INI says, else this rate.
        s->porta()->setBaudRate(2400);
        // Detection found the scale on another port: the scale item remembers it.
        connect(s, &CanalBalancaSerial::portaDetectada, this, guarded(this, [this](const QString& nome) {
                    GravarPortaSerialBalanca(parametroPeriferico, nome);
                    parametroPeriferico.PortaComunicacao = nome;
                }));
    }
    if (serial)
        connect(canalBalanca, &CanalBalanca::dadosRecebidos, ComDataPacketBalanca, &PacoteDados::receber);
    else
        connect(canalBalanca, &CanalBalanca::dadosRecebidos, this,
                guarded(this, [this](const QByteArray& d) { processarPesagem(QString::fromLatin1(d)); }));
    connect(canalBalanca, &CanalBalanca::falha, this,
            [this](const QString& motivo) { perdaBalanca(motivo); });
    vigiarBalanca(pesagemAberta());
    canalBalanca->abrir();
}

void TF_DigitacaoPHDetalhe::configurarBalanca()
{
    TBalanca& b = *objBalanca;
    b = TBalanca();
    b.setPosicaoCaracterEstabilizacao(qint16(parametroPeriferico.PosicoesInicioEstab));
    b.setCaracterPesoEstavel(parametroPeriferico.CaracterEstab);
    b.setPosicaoInicioPeso(qint16(parametroPeriferico.PosicoesInicioPeso));
    b.setTamanhoPeso(qint16(parametroPeriferico.TamanhoString));
    b.setCasasDecimaisPeso(qint16(parametroPeriferico.NumeroDecimais));
    b.setUtilizaEstabilizacaoBalanca(qint16(parametroPeriferico.UtilizaEstabilizacaoBalanca));
    b.setQuantidadeVerificacoesPeso(qint16(parametroPeriferico.QuantidadeVerificacaoPeso));
}

// ---- opening, scale strings, confirmation ------------------------------------------------------------

void TF_DigitacaoPHDetalhe::btnAbrirPesagemClick()
{
    if (!botaoVisivel(ui.btnAbrirPesagem))
        return;
    ui.edtCodBar->clear();
    if (ui.edtCodBar->isVisible() && ui.edtCodBar->isEnabled())
        ui.edtCodBar->setFocus(Qt::OtherFocusReason);
    if (!pesagem.aberta()) {
        ui.cxGrid1DBTableView1->setEnabled(false);
        ui.btnAbrirPesagem->setText(tr("F1-E&ncerrar Pesagem"));
        ui.btnAbrirPesagem->setStyleSheet(QStringLiteral("QToolButton { color: red; font-weight: bold; }"));
        pesagem.abrir();
        ui.lblPesagemDesativada->clear();
        ui.lblPesagemDesativada->hide();
        mostrarVisor();
        ui.lblPesoBruto->setText(tr("Peso Bruto"));
        ui.lblTara->setText(tr("Tara"));
        ui.lblLiquido->setText(tr("Líquido"));
        // Reopened on its first row; readings that wait for the server stay.
        m_itens->reabrirNaPosicao();
        Q_Historico_Abertura_Camara_Item->First();
        ui.Label28->setText(tr("Código Barras"));
        vigiarBalanca(true);
        atualizarQuebra();
    } else {
        ui.btnAbrirPesagem->setText(tr("F1-&Abrir Pesagem"));
        ui.btnAbrirPesagem->setStyleSheet(QStringLiteral("QToolButton { color: green; font-weight: bold; }"));
        pesagem.fechar();
        vigiarBalanca(false);
        m_filaPesagem.clear();
        m_esperaPesagem->stop();
        ui.lblPesagemDesativada->setText(tr("Pesagem Desativada"));
        ui.lblPesagemDesativada->show();
        if (auto* painel = ui.lblPesagemDesativada->parentWidget())
            ui.lblPesagemDesativada->setFixedWidth(qMax(0, painel->width() - 4));
        for (QLabel* l :
             {ui.lblPesoBruto, ui.lblTara, ui.lblLiquido, ui.txtPesoBruto, ui.txtTara, ui.txtPesoLiquido})
            l->clear();
        ui.LedConfirma->setLit(false);
        ui.btnConfirma->setEnabled(false);
        ui.cxGrid1DBTableView1->setEnabled(true);
    }
}

void TF_DigitacaoPHDetalhe::mostrarVisor()
{
    const PesagemCarcaca::Visor& v = pesagem.visor();
    ui.txtPesoBruto->setText(v.pesoBruto);
    ui.txtTara->setText(v.tara);
    ui.txtPesoLiquido->setText(v.pesoLiquido);
    ui.LedConfirma->setEnabled(pesagem.confirmaHabilitada());
    ui.LedConfirma->setLit(pesagem.confirmaHabilitada());
    ui.btnConfirma->setEnabled(pesagem.confirmaHabilitada());
}

void TF_DigitacaoPHDetalhe::processarPesagem(const QString& texto)
{
    if (parametroPeriferico.TempoEspera <= 0) {
        tratarStringBalanca(texto);
        return;
    }
    // The scale's strings wait their time on a timer, in order; a scale far faster than the waiting time
    // loses its oldest strings rather than growing the queue.
    constexpr qsizetype kFilaMaxima = 64;
    if (m_filaPesagem.size() >= kFilaMaxima)
        m_filaPesagem.removeFirst();
    m_filaPesagem.append(texto);
    if (!m_esperaPesagem->isActive())
        m_esperaPesagem->start(parametroPeriferico.TempoEspera);
}

void TF_DigitacaoPHDetalhe::processarFilaPesagem()
{
    if (m_filaPesagem.isEmpty())
        return;
    const QString texto = m_filaPesagem.takeFirst();
    if (!m_filaPesagem.isEmpty())
        m_esperaPesagem->start(parametroPeriferico.TempoEspera);
    tratarStringBalanca(texto);
}

void TF_DigitacaoPHDetalhe::tratarStringBalanca(const QString& texto)
{
    if (!pesagem.Pesando)
        return;
    try {
        const QString t = ui.edtTara->text();
        const std::optional<double> tara =
            temDigito(t) ? std::optional<double>(ui.edtTara->Value()) : std::nullopt;
        const PesagemCarcaca::Resultado r = pesagem.processarString(*objBalanca, texto, tara);
        if (r == PesagemCarcaca::Resultado::Ignorada)
            return;
        mostrarVisor();
        if (r == PesagemCarcaca::Resultado::Confirmar)
            btnConfirmaClick();
    } catch (const zunda::Abort&) {
        throw;
    } catch (const std::exception& e) {
        QMessageBox::critical(this, windowTitle(),
                              tr("Erro na Rotina de Pesagem Genérica. Erro:") + QString::fromUtf8(e.what()),
                              QMessageBox::Ok);
    }
}

void TF_DigitacaoPHDetalhe::btnConfirmaClick()
{
    // One carcass, one attempt: a scale string or F5 handled while this confirmation shows a box does
    // nothing.
    if (pesagem.erroLeitura || estorno || !pesagem.iniciarConfirmacao())
        return;
    const auto terminar = qScopeGuard([this] { pesagem.terminarConfirmacao(); });
    auto fim = [this] {
        limparPesagem();
        ui.lblMensagem->setText(tr("Aguardando Leitura da Carcaça..."));
    };
    // However it ends, this carcass is not confirmed again by the next scale string: it is read again.
    auto desarmar = qScopeGuard([&] { fim(); });
    // The connection the server dropped since the last use (a weighing that failed with it) first.
    if (Database& banco = Q_Historico_Abertura_Camara_Item->database(); !banco.Connected())
        banco.Reconnect();
    if (!buscarOPTendalAtiva()) {
        pesagem.erroLeitura = true;
        pesagem.Pesando = false;
        return;
    }
    ConfirmacaoPesagem c(MainTable, *m_itens, *Q_GravaPesagem);
    ConfirmacaoPesagem::Pesagem p;
    p.pesoGravar = pesagem.Peso_Gravar;
    p.tara = ui.edtTara->Value();
    p.idTabelaPcp = id_tabela_pcp;
    p.usuario = zunda::UsuarioBanco();
    p.terminal = nomeTerminal;
    const ConfirmacaoPesagem::Resultado r = c.confirmar(p);
    switch (r) {
    case ConfirmacaoPesagem::Resultado::Gravada: {
        tocarSomConfirmacao();
        Query& q = *Q_Historico_Abertura_Camara_Item;
        // A shrink outside the company's band is told in the shrink summary (and the quality panel);
        // the message line keeps its own text.
        m_quebra.confirmada(q.FieldByName(QStringLiteral("PESO_LIQUIDO")).AsFloat(),
                            q.FieldByName(QStringLiteral("PESO_ABATE")).AsFloat());
        atualizarQuebra();
        break;
    }
    case ConfirmacaoPesagem::Resultado::SemPeso:
    case ConfirmacaoPesagem::Resultado::JaPesada:
        pesagem.Pesando = false;
        pesagem.erroLeitura = true;
        MostrarMensagem(c.mensagem(r), 27, true);
        break;
    case ConfirmacaoPesagem::Resultado::Falhou:
        // The carcass is read again: the weighing is reset before the box opens.
        pesagem.leuEtiqueta = false;
        desarmar.dismiss();
        fim();
        QMessageBox::warning(this, windowTitle(), c.mensagem(r), QMessageBox::Ok);
        return;
    }
    desarmar.dismiss();
    fim();
}

void TF_DigitacaoPHDetalhe::pesarComPesoAbate(int banda, double idRegistroAbate)
{
    double peso = 0;
    if (!ConfirmacaoPesagem::pesoAbate(banda, idRegistroAbate, peso))
        return;
    pesagem.Peso_Gravar = peso;
    btnConfirmaClick();
}

bool TF_DigitacaoPHDetalhe::permiteBaixaManual(const QString& usuario)
{
    return ConfirmacaoPesagem::permiteBaixaManual(usuario);
}

// ---- reversal, write-off, scale choice ---------------------------------------------------------------

void TF_DigitacaoPHDetalhe::btnEstornoClick()
{
    if (!botaoVisivel(ui.btnEstorno) || !ui.btnEstorno->isEnabled())
        return;
    if (parametroPeriferico.TipoLeitor == QLatin1String("S"))
        DesconectarPorta(leitorCodigo->porta());
    estorno = true;
    pesagem.Pesando = false;
    m_estornou = false;
    auto fim = [this] {
        ativarLeitorCodigoBarras();
        limparPesagem();
        estorno = false;
        if (m_estornou) {
            // The reversed side, often still on the scale, is weighed again once its code is read; the
            // shrink summary and the panel no longer count it.
            pesagem.estornada();
            m_quebra.estornada();
            atualizarQuebra();
        }
        m_estornou = false;
    };
    try {
        if (dialogosCorrecao().estorno)
            dialogosCorrecao().estorno(*this);
    } catch (...) {
        fim();
        throw;
    }
    fim();
}

void TF_DigitacaoPHDetalhe::btnBaixarCarcacaClick()
{
    UsuarioPesagemManual.clear();
    if (parametroPeriferico.TipoLeitor == QLatin1String("S"))
        DesconectarPorta(leitorCodigo->porta());
    pesagem.Pesando = false;
    const QString acao = QStringLiteral("BAIXA_MANUAL");
    auto fim = [this, acao] {
        // The server's authorisation of this run ends with it.
        TF_VerificaSenha::encerrarAutorizacao(acao);
        ativarLeitorCodigoBarras();
        limparPesagem();
    };
    try {
        TF_VerificaSenha senha(this);
        senha.autorizarAcao(acao);
        senha.Usuario->setText(zunda::UsuarioBanco());
        senha.exec();
        if (senha.Conectou) {
            const QString usuario = senha.Usuario->text().trimmed().toUpper();
            // The typed user's right is what the server granted to this session (the write-off routine
            // checks it again).
            if (senha.Autorizou) {
                UsuarioPesagemManual = usuario;
                if (dialogosCorrecao().baixaManual)
                    dialogosCorrecao().baixaManual(*this);
            } else {
                QMessageBox::critical(this, windowTitle(), tr("Usuário sem permissão para esta operação!"),
                                      QMessageBox::Ok);
            }
        }
    } catch (...) {
        fim();
        throw;
    }
    fim();
}

void TF_DigitacaoPHDetalhe::btnBalancaClick()
{
    if (!pesagemAberta()) {
        QMessageBox::warning(this, windowTitle(), tr("É Necessário Abrir a Pesagem!"), QMessageBox::Ok);
        return;
    }
    const QString anterior = balanca;
    try {
        TF_DigitacaoPHDetalheBalanca dlg(*Q_Parametro_Balanca, balanca, objectName(), {}, this);
        dlg.exec();
    } catch (...) {
        if (balanca != anterior)
            carregarBalancaTerminal();
        throw;
    }
    if (balanca != anterior)
        carregarBalancaTerminal();
}
