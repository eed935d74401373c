#include "ph/U_DigitacaoPHDetalhe.h"

#include <QChartView>
#include <QDateTime>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "db/FormatFloat.h"
#include "db/Query.h"
#include "forms/ExceptionGuard.h"
#include "forms/controls/DataGrid.h"
#include "forms/controls/SpeedButton.h"
#include "library/U_ZUNDA.h"
#include "ph/pesagem/BalancaTerminal.h"
#include "ph/qualidade/GraficoQualidade.h"
#include "ph/qualidade/QualidadeCamara.h"
#include "ph/qualidade/RelatorioQualidadeCamara.h"

// The chamber at a glance: the quality panel beside the item grid.

using zunda::guarded;
using zunda::db::Field;
using zunda::db::Query;
using zunda::db::Variant;

namespace {

QLabel* rotuloPainel(const QString& nome, QWidget* parent, int pontos = 10, bool negrito = false)
{
    auto* l = new QLabel(parent);
    l->setObjectName(nome);
    QFont f = l->font();
    f.setPointSize(pontos);
    f.setBold(negrito);
    l->setFont(f);
    l->setWordWrap(true);
    return l;
}

// A label takes a text only when it differs: a new text lays the whole panel out again (the labels wrap),
// and after a reading most of the panel's texts are what they were.
void mostrarTexto(QLabel* l, const QString& texto)
{
    if (l->text() != texto)
        l->setText(texto);
}

// The destinations' own upper limits of the chamber, as the classification applies them ("5.65, 5.90").
QString limitesDestino(const QualidadeCamara& q)
{
    QStringList r;
    for (double v : q.limitesDestino())
        r << zunda::db::formatFloat(QStringLiteral("0.00"), v);
    return r.join(QStringLiteral(", "));
}

double agoraLocal()
{
    return Variant::fromDateTime(QDateTime::currentDateTime()).toDateTime();
}

} // namespace

