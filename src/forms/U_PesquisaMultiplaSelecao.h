#pragma once

#include <memory>
#include <optional>

#include "forms/C_PesquisaBase.h"

class QPushButton;

namespace zunda::db {
class UpdateSQL;
}

// The multiple-choice lookup, created by its caller for each use: the caller's statement with a check
// column SEL in front, at most nine data columns, the word search, and "Selecionar Todos",
// "Desmarcar Todos", "Inverter Seleção". The ticks live in the query's cache only.
class TF_PesquisaMultiplaSelecao : public zunda::PesquisaBase
{
    Q_OBJECT
public:
    explicit TF_PesquisaMultiplaSelecao(QWidget* parent = nullptr);
    ~TF_PesquisaMultiplaSelecao() override;

    QFrame* Panel2;       // the case-handling radio buttons
    QAction* ToolButton2; // separator of the tool bar
    QFrame* pnlSelecao;
    QPushButton* btnMarcarTodos;
    QPushButton* btnDesmarcarTodos;
    QPushButton* btnInverterTodos;

    // ResultField and DefaultField count the columns with SEL as column 0's neighbour: field index
    // ResultField of the query (SEL being index 0) is the caller's column ResultField. Returns the chosen
    // values as text, or nothing when cancelled. One row in the query returns its value even unticked.
    std::optional<QStringList> Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                    const QString& OrderField = {});

    void btnMarcarTodosClick();
    void btnDesmarcarTodosClick();
    void btnInverterTodosClick();

protected:
    void montarColunas() override;
    void retranslateUi() override;

private:
    std::unique_ptr<zunda::db::UpdateSQL> m_cache;
};
