/*
 * Shows the records of a Query as a table for Qt views and writes edited cells back through the
 * same Query. Reads go by row and column and leave the current record where it is, while an edit
 * first makes its row current, then runs Edit, SetValue and Post. The Query's signals drive the
 * refresh: recordsReset resets the model and recordChanged repaints one row. Row and column counts
 * are kept here, so views see the sizes last announced to them.
 */
#include "db/QueryTableModel.h"

#include "db/ShortDateFormat.h"

#include "db/FormatFloat.h"
#include "db/Query.h"

namespace zunda::db {

QueryTableModel::QueryTableModel(Query* query, QObject* parent) : QAbstractTableModel(parent), m_query(query)
{
    if (m_query && m_query->Active()) {
        m_rows = m_query->RecordCount();
        m_cols = m_query->FieldCount();
    }
    // The counts change only between begin and end of the reset, as Qt requires; a closed query
    // gives 0 by 0.
    connect(m_query, &Query::recordsReset, this, [this] {
        beginResetModel();
        m_rows = m_query && m_query->Active() ? m_query->RecordCount() : 0;
        m_cols = m_query && m_query->Active() ? m_query->FieldCount() : 0;
        endResetModel();
    });
    connect(m_query, &Query::recordChanged, this, [this](int rec) {
        // With no columns, m_cols - 1 would be -1 and the index invalid.
        if (rec >= 0 && rec < m_rows && m_cols > 0)
            emit dataChanged(index(rec, 0), index(rec, m_cols - 1));
    });
}

int QueryTableModel::rowCount(const QModelIndex& parent) const
{
    // A table has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : m_rows;
}

int QueryTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const
{
    if (!m_query || !index.isValid() || index.row() >= m_rows || index.column() >= m_cols)
        return {};
    const Field& f = m_query->Fields(index.column());
    const Variant v = m_query->valueAt(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole: {
        if (v.isNull())
            return QString();
        // The field's own format wins over the defaults below; nulls have already left as empty
        // text.
        if (!f.DisplayFormat().isEmpty() && v.isNumeric())
            return formatFloat(f.DisplayFormat(), v.toDouble());
        if (!f.DisplayFormat().isEmpty() && v.isDate())
            return formatDateTime(f.DisplayFormat(), v.toDateTime());
        if (f.DataType() == FieldType::Date)
            return doubleToDateTime(v.toDateTime()).date().toString(zunda::shortDateFormatQt());
        return v.toString();
    }
    case Qt::EditRole:
        return v.toQVariant();
    case Qt::TextAlignmentRole:
        if (v.isNumeric())
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    default:
        return {};
    }
}

bool QueryTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_query || role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    Query& q = *m_query;
    // Edit works on the current record, so the row must be current first. RecNo counts from 1: row
    // 0 is record 1.
    if (q.RecNo() != index.row() + 1)
        q.SetRecNo(index.row() + 1);
    q.Edit();
    try {
        q.Fields(index.column()).SetValue(Variant::fromQVariant(value));
        q.Post();
    } catch (...) {
        // The record stays in edit state with the value typed, as a grid editor leaves it.
        throw;
    }
    return true;
}

Qt::ItemFlags QueryTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Read-only fields are matched by name, ignoring case, so setData refuses them too.
    if (m_query && index.column() < m_cols &&
        !m_readOnly.contains(m_query->Fields(index.column()).FieldName(), Qt::CaseInsensitive))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (!m_query || section < 0 || section >= m_cols)
        return {};
    return m_query->Fields(section).DisplayLabel();
}

void QueryTableModel::setReadOnlyFields(const QStringList& names)
{
    m_readOnly = names;
}

} // namespace zunda::db
