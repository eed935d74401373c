#pragma once

#include "db/DataTypes.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/Param.h"
#include "db/SqlLines.h"
#include "db/SqlParser.h"
#include "db/Variant.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace zunda::db {

class Pipeline;
class UpdateSQL;

// Position of a record: the values of the key fields, so it outlives a reopen while the row exists.
struct Bookmark
{
    QStringList fields;
    std::vector<Variant> values;
    int recNo = 0; // 1-based, only a hint
    bool isNull() const { return fields.isEmpty(); }
};

// A statement ready to send: text with $n parameters, their values, and the statement as written (for an
// error's tag).
struct BoundStatement
{
    QString text;
    std::vector<BoundValue> values;
    QString tagSource;
};

// A statement's rows in memory with a current record, edited in place and written back through an
// update object. Rows stay as the server sent them and are converted when read.
class Query : public QObject
{
    Q_OBJECT
public:
    enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };

    explicit Query(QObject* parent = nullptr);
    explicit Query(const QString& databaseName, QObject* parent = nullptr);
    ~Query() override;

    // Connection: by alias (default "Data_Base"), or a database object given directly.
    QString DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString& alias);
    void SetDatabase(Database* db) { m_database = db; }
    Database& database() const;

    SqlLines& SQL() { return m_sql; }
    const SqlLines& SQL() const { return m_sql; }

    // Parameters of the statement, named as written; matched ignoring case.
    int ParamCount() const { return static_cast<int>(m_params.size()); }
    Param& Params(int i) { return m_params.at(i); }
    Param& ParamByName(const QString& name); // throws when the statement has no such parameter
    Param* FindParam(const QString& name);

    void Open();
    void Close();
    // Opens the queries given (closed ones, all on one connection) in one round trip, when no transaction
    // is open; else one after the other. A failure throws as Open would, the queries before it open.
    static void OpenTogether(std::initializer_list<Query*> queries);
    // A statement opened again and again (a few rows read after each reading): the server keeps it
    // prepared on the connection and plans it once there, not at each open.
    void SetPrepared(bool on) { m_prepared = on; }
    bool Prepared() const { return m_prepared; }
    bool Active() const { return m_state != DataSetState::Inactive; }
    void SetActive(bool on) { on ? Open() : Close(); }
    int ExecSQL(); // rows affected (0 for statements that report none)
    int RowsAffected() const { return m_rowsAffected; }

    // Fields of the open statement. Names the server reports in lower case are given in upper case.
    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    Field& Fields(int i) { return *m_fields.at(i); }
    const Field& Fields(int i) const { return *m_fields.at(i); }
    Field& FieldByName(const QString& name); // throws when absent
    Field* FindField(const QString& name);
    int fieldIndex(const QString& name) const;

    // Navigation. RecNo counts from 1.
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const { return m_rows.empty(); }
    int RecordCount() const { return static_cast<int>(m_rows.size()); }
    int RecNo() const { return m_rows.empty() ? 0 : m_cur + 1; }
    void SetRecNo(int recNo);

    // Finds the first record whose fields ("A;B") hold the values; makes it current and returns true.
    // Exact matches use a hash index built on first use for that list of fields.
    bool Locate(const QString& fields, const std::vector<Variant>& values, int options = 0);
    bool Locate(const QString& fields, const Variant& value, int options = 0)
    {
        return Locate(fields, std::vector<Variant>{value}, options);
    }

    // Bookmarks hold the key fields' values: KeyFields when set, else the fields the update object's
    // modify (or delete) statement names as OLD_..., else the first field.
    QString KeyFields() const { return m_keyFields; }
    void SetKeyFields(const QString& fields) { m_keyFields = fields; }
    QStringList effectiveKeyFields() const;
    Bookmark GetBookmark() const;
    bool BookmarkValid(const Bookmark& bm);
    void GotoBookmark(const Bookmark& bm); // throws when the row is gone

    // Editing.
    DataSetState State() const { return m_state; }
    bool Modified() const { return m_modified; }
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode(); // posts a changed edit, cancels an unchanged one

    // Cached updates.
    bool CachedUpdates() const { return m_cachedUpdates; }
    void SetCachedUpdates(bool on);
    UpdateSQL* UpdateObject() const { return m_updateObject; }
    void SetUpdateObject(UpdateSQL* u) { m_updateObject = u; }
    bool UpdatesPending() const;
    UpdateStatus RecordUpdateStatus() const;
    void ApplyUpdates(); // all or nothing; the cache stays as it was when it fails
    // ApplyUpdates, then leitura.Open(), with the same outcomes; in one round trip to the server when
    // they can travel together (one modified record, no transaction open, the same connection): then the
    // write and the read form one transaction, and the read sees the write. When the write fails the
    // read is not opened.
    void ApplyUpdatesAndOpen(Query& leitura);
    // The modify statement ApplyUpdates would run when the cache holds exactly one modified record (and
    // nothing else): true with the statement in out. For a caller that sends it with others at once; it
    // checks that one row was affected and calls CommitUpdates itself.
    bool WaitingModify(BoundStatement& out);
    void CommitUpdates(); // the applied values become the old values; marks cleared
    void CancelUpdates(); // old values back, cached inserts gone, cached deletes back

    // Events.
    using Event = std::function<void(Query&)>;
    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforePost, AfterPost, BeforeDelete, AfterDelete,
        BeforeScroll, AfterScroll, BeforeEdit, AfterEdit, BeforeInsert, AfterInsert, BeforeCancel,
        AfterCancel, OnNewRecord;

    // Read access to any record without moving (for views). rec counts from 0.
    Variant valueAt(int rec, int field) const;
    Variant oldValueAt(int rec, int field) const;
    UpdateStatus updateStatusAt(int rec) const;

