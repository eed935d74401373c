#pragma once

#include "db/Query.h"
#include "db/Variant.h"
#include "forms/C_EntryGrid5.h"

class QCloseEvent;
class QDateEdit;
class QFrame;
class QLabel;
class QToolButton;
class HistoricoCamaraMestre;
class TF_DetailGrid5;

namespace zunda {
class DBLookupComboBox;
class DataGrid;
class DataGridColumn;
} // namespace zunda

// The chamber history list ("Digitação de PH"): for one production line and slaughter date, the chamber
// histories the server generates, from which the operator fills the pH sheet of a chamber, releases a
// chamber and marks histories for printing their sheets.
class TF_DigitacaoPH : public TF_EntryGrid5
{
    Q_OBJECT
public:
    explicit TF_DigitacaoPH(QWidget* parent = nullptr);
    ~TF_DigitacaoPH() override;

    // 0 = collection sheet, 1 = filled sheet; set by the print actions, read by the print dialog and the
    // report queries.
    int preenchido = 0;
    // The unaltered statement of Q_RelatorioItem, taken at show; every print starts again from it.
    QString bkpSQL;
    // Company code of the chosen production line (read by the pH collection screen).
    zunda::db::Variant empresaLinha;

    // Filter panel.
    QFrame* Panel1;
    QLabel* Label1;
    zunda::DBLookupComboBox* DBLookupComboBox1;
    QLabel* Label2;
    QDateEdit* cxDateEdit1;

    // The grid: the visible banded view, and the second view of the same rows that the selection and
    // print actions walk.
    QWidget* cxGrid1;
    zunda::DataGrid* cxGrid1DBBandedTableView1;
    zunda::DataGrid* cxGrid1DBBandedTableView2;
    zunda::DataGridColumn* cxGrid1DBBandedTableView1LIBERADA;

    // Bottom panel.
    QFrame* Panel2;
    QToolButton* b_SelecionarTodos;
    QToolButton* b_DesmarcarTodos;
    QToolButton* b_InverterSelecao;

    zunda::db::Query* Q_LinhaProducao;
    zunda::db::Query* Q_ValidaRegistroExpedidos;
    zunda::db::Query* Q_ValidaRegistrosLiberados;
    // Report queries (the print dialog runs them).
    zunda::db::Query* Q_Relatorio;
    zunda::db::Query* Q_RelatorioItem;

    void FormShow() override;
    void B_LocalizaClick() override;
    void B_AlteraClick() override;
    void B_PrintClick(QObject* sender);
    void DBLookupComboBox1CloseUp();
    void cxDateEdit1PropertiesChange();
    void cxDateEdit1Exit();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void cxGrid1DBBandedTableView1IMPRIMIRPropertiesEditValueChanged();
    // The master's post rules (run by every post of MainTable).
    void MainTableBeforePost();
    void MainTableAfterPost() override;
    // Returns false when the form has to stay open.
    bool FormClose();

    // The chosen production line (0 when there is none) and slaughter date (days since 1899-12-30).
    double linhaEscolhida() const;
    double dataEscolhida() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void retranslateUi() override;

private:
    void marcarTodos(int valor);
    // Makes the history of that id the current row of MainTable; false when it is not listed.
    bool localizaHistorico(const zunda::db::Variant& id);
    zunda::db::Variant idDaLinha(int row) const;
    // Reads the chamber's figures of that history again into its row (after the collection screen).
    void atualizarFiguras(double idHistorico);
    void syncCurrentRow(int row);

    HistoricoCamaraMestre* m_mestre; // the rules of MainTable's posts; the destructor deletes it first
    bool m_localizando = false;
    bool m_mudandoData = false;
};

namespace zunda {

// How the list opens the pH collection screen (TF_DigitacaoPHDetalhe): criarDigitacaoPHDetalhe, which
// creates the screen owned by the list and keeps it in its global F_DigitacaoPHDetalhe, unless replaced.
// Without one, "Preencher Planilha" says that the screen is not part of this build.
using DigitacaoPHDetalheFactory = TF_DetailGrid5* (*)(TF_DigitacaoPH* owner);
// The collection screen on the list's current history (U_DigitacaoPHDetalhe), the factory unless replaced.
TF_DetailGrid5* criarDigitacaoPHDetalhe(TF_DigitacaoPH* owner);
DigitacaoPHDetalheFactory registerDigitacaoPHDetalheFactory(DigitacaoPHDetalheFactory factory);
DigitacaoPHDetalheFactory digitacaoPHDetalheFactory();

// How the list opens the sheet printing dialog (TF_DigitacaoPHPlanilhaPreenchida), registered by the
// dialog's unit the same way. Without one, the print actions stop after writing the marks and say so.
using PlanilhaPreenchidaFactory = QDialog* (*)(TF_DigitacaoPH* owner);
// The filled-sheet printing dialog (U_DigitacaoPHPlanilhaPreenchida), the factory unless replaced.
QDialog* criarPlanilhaPreenchida(TF_DigitacaoPH* owner);
PlanilhaPreenchidaFactory registerPlanilhaPreenchidaFactory(PlanilhaPreenchidaFactory factory);
PlanilhaPreenchidaFactory planilhaPreenchidaFactory();

} // namespace zunda
