#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>
#include <vector>

#include "db/Variant.h"

class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

// Lookup of the pH screens over a statement: its rows, narrowed by the words the operator types
// (every word contained in the search column, any letter case); the chosen row's result column is
// returned. The global lookup dialog takes this place once the library has it.
namespace PesquisaPH {

struct Opcoes
{
    int colunaResultado = 1; // 1-based column of the statement returned
    int colunaPesquisa = 2;  // 1-based column searched by default
    int operador = 3;        // 3: contains every word typed
};

// The screens call through this; tests and the library may put another lookup here.
using Funcao =
    std::function<zunda::db::Variant(QWidget* parent, const QStringList& sql, const Opcoes& opcoes)>;
Funcao definir(Funcao f); // an empty function restores the dialog below; returns the previous one

// Opens the lookup modally; Null when cancelled or nothing was chosen.
zunda::db::Variant pesquisar(QWidget* parent, const QStringList& sql, const Opcoes& opcoes);

class TF_PesquisaPH : public QDialog
{
    Q_OBJECT
public:
    TF_PesquisaPH(const QStringList& sql, const Opcoes& opcoes, QWidget* parent = nullptr);

    QLineEdit* edtPesquisa;
    QTableView* grdPesquisa;
    QPushButton* btnOk;
    QPushButton* btnCancela;

    zunda::db::Variant resultado() const { return m_resultado; }
    int linhasVisiveis() const;

private:
    void filtrar();
    void escolher();

    QStandardItemModel* m_modelo;
    QSortFilterProxyModel* m_filtro;
    std::vector<zunda::db::Variant> m_valores;
    int m_coluna;
    zunda::db::Variant m_resultado;
};

} // namespace PesquisaPH