void TF_DigitacaoPHDetalhe::montarQualidade()
{
    m_qualidade = new QualidadeCamara(this);
    m_qualidade->acompanhar(Q_Historico_Abertura_Camara_Item);

    pnlQualidadeCamara = new QFrame(clientArea());
    pnlQualidadeCamara->setObjectName(QStringLiteral("pnlQualidadeCamara"));
    pnlQualidadeCamara->setFrameShape(QFrame::StyledPanel);
    pnlQualidadeCamara->setMinimumWidth(300);
    pnlQualidadeCamara->setMaximumWidth(360);
    auto* l = new QVBoxLayout(pnlQualidadeCamara);
    l->setContentsMargins(6, 4, 6, 4);
    l->setSpacing(2);
    auto* titulo = rotuloPainel(QStringLiteral("lblTituloQualidade"), pnlQualidadeCamara, 11, true);
    l->addWidget(titulo);
    lblLidas = rotuloPainel(QStringLiteral("lblLidas"), pnlQualidadeCamara, 14, true);
    lblPesadas = rotuloPainel(QStringLiteral("lblPesadas"), pnlQualidadeCamara, 11);
    lblMediaPH = rotuloPainel(QStringLiteral("lblMediaPH"), pnlQualidadeCamara, 14, true);
    lblForaLimite = rotuloPainel(QStringLiteral("lblForaLimite"), pnlQualidadeCamara, 12, true);
    lblForaLimite->setStyleSheet(QStringLiteral("QLabel { color: #b00000; }"));
    lblClassesPH = rotuloPainel(QStringLiteral("lblClassesPH"), pnlQualidadeCamara, 11, true);
    lblLimitesPH = rotuloPainel(QStringLiteral("lblLimitesPH"), pnlQualidadeCamara, 9);
    for (QLabel* w : {lblLidas, lblPesadas, lblMediaPH, lblForaLimite, lblClassesPH, lblLimitesPH})
        l->addWidget(w);
    chtHistogramaPH = new QChartView(pnlQualidadeCamara);
    chtHistogramaPH->setObjectName(QStringLiteral("chtHistogramaPH"));
    chtHistogramaPH->setMinimumHeight(180);
    l->addWidget(chtHistogramaPH, 1);
    m_grafico = new GraficoQualidade(chtHistogramaPH, this);
    lblPrimeiraLeitura = rotuloPainel(QStringLiteral("lblPrimeiraLeitura"), pnlQualidadeCamara, 9);
    lblDesdeAbate = rotuloPainel(QStringLiteral("lblDesdeAbate"), pnlQualidadeCamara, 9);
    lblQuebraQualidade = rotuloPainel(QStringLiteral("lblQuebraQualidade"), pnlQualidadeCamara, 9);
    lblAvisoLeitura = rotuloPainel(QStringLiteral("lblAvisoLeitura"), pnlQualidadeCamara, 9, true);
    lblAvisoLeitura->setStyleSheet(QStringLiteral("QLabel { color: #b00000; }"));
    for (QLabel* w : {lblPrimeiraLeitura, lblDesdeAbate, lblQuebraQualidade, lblAvisoLeitura})
        l->addWidget(w);
    lblQuebraQualidade->hide();
    btnExportarQualidade = new QPushButton(pnlQualidadeCamara);
    btnExportarQualidade->setObjectName(QStringLiteral("btnExportarQualidade"));
    l->addWidget(btnExportarQualidade);
    connect(btnExportarQualidade, &QPushButton::clicked, this,
            guarded(this, [this] { exportarQualidadeClick(); }));

    ui.btnQualidadeCamara = new zunda::SpeedButton(QStringLiteral("btnQualidadeCamara"), ToolBar1, 110, 26);
    ui.btnQualidadeCamara->setCheckable(true);
    m_acoesBarra.insert(ui.btnQualidadeCamara, ToolBar1->addWidget(ui.btnQualidadeCamara));
    connect(ui.btnQualidadeCamara, &QToolButton::clicked, this,
            guarded(this, [this](bool marcado) { mostrarQualidade(marcado); }));

    m_pintarQualidade = new QTimer(this);
    m_pintarQualidade->setSingleShot(true);
    m_pintarQualidade->setInterval(50);
    connect(m_pintarQualidade, &QTimer::timeout, this, [this] { mostrarFigurasQualidade(); });
    m_relogioQualidade = new QTimer(this);
    m_relogioQualidade->setInterval(60 * 1000);
    connect(m_relogioQualidade, &QTimer::timeout, this, [this] { atualizarTemposQualidade(); });
    // The current half carcass: its value on the histogram, its time since slaughter.
    // (Drawn just after, like the figures: the item rules move the query to and fro while they store.)
    connect(Q_Historico_Abertura_Camara_Item, &Query::currentChanged, this, [this] {
        if (!pnlQualidadeCamara->isHidden() && !m_pintarQualidade->isActive())
            m_pintarQualidade->start();
    });
}

void TF_DigitacaoPHDetalhe::retraduzirQualidade()
{
    findChild<QLabel*>(QStringLiteral("lblTituloQualidade"))->setText(tr("Qualidade da Câmara"));
    btnExportarQualidade->setText(tr("Exportar PDF"));
    ui.btnQualidadeCamara->setText(tr("Qualidade"));
    ui.btnQualidadeCamara->setToolTip(tr("Mostra ou esconde o painel de qualidade da câmara"));
    if (m_qualidade && Q_Historico_Abertura_Camara_Item->Active()) {
        m_qualidade->atualizar();
        mostrarFigurasQualidade();
    }
}

