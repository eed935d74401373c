/*
 * Shows the running quality figures of the open chamber, its histogram and the times elapsed, and
 * writes them to a PDF. abrir ties the panel to a chamber and measures the server's clock;
 * atualizar has QualidadeCamara recount and, when something changed, asks for a drawing, which a
 * short timer carries out in mostrarFiguras. That ends in atualizarTempos, which draws the chart
 * and the times and also runs each minute while the panel is shown. Counting goes on while the
 * panel is hidden, painting does not. exportarPDF reads the chamber's record, so abrir must have
 * run before it.
 */
#include "ph/qualidade/PainelQualidade.h"

#include <QChartView>
#include <QDateTime>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "db/FormatFloat.h"
#include "db/Query.h"
#include "forms/ExceptionGuard.h"
#include "ph/pesagem/ResumoQuebra.h"
#include "ph/qualidade/GraficoQualidade.h"
#include "ph/qualidade/QualidadeCamara.h"
#include "ph/qualidade/RelatorioQualidadeCamara.h"

using zunda::guarded;
using zunda::db::Field;
using zunda::db::Query;
using zunda::db::Variant;

namespace {

// Word wrap keeps long texts within the panel's 360 pixels, at the price that a new text can
// change the label's height and with it the layout.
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

// A missing value is shown as a dash, so that it cannot be taken for a pH of 0.00.
QString numero(std::optional<double> v)
{
    return v ? zunda::db::formatFloat(QStringLiteral("0.00"), *v) : QStringLiteral("-");
}

// The local time as a number of days, the unit of the server's answer in abrir, so that the two
// can be subtracted; 0.5 is twelve hours.
double agoraLocal()
{
    return Variant::fromDateTime(QDateTime::currentDateTime()).toDateTime();
}

} // namespace

// The item query and the shrink summary in fontes must be set and must outlive the panel: they are
// used through their pointers without a check.
PainelQualidade::PainelQualidade(const Fontes& fontes, QWidget* parent) : QFrame(parent), m_fontes(fontes)
{
    setObjectName(QStringLiteral("pnlQualidadeCamara"));
    m_qualidade = new QualidadeCamara(this);
    m_qualidade->acompanhar(m_fontes.itens);

    setFrameShape(QFrame::StyledPanel);
    setMinimumWidth(300);
    setMaximumWidth(360);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(6, 4, 6, 4);
    l->setSpacing(2);
    m_ui.titulo = rotuloPainel(QStringLiteral("lblTituloQualidade"), this, 11, true);
    l->addWidget(m_ui.titulo);
    m_ui.lidas = rotuloPainel(QStringLiteral("lblLidas"), this, 14, true);
    m_ui.pesadas = rotuloPainel(QStringLiteral("lblPesadas"), this, 11);
    m_ui.mediaPH = rotuloPainel(QStringLiteral("lblMediaPH"), this, 14, true);
    m_ui.foraLimite = rotuloPainel(QStringLiteral("lblForaLimite"), this, 12, true);
    m_ui.foraLimite->setStyleSheet(QStringLiteral("QLabel { color: #b00000; }"));
    m_ui.classesPH = rotuloPainel(QStringLiteral("lblClassesPH"), this, 11, true);
    m_ui.limitesPH = rotuloPainel(QStringLiteral("lblLimitesPH"), this, 9);
    for (QLabel* w :
         {m_ui.lidas, m_ui.pesadas, m_ui.mediaPH, m_ui.foraLimite, m_ui.classesPH, m_ui.limitesPH})
        l->addWidget(w);
    m_ui.histograma = new QChartView(this);
    m_ui.histograma->setObjectName(QStringLiteral("chtHistogramaPH"));
    m_ui.histograma->setMinimumHeight(180);
    l->addWidget(m_ui.histograma, 1);
    m_grafico = new GraficoQualidade(m_ui.histograma, this);
    m_ui.primeiraLeitura = rotuloPainel(QStringLiteral("lblPrimeiraLeitura"), this, 9);
    m_ui.desdeAbate = rotuloPainel(QStringLiteral("lblDesdeAbate"), this, 9);
    m_ui.quebra = rotuloPainel(QStringLiteral("lblQuebraQualidade"), this, 9);
    m_ui.avisoLeitura = rotuloPainel(QStringLiteral("lblAvisoLeitura"), this, 9, true);
    m_ui.avisoLeitura->setStyleSheet(QStringLiteral("QLabel { color: #b00000; }"));
    for (QLabel* w : {m_ui.primeiraLeitura, m_ui.desdeAbate, m_ui.quebra, m_ui.avisoLeitura})
        l->addWidget(w);
    m_ui.quebra->hide();
    m_ui.exportar = new QPushButton(this);
    m_ui.exportar->setObjectName(QStringLiteral("btnExportarQualidade"));
    l->addWidget(m_ui.exportar);
    connect(m_ui.exportar, &QPushButton::clicked, this, guarded(this, [this] { exportarClick(); }));

    // One shot per request: changes that arrive within the 50 ms share a single drawing.
    m_pintar = new QTimer(this);
    m_pintar->setSingleShot(true);
    m_pintar->setInterval(50);
    connect(m_pintar, &QTimer::timeout, this, [this] { mostrarFiguras(); });
    // The elapsed times grow even when nothing is read, so they need a tick of their own. The
    // timer is only prepared here; mostrar starts and stops it.
    m_relogio = new QTimer(this);
    m_relogio->setInterval(60 * 1000);
    connect(m_relogio, &QTimer::timeout, this, [this] { atualizarTempos(); });
    // The current half carcass: its value on the histogram, its time since slaughter.
    // (Drawn just after, like the figures: the item rules move the query to and fro while they store.)
    connect(m_fontes.itens, &Query::currentChanged, this, [this] { redesenhar(); });
}

