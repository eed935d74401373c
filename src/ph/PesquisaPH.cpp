/*
 * Runs a statement once, holds its rows in memory and lets the operator narrow them by typing. The
 * constructor fills two parallel stores, the text model behind the grid and the result values,
 * both indexed by statement row. Typing refilters the proxy, and choosing maps the selected proxy
 * row back to its statement row to fetch the value. A replacement function, when installed, is
 * called instead of the dialog.
 */
#include "ph/PesquisaPH.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "db/Query.h"
#include "forms/ExceptionGuard.h"

namespace PesquisaPH {

namespace {

Funcao& atual()
{
    // Built on first use, so definir also works during the static initialisation of another source
    // file.
    static Funcao f;
    return f;
}

// Rows whose search column contains every word typed.
class FiltroPalavras : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    QStringList palavras;
    int coluna = 0;

    void aplicar(const QString& texto)
    {
        // simplified() trims and collapses blanks, so "  a   b " gives the two words "a" and "b",
        // and blanks alone give none, which shows all rows.
        palavras = texto.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        if (palavras.isEmpty())
            return true;
        const QString texto = sourceModel()->index(row, coluna, parent).data().toString();
        for (const QString& p : palavras)
            if (!texto.contains(p, Qt::CaseInsensitive))
                return false;
        return true;
    }
};

} // namespace

Funcao definir(Funcao f)
{
    return std::exchange(atual(), std::move(f));
}

zunda::db::Variant pesquisar(QWidget* parent, const QStringList& sql, const Opcoes& opcoes)
{
    if (atual())
        return atual()(parent, sql, opcoes);
    TF_PesquisaPH dialogo(sql, opcoes, parent);
    if (dialogo.exec() != QDialog::Accepted)
        return zunda::db::Variant::null();
    return dialogo.resultado();
}

// Option columns count from 1 and are stored from 0: colunaResultado 3 becomes index 2, and 0 or
// less is held at 0. The result starts as Null and changes only in escolher.
TF_PesquisaPH::TF_PesquisaPH(const QStringList& sql, const Opcoes& opcoes, QWidget* parent)
    : QDialog(parent), m_coluna(std::max(0, opcoes.colunaResultado - 1)),
      m_resultado(zunda::db::Variant::null())
{
    setObjectName(QStringLiteral("F_PesquisaPH"));
    setWindowTitle(tr("Pesquisa"));
    resize(520, 420);
    auto* lay = new QVBoxLayout(this);
    edtPesquisa = new QLineEdit(this);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    grdPesquisa = new QTableView(this);
    grdPesquisa->setObjectName(QStringLiteral("grdPesquisa"));
    grdPesquisa->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdPesquisa->setSelectionMode(QAbstractItemView::SingleSelection);
    grdPesquisa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPesquisa->horizontalHeader()->setStretchLastSection(true);
    btnOk = new QPushButton(tr("&OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancela = new QPushButton(tr("&Cancelar"), this);
    btnCancela->setObjectName(QStringLiteral("btnCancela"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancela);
    lay->addWidget(edtPesquisa);
    lay->addWidget(grdPesquisa, 1);
    lay->addLayout(botoes);

    zunda::db::Query q(QStringLiteral("Data_Base"));
    for (const QString& l : sql)
        q.SQL().Add(l);
    q.Open();
    m_modelo = new QStandardItemModel(q.RecordCount(), q.FieldCount(), this);
    for (int c = 0; c < q.FieldCount(); ++c)
        m_modelo->setHeaderData(c, Qt::Horizontal, q.Fields(c).FieldName());
    for (int r = 0; r < q.RecordCount(); ++r) {
        for (int c = 0; c < q.FieldCount(); ++c)
            m_modelo->setItem(r, c, new QStandardItem(q.valueAt(r, c).toString()));
        // One push per row keeps m_valores in step with the model, which holds only text. A result
        // column beyond the statement's last gives Null.
        m_valores.push_back(m_coluna < q.FieldCount() ? q.valueAt(r, m_coluna) : zunda::db::Variant::null());
    }
    auto* filtro = new FiltroPalavras(this);
    filtro->coluna = std::max(0, opcoes.colunaPesquisa - 1);
    filtro->setSourceModel(m_modelo);
    m_filtro = filtro;
    grdPesquisa->setModel(m_filtro);
    // With the first row current, Enter in the search box can choose it without a visit to the
    // grid.
    if (m_filtro->rowCount() > 0)
        grdPesquisa->setCurrentIndex(m_filtro->index(0, 0));

    connect(edtPesquisa, &QLineEdit::textChanged, this, [this] { filtrar(); });
    connect(btnOk, &QPushButton::clicked, this, zunda::guarded(this, [this] { escolher(); }));
    connect(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(grdPesquisa, &QTableView::doubleClicked, this, zunda::guarded(this, [this] { escolher(); }));
    connect(edtPesquisa, &QLineEdit::returnPressed, this, zunda::guarded(this, [this] { escolher(); }));
    edtPesquisa->setFocus();
}

int TF_PesquisaPH::linhasVisiveis() const
{
    return m_filtro->rowCount();
}

void TF_PesquisaPH::filtrar()
{
    static_cast<FiltroPalavras*>(m_filtro)->aplicar(edtPesquisa->text());
    if (m_filtro->rowCount() > 0)
        grdPesquisa->setCurrentIndex(m_filtro->index(0, 0));
}

void TF_PesquisaPH::escolher()
{
    const QModelIndex i = grdPesquisa->currentIndex();
    // Nothing is current when no row is left to choose; the dialog then stays open.
    if (!i.isValid())
        return;
    // The grid's index belongs to the proxy: its row 0 may be statement row 7 after filtering, and
    // m_valores goes by statement row.
    m_resultado = m_valores.at(size_t(m_filtro->mapToSource(i).row()));
    accept();
}

} // namespace PesquisaPH