void TF_DigitacaoPHDetalhe::abrirQualidade()
{
    {
        // The server's clock to the microsecond against the local one at the middle of the round trip:
        // elapsed times are then shown on the server's clock without asking it again.
        Query relogio(QStringLiteral("Data_Base"));
        relogio.SQL().Add(
            QStringLiteral("SELECT /*PRG# 8011*/ extract(epoch FROM clock_timestamp()::timestamp"
                           " - timestamp '1899-12-30') / 86400.0 dias"));
        const double antes = agoraLocal();
        relogio.Open();
        const double depois = agoraLocal();
        m_desvioRelogio = relogio.Fields(0).AsFloat() - (antes + depois) / 2;
    }
    const double id = MainTable->FieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")).AsFloat();
    m_qualidade->setIdHistorico(id);
    m_qualidade->setLimites(QualidadeCamara::limitesDoHistorico(id));
    m_qualidade->setFaixaQuebra(m_faixaQuebra);
    lblAvisoLeitura->clear();
    const ArquivoBalancaAntena arquivo(objectName());
    mostrarQualidade(arquivo.painelQualidade());
}

void TF_DigitacaoPHDetalhe::mostrarQualidade(bool mostrar)
{
    pnlQualidadeCamara->setVisible(mostrar);
    // The scroll area the panel lies in goes with it.
    if (auto* rolagem = findChild<QScrollArea*>(QStringLiteral("scrQualidadeCamara")))
        rolagem->setVisible(mostrar);
    ui.btnQualidadeCamara->setChecked(mostrar);
    ArquivoBalancaAntena arquivo(objectName());
    if (arquivo.painelQualidade() != mostrar)
        arquivo.setPainelQualidade(mostrar);
    if (mostrar) {
        m_relogioQualidade->start();
        m_qualidade->atualizar();
        mostrarFigurasQualidade();
    } else {
        m_relogioQualidade->stop();
    }
}

std::optional<double> TF_DigitacaoPHDetalhe::horasDesdeAbate() const
{
    const Query& q = *Q_Historico_Abertura_Camara_Item;
    if (!q.Active() || q.IsEmpty())
        return std::nullopt;
    const int c = q.fieldIndex(QStringLiteral("DATA_HORA_ABATE"));
    if (c < 0)
        return std::nullopt;
    const Variant abate = q.valueAt(q.RecNo() - 1, c);
    if (abate.isNull())
        return std::nullopt;
    return (agoraLocal() + m_desvioRelogio - abate.toDateTime()) * 24.0;
}

void TF_DigitacaoPHDetalhe::atualizarQualidade(bool leituraGravada)
{
    if (!m_qualidade)
        return;
    const bool mudou = m_qualidade->atualizar();
    // The shrink summary under the grid counts the same rows: it follows them whenever they change, also
    // when a reading brings in the sides another workstation weighed meanwhile.
    if (mudou && lblQuebraRodape && Q_Historico_Abertura_Camara_Item->Active())
        lblQuebraRodape->setText(
            QuebraResfriamento::textoResumo(m_qualidade->quebra(), m_faixaQuebra, m_avisoQuebra));
    if (leituraGravada) {
        const Field& ph = Q_Historico_Abertura_Camara_Item->FieldByName(QStringLiteral("VALOR_PH"));
        const std::optional<double> horas = horasDesdeAbate();
        if (!ph.IsNull() && horas && m_qualidade->leituraCedo(*horas)) {
            const QString aviso = m_qualidade->avisoLeituraCedo(*horas);
            ui.lblMensagem->setText(aviso);
            mostrarTexto(lblAvisoLeitura, aviso);
        } else {
            mostrarTexto(lblAvisoLeitura, QString());
        }
    }
    // Only what changed reaches the panel (a tick loop posts thousands of rows that change nothing), and
    // it is drawn just after the reading path, at most every 50 ms: the figures above are already
    // current, the painting never holds the next bar code.
    if ((mudou || leituraGravada) && !pnlQualidadeCamara->isHidden() && !m_pintarQualidade->isActive())
        m_pintarQualidade->start();
}