PainelQualidade::~PainelQualidade() = default;

// The other labels mix translated words with figures, so they are built again from the counts
// instead of being translated in place. With the item query closed there is nothing to build them
// from.
void PainelQualidade::retraduzir()
{
    m_ui.titulo->setText(tr("Qualidade da Câmara"));
    m_ui.exportar->setText(tr("Exportar PDF"));
    if (m_fontes.itens->Active()) {
        atualizar();
        mostrarFiguras();
    }
}

// The local clock corrected by the offset that abrir measured, so a workstation with a wrong clock
// still shows right durations against times stored on the server's clock.
double PainelQualidade::agora() const
{
    return agoraLocal() + m_desvioRelogio;
}

// Keeps a pointer to the caller's query, which must stay alive as long as the panel uses it: later
// calls read the first reading's time and the PDF's heading from its current record.
void PainelQualidade::abrir(Query& historico)
{
    m_historico = &historico;
    {
        // The server's clock to the microsecond against the local one at the middle of the round trip:
        // elapsed times are then shown on the server's clock without asking it again.
        Query relogio(QStringLiteral("Data_Base"));
        // clock_timestamp() gives the actual moment, where now() would give the start of the
        // transaction. The cast yields wall time in the session's time zone, so a zone difference
        // goes into the offset as well. Dividing by 86400 turns seconds into days.
        relogio.SQL().Add(
            QStringLiteral("SELECT /*PRG# 8011*/ extract(epoch FROM clock_timestamp()::timestamp"
                           " - timestamp '1899-12-30') / 86400.0 dias"));
        const double antes = agoraLocal();
        relogio.Open();
        const double depois = agoraLocal();
        // The server's stamp falls somewhere between the two local ones, so taking their middle is
        // wrong by at most half the round trip. With local times of 100.0 s and 100.2 s and a
        // server time of 105.1 s, the offset is 5.0 s, held in days.
        m_desvioRelogio = relogio.Fields(0).AsFloat() - (antes + depois) / 2;
    }
    const double id = historico.FieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")).AsFloat();
    m_qualidade->setIdHistorico(id);
    m_qualidade->setLimites(QualidadeCamara::limitesDoHistorico(id));
    m_qualidade->setFaixaQuebra(m_fontes.quebra->faixa());
    // A warning about an early reading in the previous chamber must not stay on this one.
    m_ui.avisoLeitura->clear();
}

// The panel is made visible first, because atualizarTempos returns early while it is hidden and
// the chart would stay as it was. The figures are drawn at once and not through the timer, so old
// ones do not linger.
void PainelQualidade::mostrar(bool mostrar)
{
    setVisible(mostrar);
    if (mostrar) {
        m_relogio->start();
        atualizar();
        mostrarFiguras();
    } else {
        m_relogio->stop();
    }
}

// Hours between the slaughter of the current half carcass and now. There is no value when the
// query is closed or empty, lacks the column or holds a null time; callers then show no time and
// give no early warning.
std::optional<double> PainelQualidade::horasDesdeAbate() const
{
    const Query& q = *m_fontes.itens;
    if (!q.Active() || q.IsEmpty())
        return std::nullopt;
    const int c = q.fieldIndex(QStringLiteral("DATA_HORA_ABATE"));
    if (c < 0)
        return std::nullopt;
    // RecNo counts from 1 and valueAt from 0, hence the - 1. The difference of two day numbers
    // times 24 gives hours: 0.75 days is 18 hours.
    const Variant abate = q.valueAt(q.RecNo() - 1, c);
    if (abate.isNull())
        return std::nullopt;
    return (agora() - abate.toDateTime()) * 24.0;
}

