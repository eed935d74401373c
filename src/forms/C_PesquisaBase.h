#pragma once

#include <QDialog>
#include <QList>
#include <QPair>

#include "db/Variant.h"
#include "forms/PesquisaSql.h"

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolBar;
class QVBoxLayout;

namespace zunda::db {
class Query;
class QueryTableModel;
} // namespace zunda::db

// Style of a lookup: the grid alone, or the grid under the word-search panel.
enum pgStyle { pgSingle, pgWordSearch };

namespace zunda {

class DataGrid;
class SpeedButton;

// The hourglass while a lookup reads, always restored.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// What the lookup dialogs share: the query on "Data_Base" shown in a read-only grid (double click and
// Enter choose, Esc cancels, a title click orders), the word-search panel (word, column, operator, case
// handling) and the tool bar strip with "&OK", "&Cancela", "&Localizar". The grid's current row is the
// query's current record.
class PesquisaBase : public QDialog
{
    Q_OBJECT
public:
    explicit PesquisaBase(const QString& objectName, QWidget* parent = nullptr);
    ~PesquisaBase() override;

    db::Query* Query;
    DataGrid* DBGrid1;
    QFrame* Panel_ToolBar;
    QFrame* Panel_TopToolBar;
    QToolBar* ToolBar1;
    QFrame* Bevel_Panel;
    SpeedButton* B_OK;
    SpeedButton* B_Cancela;
    SpeedButton* B_Localiza;
    SpeedButton* B_Tabela;
    QFrame* Panel_Pesquisa;
    QLineEdit* Word_Search;
    QComboBox* ComboBox1; // column to search
    QComboBox* ComboBox2; // operator
    QFrame* Panel_Caixa;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    QMenu* PopupMenu1; // grid
    QAction* Localizar1;
    QAction* OK1;
    QAction* Cancela1;
    QMenu* PopupMenu2; // word edit
    QAction* Localizar2;

    // Handlers.
    void B_OKClick();
    void B_CancelaClick();
    void B_LocalizaClick();
    virtual void DBGrid1TitleClick(int column);
    virtual void DBGrid1DblClick();
    void Word_SearchEnter(); // "Localizar" of the word edit: search, then the grid

    // The operator chosen in ComboBox2 and the case handling chosen by the radio buttons.
    pesquisa::Operador operador() const;
    pesquisa::Caixa caixa() const;
    // The field chosen in ComboBox1 (empty when none).
    QString campoPesquisa() const;

    // Value of a field (0-based) of the grid's current row; Null when there is none.
    db::Variant valorAtual(int fieldIndex) const;

protected:
    // Runs the word search of the panel (hourglass meanwhile).
    virtual void Localizar();
    // A search that finds exactly one row chooses it at once.
    virtual bool confirmaLinhaUnica() const { return true; }
    // Checks and preparation before a search; false ends the search.
    virtual bool antesDaPesquisa() { return true; }
    // Lines that follow the WHERE line of a search (an extra filter).
    virtual QStringList linhasExtras() { return {}; }
    // Binds the parameters of those lines.
    virtual void parametrosExtras() {}
    // Binds the grid's columns to the open query's fields.
    virtual void montarColunas();
    // The operators of ComboBox2, in the order shown.
    virtual QList<pesquisa::Operador> operadores() const;
    virtual void retranslateUi();

    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // Opens the query (hourglass meanwhile), binds the columns and makes the first row current.
    void abrirConsulta();
    // Fills ComboBox1 with the open query's field names and selects entry defaultField - 1.
    void preencherColunas(int defaultField);
    // Takes a field's entry out of ComboBox1.
    void removerColuna(const QString& fieldName);
    // Selects operator defaultOperator - 1.
    void selecionarOperador(int defaultOperator);
    // Shows or hides the search panel, the search button and the "&Localizar" entry.
    void mostrarPesquisa(bool on);
    void tornarPrimeiraLinhaAtual();
    int linhaAtual() const;
    // One grid column per field; ROWID hidden when asked.
    void colunasPorCampo(bool ocultaRowId);
    QVBoxLayout* layoutPrincipal() const { return m_layout; }
    db::QueryTableModel* modelo() const { return m_model; }
    QString operadorTexto(pesquisa::Operador op) const;

    // The ten-column grid of the multiple-choice lookups: column 0 the check column grdColunSelecionado
    // (bound to SEL, checked value 1), columns 1 to 9 for data.
    void criarColunasFixas();
    // Binds field i to grid column i + deslocamento; unused columns up to index 9 are hidden. A statement
    // with more fields than the grid has columns is an error.
    void vincularColunasFixas(int deslocamento);
    enum class Selecao { Todos, Nenhum, Inverter };
    // Sets SEL of every row (reopening a closed query) in the query's cache, back on the current row.
    void alterarSelecao(Selecao modo);
    // The values of field index of the rows whose SEL is 1, as text, in row order.
    QStringList valoresSelecionados(int fieldIndex) const;

    // On show: the word edit with its text selected (word search), else the grid.
    bool m_buscaPorPalavra = false;

private:
    db::QueryTableModel* m_model;
    QAction* m_acaoLocaliza; // B_Localiza's place in the tool bar (hides the button with it)
    QAction* m_acaoTabela;
    QVBoxLayout* m_layout;
    bool m_sincronizando = false;
};

} // namespace zunda
