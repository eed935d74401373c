/*
 * Runs a parsed SQL statement and keeps its rows in memory as an editable set with one current
 * record. Opening binds the parameters, sends the text and adopts the result, whose values are
 * decoded only when read. An edit works on a buffer that Post moves into the row, either writing
 * it at once through the update object or caching it for ApplyUpdates, after which CommitUpdates
 * marks the rows as written. The state, the current position and the row list are shared by nearly
 * all methods, and the Locate indexes hold row positions, so they must be dropped when rows shift.
 */
#include "db/Query.h"

#include "db/Pipeline.h"

#include "db/DatabaseError.h"
#include "db/UsageError.h"
#include "db/UpdateSQL.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>

namespace zunda::db {

// ---------------------------------------------------------------------------------------------------
// Query: statement and parameters

struct Query::Index
{
    // An index serves a search only when the columns, their order and the case rule are the same,
    // so A;B and B;A get separate ones.
    std::vector<int> cols;
    bool ci = false;
    QHash<QString, int> first; // key text → first record holding it
};

Query::Query(QObject* parent) : QObject(parent)
{
    // Any change of the SQL text goes through sqlChanged, which closes an open set and brings the
    // parameters in line with the new text.
    m_sql.OnChange = [this] { sqlChanged(); };
}

Query::Query(const QString& databaseName, QObject* parent) : Query(parent)
{
    m_databaseName = databaseName;
}

Query::~Query() = default;

void Query::SetDatabaseName(const QString& alias)
{
    m_databaseName = alias;
    // A database set directly takes precedence over the alias, so the old pointer has to go for
    // the new alias to count.
    m_database = nullptr;
}

Database& Query::database() const
{
    return m_database ? *m_database : Database::ByAlias(m_databaseName);
}

void Query::sqlChanged()
{
    if (Active())
        Close();
    rebuildParams();
}

void Query::rebuildParams()
{
    const QString text = m_sql.Text();
    // With unchanged text the Param objects stay where they are. Only a real change replaces the
    // vector, and pointers obtained from FindParam go stale at that moment.
    if (text == m_parsedFrom)
        return;
    m_parsed = parseSql(text);
    m_parsedFrom = text;
    std::vector<Param> next;
    next.reserve(m_parsed.names.size());
    for (const QString& name : m_parsed.names) {
        Param p(name);
        // A parameter that keeps its name keeps its value, so a screen may reword its statement.
        for (const Param& old : m_params)
            if (old.Name().compare(name, Qt::CaseInsensitive) == 0) {
                // The copy brings type, value and the old spelling of the name, which does no harm
                // as lookups ignore case.
                p = old;
                break;
            }
        next.push_back(std::move(p));
    }
    m_params = std::move(next);
}

Param* Query::FindParam(const QString& name)
{
    rebuildParams();
    for (Param& p : m_params)
        if (p.Name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

Param& Query::ParamByName(const QString& name)
{
    Param* p = FindParam(name);
    if (!p)
        throw UsageError(QStringLiteral("Parâmetro '%1' não encontrado").arg(name));
    return *p;
}

// Gives the values in the order of the names, so the first is $1. Both callers run rebuildParams
// first: ParamByName calls it again, and a change of m_parsed at that point would pull the list
// from under this loop.
std::vector<BoundValue> Query::bindParams(const ParsedSql& p)
{
    std::vector<BoundValue> out;
    out.reserve(p.names.size());
    for (const QString& name : p.names)
        out.push_back(ParamByName(name).bind());
    return out;
}

// ---------------------------------------------------------------------------------------------------
// Query: open, close, execute

namespace {

// Does no checking: the caller must guarantee n readable digit characters. "07" gives 7.
int digits(const char* p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i)
        v = v * 10 + (p[i] - '0');
    return v;
}

// "YYYY-MM-DD[ HH:MM:SS[.ffffff]][+HH[:MM[:SS]]]" as PostgreSQL writes it in the ISO style.
Variant parseTimestamp(const char* s, int len, bool withZone, bool dateOnly)
{
    // The dashes must sit at positions 4 and 7, so a year of five digits also ends up as Null.
    if (len < 10 || s[4] != '-' || s[7] != '-') {
        // infinity, BC dates: nothing a plant date can hold
        return Variant::null();
    }
    const QDate d(digits(s, 4), digits(s + 5, 2), digits(s + 8, 2));
    if (dateOnly)
        return Variant::fromDate(dateToDouble(d));
    int ms = 0;
    int p = 10;
    if (len >= 19) {
        // "10:20:30" gives 37230 seconds, that is 37230000 ms.
        ms = (digits(s + 11, 2) * 3600 + digits(s + 14, 2) * 60 + digits(s + 17, 2)) * 1000;
        p = 19;
        if (p < len && s[p] == '.') {
            int frac = 0, scale = 0;
            ++p;
            while (p < len && s[p] >= '0' && s[p] <= '9') {
                // Only milliseconds are kept: .123456 counts as 123. The remaining digits are
                // still stepped over, so that p ends on the zone sign.
                if (scale < 3) {
                    frac = frac * 10 + (s[p] - '0');
                    ++scale;
                }
                ++p;
            }
            // A short fraction is padded to three digits: ".25" is read as 25 and becomes 250 ms.
            while (scale++ < 3)
                frac *= 10;
            ms += frac;
        }
    }
    QDateTime dt(d, QTime::fromMSecsSinceStartOfDay(ms));
    // A value with a zone is moved to the workstation's local time; one without is taken as it
    // stands. "-03:30" gives 10800 + 1800 seconds, negated to -12600.
    if (withZone && p < len && (s[p] == '+' || s[p] == '-')) {
        int off = digits(s + p + 1, 2) * 3600;
        if (p + 5 < len + 1 && p + 3 < len && s[p + 3] == ':')
            off += digits(s + p + 4, 2) * 60;
        if (s[p] == '-')
            off = -off;
        dt = QDateTime(d, QTime::fromMSecsSinceStartOfDay(ms), Qt::OffsetFromUTC, off).toLocalTime();
    }
    return Variant::fromDateTime(dateTimeToDouble(dt));
}

} // namespace

// Decodes one cell from the server's text form, by the type buildFields gave the column. It runs
// at each read, so rows that nobody looks at cost no conversion.
Variant Query::fromResult(int src, int col) const
{
    PGresult* r = m_result.get();
    if (PQgetisnull(r, src, col))
        return Variant::null();
    const char* v = PQgetvalue(r, src, col);
    const int len = PQgetlength(r, src, col);
    const Field& f = *m_fields[col];
    switch (f.m_type) {
    case FieldType::SmallInt:
        return Variant::fromSmallInt(static_cast<int16_t>(std::strtol(v, nullptr, 10)));
    case FieldType::Integer:
        return Variant::fromInt(static_cast<int32_t>(std::strtoll(v, nullptr, 10)));
    case FieldType::LargeInt:
        return Variant::fromInt64(std::strtoll(v, nullptr, 10));
    case FieldType::Float:
        // Everything but digits, dot and minus is removed: "$1,234.50" becomes 1234.50.
        if (f.m_oid == pgtype::Money) // money carries a currency sign and separators
            return Variant::fromCurrency(
                QString::fromUtf8(v, len).remove(QRegularExpression(QStringLiteral("[^0-9.-]"))).toDouble());
        return Variant::fromDouble(std::strtod(v, nullptr));
    case FieldType::Boolean:
        return Variant::fromBool(v[0] == 't');
    case FieldType::Date:
        return parseTimestamp(v, len, false, true);
    case FieldType::DateTime:
        return parseTimestamp(v, len, f.m_oid == pgtype::TimestampTz, false);
    case FieldType::Blob: {
        size_t n = 0;
        unsigned char* b = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &n);
        // The bytes are copied before libpq's own buffer is released, which must be done with
        // PQfreemem.
        QByteArray out(reinterpret_cast<const char*>(b), static_cast<qsizetype>(n));
        PQfreemem(b);
        return Variant::fromBlob(out);
    }
    default:
        return Variant::fromString(QString::fromUtf8(v, len));
    }
}

// The newest values win: those posted but not yet marked as written, then those last written or
// committed, then the server's result.
Variant Query::rowValue(const Row& r, int col) const
{
    if (r.cur)
        return (*r.cur)[col];
    if (r.base)
        return (*r.base)[col];
    return fromResult(r.src, col);
}

Variant Query::rowOldValue(const Row& r, int col) const
{
    // Passes over r.cur on purpose: update statements need the values the database is expected to
    // hold still. A row that came from no result and was never written has only Null to offer.
    if (r.base)
        return (*r.base)[col];
    if (r.src < 0)
        return Variant::null();
    return fromResult(r.src, col);
}

std::vector<Variant> Query::rowValues(const Row& r) const
{
    std::vector<Variant> v;
    v.reserve(m_fields.size());
    for (int i = 0; i < FieldCount(); ++i)
        v.push_back(rowValue(r, i));
    return v;
}

void Query::buildFields()
{
    PGresult* r = m_result.get();
    const int n = PQnfields(r);
    bool same = static_cast<int>(m_fields.size()) == n;
    // Case is ignored because the stored names may have been changed to upper case below. If a
    // type, a name or the number of columns differs, the Field objects are made anew and pointers
    // to the old ones go stale.
    for (int i = 0; same && i < n; ++i)
        same = m_fields[i]->m_oid == PQftype(r, i) &&
               m_fields[i]->m_name.compare(QString::fromUtf8(PQfname(r, i)), Qt::CaseInsensitive) == 0;
    if (same)
        return; // keep formats and labels the screen gave the fields
    m_fields.clear();
    m_fieldIndex.clear();
    for (int i = 0; i < n; ++i) {
        auto f = std::make_unique<Field>();
        f->m_query = this;
        f->m_index = i;
        QString name = QString::fromUtf8(PQfname(r, i));
        // The server folds unquoted names to lower case; the plant's code knows them in upper case.
        if (name == name.toLower())
            name = name.toUpper();
        // A name containing a capital, such as a quoted "Total", keeps its spelling; the index is
        // keyed in upper case, so it is found either way.
        f->m_name = name;
        f->m_oid = PQftype(r, i);
        f->m_type = fieldTypeOf(f->m_oid);
        // Of two columns with one name, lookups by name find the first; the second is reachable by
        // position only.
        if (!m_fieldIndex.contains(name.toUpper()))
            m_fieldIndex.insert(name.toUpper(), i);
        m_fields.push_back(std::move(f));
    }
}

void Query::Open()
{
    if (Active())
        return;
    adoptResult(execGuarded(database(), m_parsed.text, valuesToOpen(), m_parsedFrom, m_prepared));
}

// The handler runs before anything is bound, so it can still set parameters or reword the
// statement. The parameters are then rebuilt and bound, and one without a value throws here,
// before anything is sent.
std::vector<BoundValue> Query::valuesToOpen()
{
    if (BeforeOpen)
        BeforeOpen(*this);
    rebuildParams();
    return bindParams(m_parsed);
}

// Only queues the opening. The caller has to run the pipeline and hand the result at the returned
// index to adoptResult.
int Query::addOpenTo(Pipeline& p)
{
    return p.add(m_parsed.text.toUtf8(), valuesToOpen(), m_parsedFrom, m_prepared);
}

// Opens several closed queries of one database in a single round trip, and falls back to opening
// them one by one when that is not possible.
void Query::OpenTogether(std::initializer_list<Query*> queries)
{
    Database* db = nullptr;
    bool together = queries.size() > 1;
    for (Query* q : queries) {
        if (q->Active() || (db && &q->database() != db))
            together = false;
        db = &q->database();
    }
    // Inside a transaction each query opens on its own, because execGuarded then gives it a
    // savepoint; a plain pipeline failure would leave the caller's transaction failed. The test of
    // together comes first, as db is null for an empty list.
    if (!together || !db->Connected() || db->InTransaction()) {
        for (Query* q : queries)
            q->Open();
        return;
    }
    // Holds the connection's lock until the last result is adopted, AfterOpen handlers included.
    Pipeline p(*db);
    std::vector<int> index;
    for (Query* q : queries)
        index.push_back(q->addOpenTo(p));
    p.run();
    size_t i = 0;
    // Results are taken in the order queued. If the second of three fails, the first is already
    // open and the exception leaves the other two closed.
    for (Query* q : queries)
        q->adoptResult(p.result(index[i++]));
}

void Query::adoptResult(PgResult res)
{
    // Tested before anything is replaced, so a statement without rows leaves the query as it was.
    if (PQresultStatus(res.get()) != PGRES_TUPLES_OK)
        throw UsageError(QStringLiteral("A instrução não retorna registros"), statementTag(m_parsedFrom));
    m_result = std::move(res);
    buildFields();
    const int n = PQntuples(m_result.get());
    m_rows.clear();
    m_deleted.clear();
    m_rows.resize(n);
    for (int i = 0; i < n; ++i) {
        // src finds the row in the server's result; ord remembers its place, so that CancelUpdates
        // can restore the order after rows were added and removed.
        m_rows[i].src = i;
        m_rows[i].ord = i;
    }
    invalidateIndexes();
    m_state = DataSetState::Browse;
    m_cur = 0;
    m_bof = true;
    m_eof = n == 0;
    m_modified = false;
    // Sent once state, rows and position agree, because listeners may read the query straight
    // away.
    emit recordsReset();
    if (AfterOpen)
        AfterOpen(*this);
    scrolled(true);
}

// Drops everything held for the rows, including an unposted edit and cached changes not yet
// applied. The fields stay, so that opening again with the same columns keeps their formats.
void Query::Close()
{
    if (!Active())
        return;
    if (BeforeClose)
        BeforeClose(*this);
    m_state = DataSetState::Inactive;
    m_rows.clear();
    m_deleted.clear();
    m_buffer.clear();
    m_result.reset();
    invalidateIndexes();
    m_cur = 0;
    m_bof = m_eof = true;
    emit recordsReset();
    if (AfterClose)
        AfterClose(*this);
}

int Query::ExecSQL()
{
    rebuildParams();
    Database& db = database();
    std::vector<BoundValue> values = bindParams(m_parsed);
    PgResult res = execGuarded(db, m_parsed.text, values, m_parsedFrom);
    // The count comes as text and is empty for a command that has none, such as CREATE TABLE,
    // which then gives 0.
    m_rowsAffected = QByteArray(PQcmdTuples(res.get())).toInt();
    return m_rowsAffected;
}

void Query::requireActive() const
{
    if (!Active())
        throw UsageError(QStringLiteral("Operação não permitida em uma consulta fechada"));
}

void Query::requireEditing() const
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        throw UsageError(QStringLiteral("A consulta não está em modo de edição ou inclusão"));
}