void TF_DigitacaoPHDetalhe::mostrarFigurasQualidade()
{
    const QualidadeCamara& q = *m_qualidade;
    mostrarTexto(lblLidas, tr("Lidas: %1 / %2").arg(q.lidas()).arg(q.total()));
    // Every half carcass read: the chamber is complete.
    const bool completa = q.total() > 0 && q.lidas() == q.total();
    if (lblLidas->property("completa").toBool() != completa) {
        lblLidas->setProperty("completa", completa);
        lblLidas->setStyleSheet(completa ? QStringLiteral("QLabel { color: #007000; }") : QString());
    }
    const bool pesando = ui.cxGridColunaPeso->visible;
    lblPesadas->setVisible(pesando);
    if (pesando)
        mostrarTexto(lblPesadas, tr("Pesadas: %1 / %2").arg(q.pesadas()).arg(q.total()));
    auto numero = [](std::optional<double> v) {
        return v ? zunda::db::formatFloat(QStringLiteral("0.00"), *v) : QStringLiteral("-");
    };
    mostrarTexto(lblMediaPH, tr("Média pH: %1").arg(numero(q.mediaPH())));
    mostrarTexto(lblForaLimite, tr("Fora do limite: %1").arg(q.foraDoLimite()));
    mostrarTexto(lblClassesPH, QStringLiteral("EX %1   NR %2   NE %3")
                                   .arg(q.porClasse(QStringLiteral("EX")))
                                   .arg(q.porClasse(QStringLiteral("NR")))
                                   .arg(q.porClasse(QStringLiteral("NE"))));
    QString limites = tr("Limites (linhas vermelhas): %1 a %2%3")
                          .arg(numero(q.limites().phMinimo), numero(q.limites().limiteSuperior()),
                               q.limites().maturado ? tr(" (maturada)") : tr(" (não maturada)"));
    // Destinations with a limit of their own: their half carcasses are classified against it.
    if (const QString destinos = limitesDestino(q); !destinos.isEmpty())
        limites += u'\n' + tr("Limite do destino (linha tracejada): %1").arg(destinos);
    mostrarTexto(lblLimitesPH, limites);
    lblQuebraQualidade->setVisible(pesando);
    if (pesando) {
        const QualidadeCamara::Quebra qb = q.quebra();
        mostrarTexto(lblQuebraQualidade,
                     qb.pesadas == 0 ? tr("Quebra %: nenhuma meia carcaça pesada")
                                     : tr("Quebra %: média %1  desvio %2  fora da faixa: %3")
                                               .arg(QuebraResfriamento::formatar(qb.media),
                                                    QuebraResfriamento::formatar(qb.desvio))
                                               .arg(qb.foraDaFaixa) +
                                           // The last side confirmed, when outside the band.
                                           (m_avisoQuebra.isEmpty() ? QString() : u'\n' + m_avisoQuebra));
    }
    atualizarTemposQualidade();
}

void TF_DigitacaoPHDetalhe::atualizarTemposQualidade(bool mesmoEscondido)
{
    if (pnlQualidadeCamara->isHidden() && !mesmoEscondido)
        return;
    const Query& itens = *Q_Historico_Abertura_Camara_Item;
    std::optional<double> atual;
    if (itens.Active() && !itens.IsEmpty()) {
        const Variant v = itens.valueAt(itens.RecNo() - 1, itens.fieldIndex(QStringLiteral("VALOR_PH")));
        if (!v.isNull())
            atual = v.toDouble();
    }
    m_grafico->mostrar(*m_qualidade, atual);
    const double agora = agoraLocal() + m_desvioRelogio;
    const Field* inicio = MainTable ? MainTable->FindField(QStringLiteral("DATA_INICIO_COLETA")) : nullptr;
    mostrarTexto(lblPrimeiraLeitura,
                 inicio && !inicio->IsNull()
                     ? tr("Desde a primeira leitura: %1")
                           .arg(QualidadeCamara::duracao((agora - inicio->AsDateTime()) * 24.0))
                     : tr("Nenhuma leitura ainda"));
    const std::optional<double> horas = horasDesdeAbate();
    mostrarTexto(lblDesdeAbate,
                 horas ? tr("Abate desta meia carcaça: há %1").arg(QualidadeCamara::duracao(*horas))
                       : QString());
}

