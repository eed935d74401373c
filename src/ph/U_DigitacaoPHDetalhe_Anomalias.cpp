// The disqualification group of the pH collection screen: anomalies added and removed for the focused
// half carcass or for every ticked row, the classification shown again after each change, and the rule
// of the "Conferir" column.
#include "ph/U_DigitacaoPHDetalhe.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QMessageBox>
#include <QRadioButton>

#include "db/Query.h"
#include "forms/ExceptionGuard.h"
#include "forms/U_PesquisaMultiplaSelecao.h"
#include "forms/controls/StatusLamp.h"
#include "ph/correcoes/AnomaliasCarcaca.h"
#include "ph/ItensHistoricoCamara.h"
#include "ph/Recusa.h"
#include "ph/correcoes/SqlCorrecoes.h"

using zunda::db::DataSetState;
using zunda::db::Query;
using zunda::db::Variant;

namespace {

// The progress bar under the screen while a run over the ticked rows lasts; the window is painted
// between rows, the operator's input waits for the end.
class Progresso
{
public:
    // Range and start value are set before the bar is shown, so it never appears with the figures
    // of an earlier run.
    Progresso(zunda::ProgressGauge* g, int maximo) : m_g(g)
    {
        m_g->setRange(0, maximo);
        m_g->setProgress(0);
        m_g->show();
    }
    // The destructor hides the bar, so an early exit by exception hides it too, before the
    // caller's handler opens its message box.
    ~Progresso() { m_g->hide(); }
    AnomaliasCarcaca::Progresso avanco()
    {
        // The callback captures the gauge pointer by value and not this object; it ignores its
        // second argument because the constructor already fixed the range.
        return [g = m_g](int feitos, int) {
            g->setProgress(feitos);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
    }

private:
    zunda::ProgressGauge* m_g;
};

} // namespace

// The parameter query is asked for its field only once it is open and has a row; closed or empty
// counts as "not per side", which gives "AB" for either side.
QString TF_DigitacaoPHDetalhe::codigoBandaAnomalia(int banda) const
{
    const bool porBanda =
        Q_ParametroGado->Active() && !Q_ParametroGado->IsEmpty() &&
        Q_ParametroGado->FieldByName(QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA")).AsInteger() != 0;
    return AnomaliasCarcaca::codigoBanda(porBanda, banda);
}

// Serves the single-row case: the number of the side is turned into its stored code, and the
// origin is "CAM" with RBCamara checked and "PH" otherwise.
void TF_DigitacaoPHDetalhe::inserirAnomalias(const QStringList& motivos, int banda, double idRegistroAbate,
                                             double idItem)
{
    AnomaliasCarcaca(*Q_HistoricoAnomalia)
        .inserir(motivos, codigoBandaAnomalia(banda), idRegistroAbate,
                 ui.RBCamara->isChecked() ? QStringLiteral("CAM") : QStringLiteral("PH"), idItem,
                 MainTable->FieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")).AsFloat());
}

// Adds the chosen reasons to the focused half carcass, or after a confirmation to the ticked rows.
// The item query must be open and have a row, otherwise the click does nothing.
void TF_DigitacaoPHDetalhe::btnAdicionaAnomaliaClick()
{
    Query& q = *Q_Historico_Abertura_Camara_Item;
    if (!q.Active() || q.IsEmpty())
        return;
    // A pending row edit is stored first, since the reload at the end reopens the item query.
    if (q.State() == DataSetState::Edit || q.State() == DataSetState::Insert)
        q.Post();
    // Animal and side are read before the dialog opens, so the list of reasons and the single-row
    // insert use the same half carcass.
    const double registro = q.FieldByName(QStringLiteral("ID_REGISTRO_ABATE")).AsFloat();
    const int banda = int(q.FieldByName(QStringLiteral("BANDA")).AsInteger());
    std::optional<QStringList> motivos;
    {
        // The inner block destroys the dialog before the confirmation and the inserts; only the
        // chosen reasons outlive it.
        TF_PesquisaMultiplaSelecao pesquisa;
        pesquisa.Panel2->hide();
        pesquisa.ToolButton2->setVisible(false);
        pesquisa.Parametros = {{QStringLiteral("id_registro_abate"), Variant::fromDouble(registro)},
                               {QStringLiteral("banda"), Variant(codigoBandaAnomalia(banda))}};
        motivos = pesquisa.Open(
            SqlCorrecoes::motivosDesclassificacao(ui.RBCamara->isChecked(), ui.RbPH->isChecked()).join(u'\n'),
            1, 2, 3);
    }
    // No result and an empty choice are treated alike: nothing is written and the grid is not
    // reloaded.
    if (!motivos || motivos->isEmpty())
        return;
    m_itens->guardarPosicao();
    try {
        if (AnomaliasCarcaca::variosSelecionados(q)) {
            if (QMessageBox::question(
                    this, tr("Confirmação"),
                    tr("Deseja inserir esta Anomalia para todos os resgistros selecionados ?"),
                    QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
                return;
            // Side 1 serves only as a probe: any answer other than "AB" means that the company
            // disqualifies per side.
            const bool porBanda = codigoBandaAnomalia(1) != QLatin1String("AB");
            // The maximum is the row count of the item query, not the number of ticked rows: with
            // 3 of 200 ticked it is still 200.
            Progresso progresso(ui.Gauge1, q.RecordCount());
            AnomaliasCarcaca(*Q_HistoricoAnomalia)
                .inserirNosSelecionados(
                    q, *motivos, porBanda,
                    ui.RBCamara->isChecked() ? QStringLiteral("CAM") : QStringLiteral("PH"),
                    MainTable->FieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")).AsFloat(),
                    progresso.avanco());
        } else {
            inserirAnomalias(*motivos, banda, registro,
                             q.FieldByName(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM")).AsFloat());
        }
    } catch (const Recusa& r) {
        // A refusal carries its own text for the operator, so it is shown without the "Erro"
        // prefix used for other failures.
        QMessageBox::warning(this, windowTitle(), r.texto(), QMessageBox::Ok);
        // The reload is repeated here because the silent abort leaves the method before reaching
        // the one at the end.
        reabrirNaPosicao();
        abrirAnomalias();
        zunda::abortSilently();
    } catch (const zunda::Abort&) {
        // An abort is passed on to the caller, so the general handler below does not show it as an
        // error.
        throw;
    } catch (const std::exception& e) {
        // After the message control goes on to the reload below, so the grid shows what the
        // database holds after the failure.
        QMessageBox::warning(this, windowTitle(), tr("Erro ") + QString::fromUtf8(e.what()), QMessageBox::Ok);
    }
    reabrirNaPosicao();
    abrirAnomalias();
}

// Removes the focused anomaly, or with several rows ticked its reason from those rows. The focused
// line of the anomaly query decides what is removed, so that query needs a row.
void TF_DigitacaoPHDetalhe::btnExcluiAnomaliaClick()
{
    Query& a = *Q_HistoricoAnomalia;
    Query& q = *Q_Historico_Abertura_Camara_Item;
    if (!a.Active() || a.IsEmpty() || !q.Active())
        return;
    m_itens->guardarPosicao();
    try {
        if (AnomaliasCarcaca::variosSelecionados(q)) {
            if (QMessageBox::question(
                    this, tr("Confirmação"),
                    tr("Deseja Excluir esta Anomalia para todos os resgistros selecionados ?"),
                    QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
                return;
            // The reason is copied out before the run, because the removal is given the same
            // anomaly query it is read from.
            const QString motivo = a.FieldByName(QStringLiteral("MOTIVO_DESCLASSIFICACAO")).AsString();
            const bool porBanda = codigoBandaAnomalia(1) != QLatin1String("AB");
            Progresso progresso(ui.Gauge1, q.RecordCount());
            AnomaliasCarcaca(a).excluirDosSelecionados(q, motivo, porBanda, progresso.avanco());
        } else {
            // A single removal goes by the anomaly's own id, animal and side code, all taken from
            // the anomaly query and not from the item row.
            AnomaliasCarcaca::excluir(a.FieldByName(QStringLiteral("ID_HISTORICO_ANOMALIA")).AsFloat(),
                                      a.FieldByName(QStringLiteral("ID_REGISTRO_ABATE")).AsFloat(),
                                      a.FieldByName(QStringLiteral("BANDA")).AsString());
        }
    } catch (const zunda::Abort&) {
        throw;
    } catch (const std::exception& e) {
        QMessageBox::warning(this, windowTitle(), tr("Erro: ") + QString::fromUtf8(e.what()),
                             QMessageBox::Ok);
    }
    // The classification the database computed again.
    reabrirNaPosicao();
    abrirAnomalias();
}

// The database is asked about the animal of the given row, which need not be the current record of
// the item query.
bool TF_DigitacaoPHDetalhe::permiteConferir(int linha)
{
    Query& q = *Q_Historico_Abertura_Camara_Item;
    const int col = q.fieldIndex(QStringLiteral("ID_REGISTRO_ABATE"));
    // A missing column or a row outside the query is refused without a message; with 5 records,
    // rows 0 to 4 pass.
    if (col < 0 || linha < 0 || linha >= q.RecordCount())
        return false;
    if (!AnomaliasCarcaca::quarteadaOuConferida(q.valueAt(linha, col).toDouble()))
        return true;
    QMessageBox::warning(this, windowTitle(),
                         tr("Operação não permitida! Carcaça já foi quarteada ou conferida a pesagem!"),
                         QMessageBox::Ok);
    // Cancelling drops the unposted edit, so the refused tick is not stored when the row is left.
    if (q.State() == DataSetState::Edit || q.State() == DataSetState::Insert)
        q.Cancel();
    return false;
}
