#pragma once

#include <QFrame>

#include <functional>
#include <optional>

class GraficoQualidade;
class QChartView;
class QLabel;
class QPushButton;
class QTimer;
class QualidadeCamara;
class ResumoQuebra;

namespace zunda::db {
class Query;
} // namespace zunda::db

// The chamber at a glance beside the collection screen's item grid: progress, mean pH, how many are
// outside the limits, the pH distribution with the limits and the current half carcass, the classes, the
// times since the first reading and since slaughter, the shrink in weighing mode, and its one-page PDF.
// The figures follow the item query's rows (QualidadeCamara); what is painted waits until just after the
// reading path, and only while the panel is shown.
class PainelQualidade : public QFrame
{
    Q_OBJECT
public:
    // What the panel reads from the screen it lies in.
    struct Fontes
    {
        // The chamber's rows; their current row is the current half carcass.
        const zunda::db::Query* itens = nullptr;
        // Weighing mode: the weighed count and the shrink line are shown.
        std::function<bool()> pesando;
        // The shrink line's text and the company's band.
        const ResumoQuebra* quebra = nullptr;
    };

    PainelQualidade(const Fontes& fontes, QWidget* parent);
    ~PainelQualidade() override;

    // The chamber history whose panel this is (its master record: id, collection start, line, chamber and
    // slaughter day), read at the screen's show; the server's clock is read once here.
    void abrir(zunda::db::Query& historico);
    // Shown or hidden; while shown the elapsed times follow once a minute.
    void mostrar(bool mostrar);
    // The figures after rows changed (drawn just after); leituraGravada: a pH was just stored on the
    // current row (too early after slaughter: leituraCedo). True (and figurasMudaram) when a figure changed.
    bool atualizar(bool leituraGravada = false);
    // Drawn again just after (when shown): something it shows changed outside the rows.
    void redesenhar();
    void retraduzir();

    // The panel's figures and histogram as a one-page PDF; false (and why) when it could not be written.
    bool exportarPDF(const QString& arquivo, QString* erro = nullptr);
    // Hours since slaughter of the current half carcass on the server's clock; none when unknown.
    std::optional<double> horasDesdeAbate() const;

    QualidadeCamara* qualidade() const { return m_qualidade; }

signals:
    // The figures changed (whoever asked for them): what is read from them elsewhere follows.
    void figurasMudaram();
    // A pH was stored too early after slaughter for the ultimate pH: the message line tells it at once.
    void leituraCedo(const QString& aviso);

private:
    void mostrarFiguras();
    // The elapsed times and the histogram (also while the panel is hidden, for the PDF).
    void atualizarTempos(bool mesmoEscondido = false);
    void exportarClick();
    // Server clock now (days).
    double agora() const;

    struct Ui
    {
        QLabel* titulo;
        QLabel* lidas;
        QLabel* pesadas;
        QLabel* mediaPH;
        QLabel* foraLimite;
        QLabel* classesPH;
        QLabel* limitesPH;
        QChartView* histograma;
        QLabel* primeiraLeitura;
        QLabel* desdeAbate;
        QLabel* quebra;
        QLabel* avisoLeitura;
        QPushButton* exportar;
    };
    Ui m_ui{};
    Fontes m_fontes;
    zunda::db::Query* m_historico = nullptr;
    QualidadeCamara* m_qualidade = nullptr;
    GraficoQualidade* m_grafico = nullptr;
    QTimer* m_relogio = nullptr; // the elapsed times, once a minute
    QTimer* m_pintar = nullptr;  // the panel drawn just after a reading
    double m_desvioRelogio = 0;  // server clock - local clock (days), read at abrir()
};