bool TF_DigitacaoPHDetalhe::exportarQualidadePDF(const QString& arquivo, QString* erro)
{
    m_qualidade->atualizar();
    mostrarFigurasQualidade();
    atualizarTemposQualidade(true);
    const QualidadeCamara& q = *m_qualidade;
    const Field* inicio = MainTable->FindField(QStringLiteral("DATA_INICIO_COLETA"));
    const QString primeiraLeitura =
        inicio && !inicio->IsNull()
            ? QualidadeCamara::duracao((agoraLocal() + m_desvioRelogio - inicio->AsDateTime()) * 24.0)
            : QStringLiteral("-");
    RelatorioQualidadeCamara::Conteudo c;
    c.titulo = tr("Qualidade da Câmara");
    c.subtitulo = QStringLiteral("%1 - %2 - %3")
                      .arg(MainTable->FieldByName(QStringLiteral("DESCRICAO_LINHA")).AsString(),
                           MainTable->FieldByName(QStringLiteral("DESCRICAO_CAMARA")).AsString(),
                           MainTable->FieldByName(QStringLiteral("DATA_ABATE"))
                               .Value()
                               .toQDateTime()
                               .toString(QStringLiteral("dd/MM/yyyy")));
    const std::optional<double> media = q.mediaPH();
    const QualidadeCamara::Limites& lim = q.limites();
    auto numero = [](std::optional<double> v) {
        return v ? zunda::db::formatFloat(QStringLiteral("0.00"), *v) : QStringLiteral("-");
    };
    c.linhas << qMakePair(tr("Meias carcaças lidas"), QStringLiteral("%1 / %2").arg(q.lidas()).arg(q.total()))
             << qMakePair(tr("Média pH"), numero(media))
             << qMakePair(tr("Fora do limite"), QString::number(q.foraDoLimite()))
             << qMakePair(tr("Limites pH"),
                          QStringLiteral("%1 - %2%3")
                              .arg(numero(lim.phMinimo), numero(lim.limiteSuperior()),
                                   lim.maturado ? tr(" (maturada)") : tr(" (não maturada)")))
             << qMakePair(tr("Classificação"), lblClassesPH->text())
             << qMakePair(tr("Desde a primeira leitura"), primeiraLeitura);
    if (const QString destinos = limitesDestino(q); !destinos.isEmpty())
        c.linhas.insert(4, qMakePair(tr("Limite do destino"), destinos));
    if (ui.cxGridColunaPeso->visible) {
        const QualidadeCamara::Quebra qb = q.quebra();
        c.linhas << qMakePair(tr("Pesadas"), QStringLiteral("%1 / %2").arg(q.pesadas()).arg(q.total()))
                 << qMakePair(tr("Quebra % (média / desvio / fora da faixa)"),
                              QStringLiteral("%1 / %2 / %3")
                                  .arg(QuebraResfriamento::formatar(qb.media),
                                       QuebraResfriamento::formatar(qb.desvio))
                                  .arg(qb.foraDaFaixa));
    }
    // The chamber's page: no current half carcass on it.
    m_grafico->marcar(std::nullopt);
    c.histograma = m_grafico->imagem(QSize(720, 400));
    atualizarTemposQualidade();
    return RelatorioQualidadeCamara::exportarPdf(c, arquivo, erro);
}

void TF_DigitacaoPHDetalhe::exportarQualidadeClick()
{
    const QString arquivo =
        QFileDialog::getSaveFileName(this, tr("Exportar PDF"), QString(), tr("Arquivos PDF (*.pdf)"));
    if (arquivo.isEmpty())
        return;
    QString erro;
    if (!exportarQualidadePDF(arquivo, &erro))
        QMessageBox::critical(this, tr("Erro"), tr("Não foi possível gravar o PDF: %1").arg(erro),
                              QMessageBox::Ok);
}