int Query::fieldIndex(const QString& name) const
{
    // Blanks around the name and its case do not matter, so a list such as "A; B" works once
    // split. An unknown name gives -1.
    return m_fieldIndex.value(name.trimmed().toUpper(), -1);
}

Field* Query::FindField(const QString& name)
{
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : m_fields[i].get();
}

Field& Query::FieldByName(const QString& name)
{
    Field* f = FindField(name);
    if (!f)
        throw UsageError(QStringLiteral("Campo '%1' não encontrado").arg(name));
    return *f;
}

// ---------------------------------------------------------------------------------------------------
// Navigation

void Query::beginScroll()
{
    // A pending edit is settled before the handler runs and before the position changes. If
    // posting it fails, the exception stops the move and the record stays current.
    CheckBrowseMode();
    if (BeforeScroll)
        BeforeScroll(*this);
}

void Query::scrolled(bool)
{
    // Listeners get -1 when there is no record, though m_cur itself rests at 0.
    emit currentChanged(m_rows.empty() ? -1 : m_cur);
    if (AfterScroll)
        AfterScroll(*this);
}

void Query::First()
{
    requireActive();
    beginScroll();
    m_cur = 0;
    m_bof = true;
    m_eof = m_rows.empty();
    scrolled();
}

void Query::Last()
{
    requireActive();
    beginScroll();
    m_cur = m_rows.empty() ? 0 : RecordCount() - 1;
    m_eof = true;
    m_bof = m_rows.empty();
    scrolled();
}

