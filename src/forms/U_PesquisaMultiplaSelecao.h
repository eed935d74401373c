#pragma once

#include <memory>
#include <optional>

#include "db/Variant.h"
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

    // ResultField is a field index of the wrapped statement, where SEL is index 0: 1 is the caller's first
    // column. DefaultField picks entry DefaultField - 1 of the column list before SEL leaves it.
    // Returns the chosen values as text, or nothing when cancelled; a query of one row returns that
    // row's value even unticked.
    std::optional<QStringList> Open(const QString& SQL, int ResultField, int DefaultField,
                                    int DefaultOperator, const QString& OrderField = {});

    // Values of the statement's :parameters, bound at every opening (the caller's values never become
    // part of the statement's text).
    QList<QPair<QString, zunda::db::Variant>> Parametros;

    void btnMarcarTodosClick();
    void btnDesmarcarTodosClick();
    void btnInverterTodosClick();

protected:
    void montarColunas() override;
    void retranslateUi() override;

private:
    std::unique_ptr<zunda::db::UpdateSQL> m_cache;
};
