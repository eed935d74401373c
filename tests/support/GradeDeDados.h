#pragma once

// A data grid seen from outside, as a tester sees the loaded library's: a table view over a proxy whose
// source's header texts are the field names. Rows and columns are the view's unless said otherwise.
#include "MeiaCarcaca.h"

#include <QAbstractProxyModel>
#include <QModelIndex>
#include <QString>
#include <QTableView>
#include <QVariant>

struct Grade
{
    QTableView* view = nullptr;

    QAbstractProxyModel* proxy() const { return qobject_cast<QAbstractProxyModel*>(view->model()); }
    int linhas() const { return view->model()->rowCount(); }
    int atual() const { return view->currentIndex().row(); }

    // The source column of the field (any letter case), or -1.
    int colunaFonte(const QString& campo) const
    {
        QAbstractItemModel* fonte = proxy()->sourceModel();
        for (int c = 0; c < fonte->columnCount(); ++c)
            if (fonte->headerData(c, Qt::Horizontal).toString().compare(campo, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }
    // The view's column that shows the field, or -1.
    int coluna(const QString& campo) const
    {
        const int fonte = colunaFonte(campo);
        for (int c = 0; fonte >= 0 && c < view->model()->columnCount(); ++c)
            if (proxy()->mapToSource(view->model()->index(0, c)).column() == fonte)
                return c;
        return -1;
    }
    // The value the row holds in that source column.
    QVariant valorFonte(int linha, int colunaFonte) const
    {
        const QModelIndex f = proxy()->mapToSource(view->model()->index(linha, 0));
        return proxy()->sourceModel()->index(f.row(), colunaFonte).data(Qt::EditRole);
    }
    // The value the row holds for the field.
    QVariant valor(int linha, const QString& campo) const { return valorFonte(linha, colunaFonte(campo)); }
    // What the grid shows for the field on that row.
    QString mostrado(int linha, const QString& campo) const
    {
        const int c = coluna(campo);
        return c < 0 ? QStringLiteral("<no column %1>").arg(campo)
                     : view->model()->index(linha, c).data(Qt::DisplayRole).toString();
    }
    // The row of the half carcass, or -1.
    int linhaDe(const Meia& m) const
    {
        const int reg = colunaFonte(QStringLiteral("ID_REGISTRO_ABATE"));
        const int banda = colunaFonte(QStringLiteral("BANDA"));
        for (int r = 0; reg >= 0 && banda >= 0 && r < linhas(); ++r)
            if (valorFonte(r, reg).toLongLong() == m.id && valorFonte(r, banda).toInt() == m.banda)
                return r;
        return -1;
    }
};