// Moves at most to either end and returns the signed distance really covered. The end flags are
// raised only by an attempt to go past an end, not by arriving there, so a loop of Next until the
// end still visits the last record.
int Query::MoveBy(int distance)
{
    requireActive();
    beginScroll();
    // Read after beginScroll, which can remove an untouched new record and so change the count.
    const int n = RecordCount();
    int moved = 0;
    if (n == 0) {
        m_bof = m_eof = true;
    } else if (distance > 0) {
        const int target = std::min(m_cur + distance, n - 1);
        moved = target - m_cur;
        // With five records and m_cur at 3, a step of 1 lands on 4 with the flag down; the next
        // step moves 0 and raises it. A step of 3 from 3 also stops at 4, returns 1 and raises it
        // at once.
        m_eof = m_cur + distance > n - 1;
        m_bof = false;
        m_cur = target;
    } else if (distance < 0) {
        const int target = std::max(m_cur + distance, 0);
        moved = target - m_cur;
        m_bof = m_cur + distance < 0;
        m_eof = false;
        m_cur = target;
    }
    scrolled();
    return moved;
}

void Query::Next()
{
    MoveBy(1);
}

void Query::Prior()
{
    MoveBy(-1);
}

void Query::SetRecNo(int recNo)
{
    requireActive();
    if (m_rows.empty())
        return;
    beginScroll();
    // Record numbers start at 1: with ten records, 0 leads to the first and 99 to the tenth.
    m_cur = std::clamp(recNo, 1, RecordCount()) - 1;
    m_bof = m_eof = false;
    scrolled();
}

