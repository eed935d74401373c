// The collection screen's item grid: the grid and the item query kept on the same row, the cell focus
// that skips the columns the operator does not type in, the row ticks, and the inspector and chamber
// lookups of the master.
#include "ph/U_DigitacaoPHDetalhe.h"

#include <memory>

#include "db/Query.h"
#include "forms/C_PesquisaGlobal5.h"
#include "forms/ExceptionGuard.h"
#include "forms/controls/DBControls.h"
#include "forms/controls/DataGrid.h"
#include "forms/controls/DataSource.h"
#include "ph/ItensHistoricoCamara.h"
#include "ph/SqlDigitacaoPHDetalhe.h"

using zunda::runGuarded;
using zunda::db::Field;
using zunda::db::Query;
using zunda::db::Variant;

// ---- grid and query positions -----------------------------------------------------------------------

void TF_DigitacaoPHDetalhe::sincronizarGrade(int rec)
{
    if (m_itens->quieto() || m_sincronizando)
        return;
    zunda::DataGrid* g = ui.cxGrid1DBTableView1;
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
        m_leitura.carcacaIdentificada();
    if (q.RecNo() != row + 1)
        QMetaObject::invokeMethod(
            this, [this] { sincronizarGrade(Q_Historico_Abertura_Camara_Item->RecNo() - 1); },
            Qt::QueuedConnection);
}

void TF_DigitacaoPHDetalhe::permitirDigitacaoPH(bool permitir)
{
    m_leitura.permitirDigitacao(permitir);
    atualizarEdicaoPH();
}

// Columns the cell focus skips. They stay selectable for the view: the grid header asks, at every
// change of row, whether each column is wholly selected, and for a column without selectable cells
// that question walks all the rows (10,000 of them at every reading).
bool TF_DigitacaoPHDetalhe::colunaFocavel(int coluna) const
{
    const zunda::DataGridColumn* c = ui.cxGrid1DBTableView1->column(coluna);
    if (!c || !c->visible)
        return false;
    if (c == ui.cxGrid1DBTableView1LOTE_SEQ_BANDA || c == ui.cxGrid1DBTableView1NUMERO_DIA ||
        c == ui.cxGrid1DBTableView1STATUS)
        return false;
    return c != ui.cxGrid1DBTableView1VALOR_PH || m_leitura.digitacaoPermitida();
}

void TF_DigitacaoPHDetalhe::gradeMudouCelula(const QModelIndex& atual, const QModelIndex& anterior)
{
    if (m_pulandoColuna || !atual.isValid() || colunaFocavel(atual.column()))
        return;
    zunda::DataGrid* g = ui.cxGrid1DBTableView1;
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
    ui.cxGrid1DBTableView1VALOR_PH->readOnly = !m_leitura.digitacaoPermitida() || marcada;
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
    if (podeFocar(ui.DBEdit2))
        ui.DBEdit2->setFocus(Qt::OtherFocusReason);
    const Variant r = pesquisaGlobal(SqlDigitacaoPHDetalhe::pesquisaInspetor());
    if (r.isNull() || !MainTable)
        return;
    ui.dsHistorico->edit();
    MainTable->FieldByName(QStringLiteral("CODIGO_ENTIDADE")).SetValue(r);
    ui.DBEdit2->refreshFromField();
    if (ui.DBEdit2->OnExit)
        ui.DBEdit2->OnExit(ui.DBEdit2);
}

void TF_DigitacaoPHDetalhe::pesquisarCamara()
{
    if (podeFocar(ui.dbCamara))
        ui.dbCamara->setFocus(Qt::OtherFocusReason);
    const Variant r = pesquisaGlobal(SqlDigitacaoPHDetalhe::pesquisaCamara());
    if (r.isNull() || !MainTable)
        return;
    ui.dsHistorico->edit();
    MainTable->FieldByName(QStringLiteral("CODIGO_CAMARA")).SetValue(r);
    ui.dbCamara->refreshFromField();
    if (ui.dbCamara->OnExit)
        ui.dbCamara->OnExit(ui.dbCamara);
}
