#pragma once

#include <QString>
#include <QStringList>

#include <libpq-fe.h>

// One statement with its parameters as text (PQexecParams); the caller clears the result.
PGresult* execParams(PGconn* conn, const QString& sql, const QStringList& params = {});

// The first row of a query (its columns as text, NULL as an empty text) on a connection of its own to
// conninfo: what the database holds, seen from outside the screens. Without parameters the text may hold
// several statements (the last one's rows count). A failure gives a warning and no row; ok, when given,
// says whether the statements ran.
QStringList linhaEm(const QString& conninfo, const QString& sql, const QStringList& params = {},
                    bool* ok = nullptr);
// The first column of that row; empty for no row or NULL.
QString valorEm(const QString& conninfo, const QString& sql, const QStringList& params = {},
                bool* ok = nullptr);

// A fresh database for one test, copied from the template that the test command loaded (schema and demo
// data), on the private cluster the test command started. Dropped again when the object goes.
//
// Environment (set by scripts/test):
//   ZUNDA_TEST_ADMIN_CONNINFO  conninfo of the bootstrap role on the test cluster, without dbname
//   ZUNDA_TEST_TEMPLATE        name of the template database (demo slaughter day: the day the test
//                              command started)
//   ZUNDA_TEST_TEMPLATE_DIA_FIXO  the same demo for the fixed slaughter day ZUNDA_TEST_DIA_FIXO, for tests
//                              that compare printed pages, whose dates and sequences follow the day
//   ZUNDA_TEST_CREDENTIALS     KEY=VALUE file with the demo operators' generated passwords
class TestDatabase
{
public:
    enum class Modelo { DoDia, DiaFixo };
    explicit TestDatabase(Modelo modelo = Modelo::DoDia);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // Empty when the environment is missing; say why with errorString().
    bool isValid() const { return !m_name.isEmpty(); }
    QString errorString() const { return m_error; }

    QString name() const { return m_name; }
    // conninfo of the bootstrap (superuser) role on this database.
    QString adminConninfo() const;
    // conninfo of a login role on this database.
    QString conninfoAs(const QString& user, const QString& password) const;
    // conninfo of the demo operator (the credentials file's ZUNDA_OPERATOR), as a workstation logs in.
    QString operatorConninfo() const
    {
        return conninfoAs(credential(QStringLiteral("ZUNDA_OPERATOR")),
                          credential(QStringLiteral("ZUNDA_OPERATOR_PASSWORD")));
    }
    // A new connection as the bootstrap role; the caller owns it (PQfinish).
    PGconn* connectAdmin() const;

    // The slaughter day of the fixed-day template (YYYY-MM-DD).
    static QString diaFixo();
    // A value of the credentials file (for example ZUNDA_OPERATOR, ZUNDA_OPERATOR_PASSWORD).
    static QString credential(const QString& key);
    // Runs one statement as the bootstrap role on this database; throws std::runtime_error on error.
    void exec(const QString& sql) const;
    // The first column of the first row of a query with $n parameters, run as the bootstrap role (what
    // the database holds, seen from outside the screens); empty for no row or NULL, with a warning on
    // error (valorEm on this database).
    QString valor(const QString& sql, const QStringList& params = {}, bool* ok = nullptr) const;
    // The whole first row of that query (linhaEm on this database).
    QStringList linha(const QString& sql, const QStringList& params = {}) const;

private:
    QString m_name;
    QString m_error;
    QString m_base;
};

// Use at the top of a test function: fails the test (never skips) when no test cluster is around.
#define REQUIRE_TEST_DATABASE(db)                                                                            \
    do {                                                                                                     \
        if (!(db).isValid())                                                                                 \
            QFAIL(qPrintable((db).errorString()));                                                           \
    } while (0)