// ---------------------------------------------------------------------------------------------------
// Locate and bookmarks

void Query::invalidateIndexes()
{
    // The indexes map key texts to positions in m_rows, so a row added, removed or moved makes
    // them point at the wrong records.
    m_indexes.clear();
}

namespace {

// Canonical key text of a value as held by a field of type t (numbers and dates by value).
bool keyText(FieldType t, const Variant& v, bool ci, QString& out)
{
    if (v.isNull()) {
        // Null has a marker of its own, so it matches Null but not an empty text, which adds
        // nothing to the key.
        out += QStringLiteral("\x01N");
        return true;
    }
    try {
        switch (t) {
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::LargeInt:
        case FieldType::Float:
            // Going through a number makes 5 and 5.0 the same key, whatever kind of value the
            // caller passed.
            out += formatDouble(v.toDouble());
            return true;
        case FieldType::Date:
        case FieldType::DateTime:
            out += formatDouble(v.toDateTime());
            return true;
        case FieldType::Boolean:
            out += v.toBool() ? QLatin1Char('T') : QLatin1Char('F');
            return true;
        default: {
            const QString s = v.toString();
            out += ci ? s.toCaseFolded() : s;
            return true;
        }
        }
    } catch (const std::invalid_argument&) {
        return false; // a text that is no number matches no number
    }
}

} // namespace

// Joins the values of several columns into one key. The separator keeps ("ab", "c") apart from
// ("a", "bc"). ok turns false when a value does not fit its field's type, and the key must not be
// searched for then. vals needs one entry per column, in the same order.
QString Query::indexKey(const std::vector<int>& cols, const std::vector<Variant>& vals, bool ci,
                        bool* ok) const
{
    QString key;
    *ok = true;
    for (size_t i = 0; i < cols.size(); ++i) {
        if (i)
            key += QChar(0x1f);
        if (!keyText(m_fields[cols[i]]->m_type, vals[i], ci, key))
            *ok = false;
    }
    return key;
}

