/*
 * Forwards three signals of the attached query as one dataChanged, so a control keeps a single
 * connection whichever query is set.
 */
#include "forms/controls/DataSource.h"

#include "db/Query.h"

namespace zunda {

DataSource::DataSource(const QString& objectName, QObject* parent) : QObject(parent)
{
    setObjectName(objectName);
}

void DataSource::setDataSet(db::Query* query)
{
    // Drops the links to the former query alone; dataChanged still goes out below, for nullptr
    // too, so controls reread the new state.
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_query = query;
    if (query) {
        m_connections << connect(query, &db::Query::recordsReset, this, &DataSource::dataChanged);
        m_connections << connect(query, &db::Query::recordChanged, this, &DataSource::dataChanged);
        m_connections << connect(query, &db::Query::currentChanged, this, &DataSource::dataChanged);
    }
    emit dataChanged();
}

db::Field* DataSource::field(const QString& name) const
{
    if (!m_query || !m_query->Active() || name.isEmpty())
        return nullptr;
    return m_query->FindField(name);
}

void DataSource::edit()
{
    if (m_query && m_query->Active() && m_query->State() == db::DataSetState::Browse) {
        // An empty result has no record to edit, so a new one is appended.
        if (m_query->IsEmpty())
            m_query->Append();
        else
            m_query->Edit();
    }
}

} // namespace zunda