// Recounts and tells whether a figure changed. Pass leituraGravada only while the item query
// stands on the half carcass just read, since the early reading check takes the pH and the
// slaughter time from the current row.
bool PainelQualidade::atualizar(bool leituraGravada)
{
    // The shrink outliers are counted against the band the summary tells.
    m_qualidade->setFaixaQuebra(m_fontes.quebra->faixa());
    const bool mudou = m_qualidade->atualizar();
    if (mudou)
        emit figurasMudaram();
    if (leituraGravada) {
        const Query& itens = *m_fontes.itens;
        const Variant ph = itens.valueAt(itens.RecNo() - 1, itens.fieldIndex(QStringLiteral("VALOR_PH")));
        const std::optional<double> horas = horasDesdeAbate();
        // Needs both a pH and a slaughter time. Otherwise, or when the reading is not early, the
        // label is emptied, so a warning speaks for the last reading only.
        if (!ph.isNull() && horas && m_qualidade->leituraCedo(*horas)) {
            const QString aviso = m_qualidade->avisoLeituraCedo(*horas);
            emit leituraCedo(aviso);
            mostrarTexto(m_ui.avisoLeitura, aviso);
        } else {
            mostrarTexto(m_ui.avisoLeitura, QString());
        }
    }
    // Only what changed reaches the panel (a tick loop posts thousands of rows that change nothing), and
    // it is drawn just after the reading path, at most every 50 ms: the figures above are already
    // current, the painting never holds the next bar code.
    if (mudou || leituraGravada)
        redesenhar();
    return mudou;
}

// A timer already running is not restarted: otherwise a steady stream of readings, each within 50
// ms of the last, would put the drawing off without end. Nothing is lost while hidden, as mostrar
// draws afresh.
void PainelQualidade::redesenhar()
{
    if (!isHidden() && !m_pintar->isActive())
        m_pintar->start();
}

void PainelQualidade::mostrarFiguras()
{
    const QualidadeCamara& q = *m_qualidade;
    mostrarTexto(m_ui.lidas, tr("Lidas: %1 / %2").arg(q.lidas()).arg(q.total()));
    // Every half carcass read: the chamber is complete.
    const bool completa = q.total() > 0 && q.lidas() == q.total();
    // Setting a style sheet makes the label work out its style again, so the last state is kept as
    // a property and the style changes only with it. An unset property reads as false, which
    // matches the plain style at the start. With 120 of 120 read the label turns green; with 0 of
    // 0 it does not.
    if (m_ui.lidas->property("completa").toBool() != completa) {
        m_ui.lidas->setProperty("completa", completa);
        m_ui.lidas->setStyleSheet(completa ? QStringLiteral("QLabel { color: #007000; }") : QString());
    }
    const bool pesando = m_fontes.pesando();
    m_ui.pesadas->setVisible(pesando);
    if (pesando)
        mostrarTexto(m_ui.pesadas, tr("Pesadas: %1 / %2").arg(q.pesadas()).arg(q.total()));
    mostrarTexto(m_ui.mediaPH, tr("Média pH: %1").arg(numero(q.mediaPH())));
    mostrarTexto(m_ui.foraLimite, tr("Fora do limite: %1").arg(q.foraDoLimite()));
    mostrarTexto(m_ui.classesPH, QStringLiteral("EX %1   NR %2   NE %3")
                                     .arg(q.porClasse(QStringLiteral("EX")))
                                     .arg(q.porClasse(QStringLiteral("NR")))
                                     .arg(q.porClasse(QStringLiteral("NE"))));
    QString limites = tr("Limites (linhas vermelhas): %1 a %2%3")
                          .arg(numero(q.limites().phMinimo), numero(q.limites().limiteSuperior()),
                               q.limites().maturado ? tr(" (maturada)") : tr(" (não maturada)"));
    // Destinations with a limit of their own: their half carcasses are classified against it.
    if (const QString destinos = limitesDestino(q); !destinos.isEmpty())
        limites += u'\n' + tr("Limite do destino (linha tracejada): %1").arg(destinos);
    mostrarTexto(m_ui.limitesPH, limites);
    m_ui.quebra->setVisible(pesando);
    if (pesando)
        mostrarTexto(m_ui.quebra, m_fontes.quebra->textoPainel());
    atualizarTempos();
}