signals:
    void recordsReset();          // opened, closed, rows added or removed
    void recordChanged(int rec);  // values of one record changed (0-based)
    void currentChanged(int rec); // the current record moved

private:
    friend class Field;
    friend class UpdateSQL;
    // One record: a row of the server's result (src) until written, then its own values.
    struct Row
    {
        int src = -1;                               // row of the result, -1 for a record inserted here
        double ord = 0;                             // original order, to put cancelled deletes back in place
        std::unique_ptr<std::vector<Variant>> base; // values as read or applied (null: the result row)
        std::unique_ptr<std::vector<Variant>> cur;  // values as posted to the cache (null: base)
        UpdateStatus status = UpdateStatus::Unmodified;
    };
    struct Index;

    void sqlChanged();
    void rebuildParams();
    std::vector<BoundValue> bindParams(const ParsedSql& p);
    // What an open sends: BeforeOpen run, the parameters bound.
    std::vector<BoundValue> valuesToOpen();
    int addOpenTo(Pipeline& p); // the open queued in a run of several statements
    void requireActive() const;
    void requireEditing() const;
    void buildFields();
    void adoptResult(PgResult res); // the rows of an executed statement become the query's
    Variant rowValue(const Row& r, int col) const;
    Variant rowOldValue(const Row& r, int col) const;
    Variant fromResult(int src, int col) const;
    std::vector<Variant> rowValues(const Row& r) const;
    void scrolled(bool beforeDone = false);
    void beginScroll();
    void insertRow(bool append);
    void invalidateIndexes();
    QString indexKey(const std::vector<int>& cols, const std::vector<Variant>& vals, bool ci, bool* ok) const;
    void applyOne(Row& r, UpdateKind kind, bool savepoint = true);

    QString m_databaseName = QStringLiteral("Data_Base");
    Database* m_database = nullptr;
    SqlLines m_sql;
    QString m_parsedFrom;
    ParsedSql m_parsed;
    std::vector<Param> m_params;

    PgResult m_result;
    std::vector<std::unique_ptr<Field>> m_fields;
    QHash<QString, int> m_fieldIndex; // upper-case name → index
    std::vector<Row> m_rows;
    std::vector<Row> m_deleted;
    int m_cur = 0;
    bool m_bof = true;
    bool m_eof = true;
    int m_rowsAffected = 0;

    DataSetState m_state = DataSetState::Inactive;
    std::vector<Variant> m_buffer;
    std::vector<bool> m_bufferModified;
    bool m_modified = false;
    int m_insertPos = -1;

    bool m_cachedUpdates = false;
    bool m_prepared = false;
    UpdateSQL* m_updateObject = nullptr;
    QString m_keyFields;
    std::vector<std::unique_ptr<Index>> m_indexes;
};

} // namespace zunda::db
