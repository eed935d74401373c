// The collection screen's readings waiting for the database, and its close: a reading is never left
// behind without the operator deciding about it.
#include "ph/U_DigitacaoPHDetalhe.h"

#include <QDateTimeEdit>
#include <QMessageBox>
#include <QTimer>

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "devices/CanalBalanca.h"
#include "devices/RotinasPortas.h"
#include "forms/ExceptionGuard.h"
#include "forms/U_MensagemPadrao.h"
#include "forms/controls/DBControls.h"
#include "ph/ItensHistoricoCamara.h"
#include "ph/Recusa.h"

using zunda::runGuarded;
using zunda::db::DataSetState;
using zunda::db::Query;

bool TF_DigitacaoPHDetalhe::FormClose()
{
    DesconectarPorta(leitorCodigo->porta());
    DesconectarPorta(leitorPH->porta());
    // The scale is closed too (nothing it sends is handled while the screen closes); its channel stays
    // for the case the screen stays open.
    const bool balancaAberta = canalBalanca != nullptr;
    if (canalBalanca) {
        m_filaPesagem.clear();
        m_esperaPesagem->stop();
        canalBalanca->fechar();
        perdaBalanca({});
    }
    // Whatever keeps the screen open (a question answered "stay", a save that failed), its readers and
    // its scale go on reading.
    auto ficar = [this, balancaAberta] {
        if (parametroPeriferico.TerminalSemPortaSerial == 0) {
            if (parametroPeriferico.TipoLeitor == QLatin1String("S"))
                ativarLeitorCodigoBarras();
            if (parametroPeriferico.TerminalPossuiLeitorPH == 1)
                ativarLeitorPH();
        }
        if (balancaAberta && canalBalanca)
            canalBalanca->abrir();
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
        if (ui.cxDBDateEdit2->isEnabled()) {
            // Taking the focus makes the control left write its pending edit. The date edit then lets the
            // focus go again: it would write its own unchanged value and every close would ask to save.
            ui.cxDBDateEdit2->setFocus(Qt::OtherFocusReason);
            ui.cxDBDateEdit2->editor()->clearFocus();
        }
        if (comRecusaFechando()) {
            fecharBalanca();
            return true;
        }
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
