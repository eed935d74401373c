#pragma once

#include <vector>

#include "forms/C_PesquisaBase.h"

class QGroupBox;

namespace zunda {
class DataGridColumn;
}

// Title click of a grid over a query whose statement the caller wrote: orders the rows by the clicked
// column, ascending first and descending on the next click, keeping the statement's condition and its
// parameters. When the new statement fails, says "Erro no filtro!", puts the old statement back, reopens
// it and ends silently.
void OrdenarPorColuna(zunda::DataGrid* grid, zunda::DataGridColumn* column);

// The oldest lookup: the caller prepares Query (with a parameter WordSearch when it searches by word) and
// sets ResultField and WordSearch. The word goes into the parameter upper-cased with "%" by the mode.
// F_PesquisaGlobal is the process-wide instance.
class TF_PesquisaGlobal : public zunda::PesquisaBase
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    int ResultField = 1;                     // 1-based column of the result
    bool WordSearch = false;                 // shows the search panel
    std::vector<zunda::db::Variant> Results; // every column of the chosen row

    QGroupBox* GroupBox_Modo; // "Modo de Pesquisa:"
    QRadioButton* RadioConteudo;
    QRadioButton* RadioIniciado;
    QRadioButton* RadioFinalizado;

    // Shows Query's rows modally (opened with the word cleared and the current mode); returns column
    // ResultField of the chosen row, or Null when cancelled.
    zunda::db::Variant Open();
    // Column index (1-based) of the row chosen by the last Open; Null out of range.
    zunda::db::Variant GetResults(int index) const;

    void DBGrid1TitleClick(int column) override;

protected:
    void Localizar() override;
    bool confirmaLinhaUnica() const override { return false; }
    void montarColunas() override;
    void retranslateUi() override;
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;
