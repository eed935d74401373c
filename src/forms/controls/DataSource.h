#pragma once

#include <QObject>
#include <QPointer>

namespace zunda::db {
class Field;
class Query;
} // namespace zunda::db

namespace zunda {

// Links data-aware controls to a query: they show the current record's fields and write into them.
class DataSource : public QObject
{
    Q_OBJECT
public:
    explicit DataSource(const QString& objectName, QObject* parent = nullptr);

    db::Query* dataSet() const { return m_query; }
    void setDataSet(db::Query* query);
    // The open query's field of that name (any letter case), or nullptr.
    db::Field* field(const QString& name) const;
    // Puts the query into edit state when it is browsing (typing into a control starts an edit).
    void edit();
    // Tells the controls to show the current record again (after a state change of the query).
    void refresh() { emit dataChanged(); }

signals:
    void dataChanged();

private:
    QPointer<db::Query> m_query;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace zunda