// Makes the first matching record current. When none matches, the position stays and no scroll
// handler runs, but a pending edit has been posted or cancelled by then. Unknown field names
// throw.
bool Query::Locate(const QString& fields, const std::vector<Variant>& values, int options)
{
    requireActive();
    // Comes before the search so that it sees the posted values and the final row positions.
    CheckBrowseMode();
    const QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    std::vector<int> cols;
    for (const QString& n : names)
        cols.push_back(FieldByName(n).m_index);
    if (cols.size() != values.size())
        throw UsageError(
            QStringLiteral("Locate: %1 campos e %2 valores").arg(cols.size()).arg(values.size()));
    const bool ci = options & CaseInsensitive;
    int found = -1;
    if (options & PartialKey) {
        for (int rec = 0; rec < RecordCount() && found < 0; ++rec) {
            bool match = true;
            for (size_t i = 0; i < cols.size() && match; ++i) {
                const Variant v = rowValue(m_rows[rec], cols[i]);
                // Only text fields match by their beginning, as "Mar" does for "Maria"; fields of
                // other types must be equal even with PartialKey.
                if (m_fields[cols[i]]->m_type == FieldType::String) {
                    match =
                        !v.isNull() && v.toString().startsWith(values[i].toString(),
                                                               ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
                } else {
                    QString a, b;
                    match = keyText(m_fields[cols[i]]->m_type, v, ci, a) &&
                            keyText(m_fields[cols[i]]->m_type, values[i], ci, b) && a == b;
                }
            }
            if (match)
                found = rec;
        }
    } else {
        Index* idx = nullptr;
        // An index built by an earlier call is used again, so repeated searches on the same
        // columns avoid another pass over the rows.
        for (auto& x : m_indexes)
            if (x->cols == cols && x->ci == ci)
                idx = x.get();
        if (!idx) {
            auto fresh = std::make_unique<Index>();
            fresh->cols = cols;
            fresh->ci = ci;
            fresh->first.reserve(RecordCount());
            std::vector<Variant> vals(cols.size());
            for (int rec = 0; rec < RecordCount(); ++rec) {
                for (size_t i = 0; i < cols.size(); ++i)
                    vals[i] = rowValue(m_rows[rec], cols[i]);
                bool ok = true;
                const QString key = indexKey(cols, vals, ci, &ok);
                // The first record with a key keeps it, so duplicates lead to the topmost one, as
                // the scan above would.
                if (!fresh->first.contains(key))
                    fresh->first.insert(key, rec);
            }
            // The raw pointer is taken before the move and remains good, since only the ownership
            // changes hands and the Index stays in place.
            idx = fresh.get();
            m_indexes.push_back(std::move(fresh));
        }
        bool ok = true;
        const QString key = indexKey(cols, values, ci, &ok);
        // A searched value that does not convert, such as "abc" for an integer field, finds
        // nothing rather than throwing.
        if (ok)
            found = idx->first.value(key, -1);
    }
    if (found < 0)
        return false;
    // beginScroll is not used here: the pending edit was settled above, and the handler should run
    // only when there is a record to go to.
    if (BeforeScroll)
        BeforeScroll(*this);
    m_cur = found;
    m_bof = m_eof = false;
    scrolled();
    return true;
}

// The key is taken from the first source that offers one: the fields set explicitly, then the
// old-value fields of the update object that exist in this result, then the first column.
QStringList Query::effectiveKeyFields() const
{
    if (!m_keyFields.isEmpty())
        return m_keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (m_updateObject) {
        QStringList k;
        for (const QString& n : m_updateObject->oldFieldNames())
            if (fieldIndex(n) >= 0)
                k.append(n);
        if (!k.isEmpty())
            return k;
    }
    return m_fields.empty() ? QStringList() : QStringList{m_fields.front()->m_name};
}

// Remembers the key values rather than the position, so the record can be found again after the
// rows are reloaded or reordered. A closed or empty query gives a null bookmark.
Bookmark Query::GetBookmark() const
{
    Bookmark bm;
    if (!Active() || m_rows.empty())
        return bm;
    bm.fields = effectiveKeyFields();
    for (const QString& f : bm.fields) {
        const int i = fieldIndex(f);
        // During an edit this reads the row as last posted, not the buffer.
        bm.values.push_back(rowValue(m_rows[m_cur], i));
    }
    bm.recNo = m_cur + 1;
    return bm;
}

// Searches without moving the current record or running scroll handlers, at the cost of a pass
// over the rows. The fields are looked up anew, as the query may have been opened with other
// columns since.
bool Query::BookmarkValid(const Bookmark& bm)
{
    if (bm.isNull() || !Active())
        return false;
    std::vector<int> cols;
    for (const QString& f : bm.fields) {
        const int i = fieldIndex(f);
        if (i < 0)
            return false;
        cols.push_back(i);
    }
    bool ok = true;
    const QString key = indexKey(cols, bm.values, false, &ok);
    for (int rec = 0; rec < RecordCount(); ++rec) {
        std::vector<Variant> vals;
        for (int c : cols)
            vals.push_back(rowValue(m_rows[rec], c));
        if (indexKey(cols, vals, false, &ok) == key)
            return true;
    }
    return false;
}

void Query::GotoBookmark(const Bookmark& bm)
{
    // Going through Locate means that a pending edit is settled first and the scroll handlers run.
    if (bm.isNull() || !Locate(bm.fields.join(QLatin1Char(';')), bm.values))
        throw DatabaseError(QStringLiteral("Registro não encontrado"));
}

// ---------------------------------------------------------------------------------------------------
// Editing

void Query::CheckBrowseMode()
{
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        // A changed record is posted and an untouched one cancelled, so a new record in which
        // nothing was entered disappears. An exception from Post reaches the caller and stops
        // whatever was to follow.
        if (m_modified)
            Post();
        else
            Cancel();
    }
}

void Query::Edit()
{
    requireActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    // With no record to edit, editing starts a new one.
    if (m_rows.empty()) {
        Insert();
        return;
    }
    if (BeforeEdit)
        BeforeEdit(*this);
    // The edit works on a copy and the row stays as it was until Post, so cancelling only has to
    // discard the buffer.
    m_buffer = rowValues(m_rows[m_cur]);
    m_bufferModified.assign(m_fields.size(), false);
    m_modified = false;
    m_state = DataSetState::Edit;
    if (AfterEdit)
        AfterEdit(*this);
}