// Draws the chart as well as the times. mesmoEscondido is for the PDF, which takes its picture
// from the chart even when the panel is not shown.
void PainelQualidade::atualizarTempos(bool mesmoEscondido)
{
    if (isHidden() && !mesmoEscondido)
        return;
    const Query& itens = *m_fontes.itens;
    // Stays without a value when there is no current row or its pH is null; the chart then clears
    // the green line.
    std::optional<double> atual;
    if (itens.Active() && !itens.IsEmpty()) {
        const Variant v = itens.valueAt(itens.RecNo() - 1, itens.fieldIndex(QStringLiteral("VALOR_PH")));
        if (!v.isNull())
            atual = v.toDouble();
    }
    m_grafico->mostrar(*m_qualidade, atual);
    const double agora = this->agora();
    // Before abrir there is no chamber record, and the record may lack the field or hold a null;
    // each case reads as no reading yet.
    const Field* inicio =
        m_historico ? m_historico->FindField(QStringLiteral("DATA_INICIO_COLETA")) : nullptr;
    mostrarTexto(m_ui.primeiraLeitura,
                 inicio && !inicio->IsNull()
                     ? tr("Desde a primeira leitura: %1")
                           .arg(QualidadeCamara::duracao((agora - inicio->AsDateTime()) * 24.0))
                     : tr("Nenhuma leitura ainda"));
    const std::optional<double> horas = horasDesdeAbate();
    mostrarTexto(m_ui.desdeAbate,
                 horas ? tr("Abate desta meia carcaça: há %1").arg(QualidadeCamara::duracao(*horas))
                       : QString());
}

// Works with the panel hidden too. The figures are refreshed first because the page takes the
// class counts from the label's text and the histogram from the chart; the forced call covers the
// hidden case, where mostrarFiguras leaves the chart alone.
bool PainelQualidade::exportarPDF(const QString& arquivo, QString* erro)
{
    atualizar();
    mostrarFiguras();
    atualizarTempos(true);
    const QualidadeCamara& q = *m_qualidade;
    Query& mestre = *m_historico;
    const Field* inicio = mestre.FindField(QStringLiteral("DATA_INICIO_COLETA"));
    const QString primeiraLeitura = inicio && !inicio->IsNull()
                                        ? QualidadeCamara::duracao((agora() - inicio->AsDateTime()) * 24.0)
                                        : QStringLiteral("-");
    RelatorioQualidadeCamara::Conteudo c;
    c.titulo = tr("Qualidade da Câmara");
    c.subtitulo = QStringLiteral("%1 - %2 - %3")
                      .arg(mestre.FieldByName(QStringLiteral("DESCRICAO_LINHA")).AsString(),
                           mestre.FieldByName(QStringLiteral("DESCRICAO_CAMARA")).AsString(),
                           mestre.FieldByName(QStringLiteral("DATA_ABATE"))
                               .Value()
                               .toQDateTime()
                               .toString(QStringLiteral("dd/MM/yyyy")));
    const QualidadeCamara::Limites& lim = q.limites();
    c.linhas << qMakePair(tr("Meias carcaças lidas"), QStringLiteral("%1 / %2").arg(q.lidas()).arg(q.total()))
             << qMakePair(tr("Média pH"), numero(q.mediaPH()))
             << qMakePair(tr("Fora do limite"), QString::number(q.foraDoLimite()))
             << qMakePair(tr("Limites pH"),
                          QStringLiteral("%1 - %2%3")
                              .arg(numero(lim.phMinimo), numero(lim.limiteSuperior()),
                                   lim.maturado ? tr(" (maturada)") : tr(" (não maturada)")))
             << qMakePair(tr("Classificação"), m_ui.classesPH->text())
             << qMakePair(tr("Desde a primeira leitura"), primeiraLeitura);
    // Position 4 is just after the limits row and before the classification, so the destinations'
    // limits stand next to the chamber's. It depends on the order of the rows above.
    if (const QString destinos = limitesDestino(q); !destinos.isEmpty())
        c.linhas.insert(4, qMakePair(tr("Limite do destino"), destinos));
    if (m_fontes.pesando()) {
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
    // A fixed size, so the page looks the same whatever the width of the panel.
    c.histograma = m_grafico->imagem(QSize(720, 400));
    // Puts the current half carcass's mark back after the picture. On a hidden panel this does
    // nothing, and the mark returns when the panel is next shown.
    atualizarTempos();
    return RelatorioQualidadeCamara::exportarPdf(c, arquivo, erro);
}

void PainelQualidade::exportarClick()
{
    const QString arquivo =
        QFileDialog::getSaveFileName(this, tr("Exportar PDF"), QString(), tr("Arquivos PDF (*.pdf)"));
    // An empty name means the user cancelled the file dialog, which is not an error.
    if (arquivo.isEmpty())
        return;
    QString erro;
    if (!exportarPDF(arquivo, &erro))
        QMessageBox::critical(this, tr("Erro"), tr("Não foi possível gravar o PDF: %1").arg(erro),
                              QMessageBox::Ok);
}
