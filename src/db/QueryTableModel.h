#pragma once

#include <QAbstractTableModel>
#include <QPointer>

namespace zunda::db {

class Query;

// A query as a table for item views: one row per record, one column per field. The display role shows
// a field through its display format, the edit role gives the value; setData edits the record through
// Edit and Post of the query (so its post handlers and cached updates apply). Follows the query: a
// changed record repaints its row, a reopen resets the model.
class QueryTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit QueryTableModel(Query* query, QObject* parent = nullptr);

    Query* query() const { return m_query; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Columns (by field name) that views may not edit.
    void setReadOnlyFields(const QStringList& names);

private:
    QPointer<Query> m_query;
    QStringList m_readOnly;
    int m_rows = 0;
    int m_cols = 0;
};

} // namespace zunda::db