void Query::insertRow(bool append)
{
    requireActive();
    // Done before the position is worked out, because cancelling an untouched new record shifts
    // the rows.
    CheckBrowseMode();
    if (BeforeInsert)
        BeforeInsert(*this);
    // A new record goes before the current one, or after the last when appending.
    const int pos = (append || m_rows.empty()) ? RecordCount() : m_cur;
    Row r;
    r.status = UpdateStatus::Inserted;
    // The place number keeps the list sorted: one less than the first at the top, one more than
    // the last at the end, otherwise the mean of the neighbours. Before 0 comes -1, and between 4
    // and 6 comes 5.
    if (m_rows.empty())
        r.ord = 0;
    else if (pos >= RecordCount())
        r.ord = m_rows.back().ord + 1;
    else
        r.ord = pos == 0 ? m_rows.front().ord - 1 : (m_rows[pos - 1].ord + m_rows[pos].ord) / 2;
    m_rows.insert(m_rows.begin() + pos, std::move(r));
    invalidateIndexes();
    m_cur = pos;
    m_insertPos = pos;
    m_bof = m_eof = false;
    m_buffer.assign(m_fields.size(), Variant::null());
    m_bufferModified.assign(m_fields.size(), false);
    m_modified = false;
    m_state = DataSetState::Insert;
    emit recordsReset();
    // The state is already Insert and the buffer filled with Nulls, so the handler can put default
    // values into the fields.
    if (OnNewRecord)
        OnNewRecord(*this);
    if (AfterInsert)
        AfterInsert(*this);
}

void Query::Insert()
{
    insertRow(false);
}

void Query::Append()
{
    insertRow(true);
}

// Ends an edit by moving the buffer into the row. Without cached updates the row is written to the
// database first, and a failure there leaves row, buffer and state untouched, so the user can
// correct the record and post again.
void Query::Post()
{
    requireActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    // An exception here aborts the post and leaves the record in edit state.
    if (BeforePost)
        BeforePost(*this);
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return; // the handler cancelled
    Row& row = m_rows[m_cur];
    const bool inserting = m_state == DataSetState::Insert;
    if (!m_cachedUpdates) {
        if (!m_updateObject)
            throw UsageError(QStringLiteral("Não é possível modificar uma consulta somente leitura"));
        // Written at once: the statement sees the new values as the row's current ones.
        Row probe;
        probe.src = row.src;
        probe.status = inserting ? UpdateStatus::Inserted : UpdateStatus::Modified;
        if (row.base)
            probe.base = std::make_unique<std::vector<Variant>>(*row.base);
        else if (row.src >= 0)
            probe.base = std::make_unique<std::vector<Variant>>(rowValues(row));
        probe.cur = std::make_unique<std::vector<Variant>>(m_buffer);
        applyOne(probe, inserting ? UpdateKind::Insert : UpdateKind::Modify);
        // What was just written becomes the row's old values, which the next update or delete will
        // look for.
        row.base = std::make_unique<std::vector<Variant>>(std::move(m_buffer));
        row.cur.reset();
        row.status = UpdateStatus::Unmodified;
    } else {
        // The old values stay in base or in the server's result, where the update statement and
        // CancelUpdates still need them.
        row.cur = std::make_unique<std::vector<Variant>>(std::move(m_buffer));
        // A row marked Inserted keeps that mark through later edits, so it is sent as one INSERT
        // with its latest values.
        if (row.status == UpdateStatus::Unmodified)
            row.status = UpdateStatus::Modified;
    }
    // Keep an index whose fields this edit did not touch (a selection loop posts thousands of rows).
    if (inserting) {
        invalidateIndexes();
    } else {
        m_indexes.erase(std::remove_if(m_indexes.begin(), m_indexes.end(),
                                       [this](const std::unique_ptr<Index>& x) {
                                           for (int c : x->cols)
                                               if (m_bufferModified[c])
                                                   return true;
                                           return false;
                                       }),
                        m_indexes.end());
    }
    m_buffer.clear();
    m_modified = false;
    m_state = DataSetState::Browse;
    emit recordChanged(m_cur);
    if (AfterPost)
        AfterPost(*this);
}

void Query::Cancel()
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    if (BeforeCancel)
        BeforeCancel(*this);
    const bool inserting = m_state == DataSetState::Insert;
    m_state = DataSetState::Browse;
    m_buffer.clear();
    m_modified = false;
    if (inserting) {
        // The new record was placed at m_cur, and every move settles the edit first, so it is
        // still there. Cancelling Insert brings back the record it was put in front of.
        m_rows.erase(m_rows.begin() + m_cur);
        invalidateIndexes();
        // After cancelling an append to three records, m_cur is 3 and falls back to 2, the last
        // one.
        if (m_cur >= RecordCount())
            m_cur = std::max(0, RecordCount() - 1);
        m_eof = m_bof = m_rows.empty();
        emit recordsReset();
    } else {
        emit recordChanged(m_cur);
    }
    if (AfterCancel)
        AfterCancel(*this);
}

void Query::Delete()
{
    requireActive();
    // Deleting a record that is still being entered only cancels it, and neither the delete
    // handlers nor any statement run.
    if (m_state == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (m_rows.empty())
        throw UsageError(QStringLiteral("Não é possível excluir: a consulta está vazia"));
    if (m_state == DataSetState::Edit)
        Cancel();
    if (BeforeDelete)
        BeforeDelete(*this);
    Row& row = m_rows[m_cur];
    if (!m_cachedUpdates) {
        if (!m_updateObject)
            throw UsageError(QStringLiteral("Não é possível modificar uma consulta somente leitura"));
        // An exception here leaves the record in the list, as it is removed only further down.
        applyOne(row, UpdateKind::Delete);
    } else if (row.status != UpdateStatus::Inserted) {
        // The row moves to a separate list to be deleted by ApplyUpdates or restored by
        // CancelUpdates. One still marked Inserted is simply dropped, with no DELETE queued.
        row.status = UpdateStatus::Deleted;
        m_deleted.push_back(std::move(row));
    }
    m_rows.erase(m_rows.begin() + m_cur);
    invalidateIndexes();
    // The following record takes the deleted one's position; after deleting the last, the new last
    // becomes current.
    if (m_cur >= RecordCount())
        m_cur = std::max(0, RecordCount() - 1);
    m_eof = m_rows.empty();
    m_bof = m_rows.empty();
    emit recordsReset();
    if (AfterDelete)
        AfterDelete(*this);
    scrolled();
}

// ---------------------------------------------------------------------------------------------------
// Cached updates

void Query::SetCachedUpdates(bool on)
{
    if (on == m_cachedUpdates)
        return;
    // Turning caching off discards the changes not yet marked as written; call ApplyUpdates and
    // CommitUpdates first to keep them.
    if (!on && UpdatesPending())
        CancelUpdates();
    m_cachedUpdates = on;
}

bool Query::UpdatesPending() const
{
    if (!m_deleted.empty())
        return true;
    // A record being inserted carries its status from the start, so it counts here even before a
    // field is filled in.
    for (const Row& r : m_rows)
        if (r.status != UpdateStatus::Unmodified)
            return true;
    return m_state == DataSetState::Edit || m_state == DataSetState::Insert ? m_modified : false;
}

UpdateStatus Query::RecordUpdateStatus() const
{
    return m_rows.empty() ? UpdateStatus::Unmodified : m_rows[m_cur].status;
}

UpdateStatus Query::updateStatusAt(int rec) const
{
    return m_rows.at(rec).status;
}

Variant Query::valueAt(int rec, int field) const
{
    // The record being edited shows its buffer, so a grid follows the typing before Post.
    if ((m_state == DataSetState::Edit || m_state == DataSetState::Insert) && rec == m_cur)
        return m_buffer.at(field);
    return rowValue(m_rows.at(rec), field);
}

Variant Query::oldValueAt(int rec, int field) const
{
    return rowOldValue(m_rows.at(rec), field);
}

void Query::applyOne(Row& r, UpdateKind kind, bool savepoint)
{
    if (!m_updateObject)
        throw UsageError(QStringLiteral("A consulta não tem objeto de atualização para gravar os registros"));
    const int n = m_updateObject->run(*this, r, kind, savepoint);
    // Exactly one row must be affected: 0 means the key matched nothing, perhaps because someone
    // else changed the record, and 2 that it was not unique. A negative count passes unchecked.
    if (n >= 0 && n != 1)
        throw DatabaseError(QStringLiteral("Falha na atualização: %1 registros afetados (esperado 1)").arg(n),
                            QStringLiteral("02000"), {}, {}, statementTag(m_updateObject->SQL(kind).Text()));
}

// Writes the cached changes but leaves the rows marked as changed. CommitUpdates has to follow
// once the transaction is sure to stand; without it, a second call would send the same changes
// again.
void Query::ApplyUpdates()
{
    requireActive();
    CheckBrowseMode();
    if (!UpdatesPending())
        return;
    // One modified record inside the caller's transaction: its savepoint, its statement and the
    // savepoint's release in one round trip. A statement that writes no row changes nothing, so the
    // savepoint released with it has nothing to undo.
    Database& db = database();
    {
        Row* unico = nullptr;
        int waiting = 0;
        for (Row& r : m_rows)
            if (r.status != UpdateStatus::Unmodified) {
                ++waiting;
                unico = &r;
            }
        // The count is tested first because unico is null when no row is waiting. Inserted or
        // deleted rows, several changes, or no open transaction take the general way below.
        if (waiting == 1 && unico->status == UpdateStatus::Modified && m_deleted.empty() && m_updateObject &&
            db.Connected() && db.InTransaction() && !db.InsideSave()) {
            // Bound before the pipeline exists, so a missing value throws with nothing sent.
            BoundStatement escrita = m_updateObject->bind(*this, *unico, UpdateKind::Modify);
            Pipeline p(db);
            p.add("SAVEPOINT zunda_apply", {}, escrita.tagSource);
            const int w = p.add(escrita.text.toUtf8(), std::move(escrita.values), escrita.tagSource);
            const int fim = p.add("RELEASE SAVEPOINT zunda_apply", {}, escrita.tagSource);
            p.run();
            PgResult res;
            try {
                // Read in the order sent; from the first failure on, result throws that same
                // error.
                p.result(0);
                res = p.result(w);
                p.result(fim);
            } catch (const DatabaseError&) {
                // Going back to the savepoint leaves the caller's transaction usable, as it was
                // before the write. With the connection lost there is nothing to go back to.
                if (db.Connected() && PQtransactionStatus(db.Handle()) == PQTRANS_INERROR)
                    db.ExecRaw("ROLLBACK TO SAVEPOINT zunda_apply; RELEASE SAVEPOINT zunda_apply");
                throw;
            }
            const QByteArray tuples = PQcmdTuples(res.get());
            // A command that reports no count gives -1 and skips the check.
            const int n = tuples.isEmpty() ? -1 : tuples.toInt();
            if (n >= 0 && n != 1)
                throw DatabaseError(
                    QStringLiteral("Falha na atualização: %1 registros afetados (esperado 1)").arg(n),
                    QStringLiteral("02000"), {}, {}, statementTag(escrita.tagSource));
            return;
        }
    }
    // All rows or none: in the caller's transaction under a savepoint, else in a transaction of our own,
    // so that the cache, kept whole on failure, can simply be applied again.
    SavepointGuard guard(db);
    // Deletions go first, so that a new or changed row may take over a key that a deleted one
    // frees, for example code 7 deleted and entered again. The rows need no savepoint of their
    // own, as the guard covers them all.
    for (Row& r : m_deleted)
        applyOne(r, UpdateKind::Delete, false);
    for (Row& r : m_rows) {
        if (r.status == UpdateStatus::Modified)
            applyOne(r, UpdateKind::Modify, false);
        else if (r.status == UpdateStatus::Inserted)
            applyOne(r, UpdateKind::Insert, false);
    }
    // Reached only when every row was written, since an exception from any of them leaves before
    // this.
    guard.commit();
}

// Writes the one waiting change and opens leitura in a single round trip when that is possible,
// otherwise one after the other. As with ApplyUpdates, CommitUpdates is left to the caller.
void Query::ApplyUpdatesAndOpen(Query& leitura)
{
    requireActive();
    CheckBrowseMode();
    Database& db = database();
    Row* unico = nullptr;
    int waiting = 0;
    for (Row& r : m_rows)
        if (r.status != UpdateStatus::Unmodified) {
            ++waiting;
            unico = &r;
        }
    // Requires that no transaction is open: the two statements then form an implicit one, and a
    // failure of the reading undoes the write too.
    const bool together = waiting == 1 && unico->status == UpdateStatus::Modified && m_deleted.empty() &&
                          m_updateObject && !leitura.Active() && &leitura.database() == &db &&
                          db.Connected() && !db.InTransaction();
    if (!together) {
        ApplyUpdates();
        leitura.Open();
        return;
    }
    BoundStatement escrita = m_updateObject->bind(*this, *unico, UpdateKind::Modify);
    Pipeline p(db);
    const int w = p.add(escrita.text.toUtf8(), std::move(escrita.values), escrita.tagSource);
    // Queued after the write, so the reading sees the changed row. leitura's BeforeOpen runs here,
    // before either statement is sent, and cannot see the change yet.
    const int r = leitura.addOpenTo(p);
    p.run();
    PgResult res = p.result(w);
    const QByteArray tuples = PQcmdTuples(res.get());
    const int n = tuples.isEmpty() ? -1 : tuples.toInt();
    if (n >= 0 && n != 1)
        throw DatabaseError(QStringLiteral("Falha na atualização: %1 registros afetados (esperado 1)").arg(n),
                            QStringLiteral("02000"), {}, {}, statementTag(escrita.tagSource));
    leitura.adoptResult(p.result(r));
}

// Hands out the statement of the single waiting change for the caller to send along with others.
// With none, several, an insertion or a deletion waiting it returns false and leaves out alone.
// The row stays marked as changed until CommitUpdates.
bool Query::WaitingModify(BoundStatement& out)
{
    requireActive();
    CheckBrowseMode();
    Row* unico = nullptr;
    int waiting = 0;
    for (Row& r : m_rows)
        if (r.status != UpdateStatus::Unmodified) {
            ++waiting;
            unico = &r;
        }
    if (waiting != 1 || unico->status != UpdateStatus::Modified || !m_deleted.empty() || !m_updateObject)
        return false;
    out = m_updateObject->bind(*this, *unico, UpdateKind::Modify);
    return true;
}

// Sends nothing: it only records that the cached changes are now in the database. The visible
// values do not change, so the indexes remain right.
void Query::CommitUpdates()
{
    m_deleted.clear();
    for (Row& r : m_rows) {
        if (r.status == UpdateStatus::Unmodified)
            continue;
        // The new values become the old ones, which the next update will look for.
        if (r.cur)
            r.base = std::move(r.cur);
        r.status = UpdateStatus::Unmodified;
    }
}

void Query::CancelUpdates()
{
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        Cancel();
    std::vector<Row> kept;
    kept.reserve(m_rows.size() + m_deleted.size());
    for (Row& r : m_rows) {
        // New rows are left out altogether; changed ones lose their new values and show the
        // earlier ones again.
        if (r.status == UpdateStatus::Inserted)
            continue;
        r.cur.reset();
        r.status = UpdateStatus::Unmodified;
        kept.push_back(std::move(r));
    }
    for (Row& r : m_deleted) {
        r.cur.reset();
        r.status = UpdateStatus::Unmodified;
        kept.push_back(std::move(r));
    }
    // The deleted rows were added at the end, and sorting by place number puts them back: with
    // rows 0, 2, 3 kept and 1 deleted, the order becomes 0, 1, 2, 3.
    std::stable_sort(kept.begin(), kept.end(), [](const Row& a, const Row& b) { return a.ord < b.ord; });
    m_rows = std::move(kept);
    m_deleted.clear();
    invalidateIndexes();
    if (m_cur >= RecordCount())
        m_cur = std::max(0, RecordCount() - 1);
    m_bof = m_eof = m_rows.empty();
    if (Active())
        emit recordsReset();
}

} // namespace zunda::db
