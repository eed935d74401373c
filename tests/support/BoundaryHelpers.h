#pragma once

#include <QApplication>
#include <QLibrary>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

#include <libpq-fe.h>

#include "TestDatabase.h"

// The local clock of these tests is UTC, and so is the time zone of every session they open (PGTZ, as a
// host whose server keeps the workstations' zone), whatever the zone of the machine and of its cluster: a
// session time zone of N hours then puts the server's clock N hours away from the local one.
inline void useUtcAsLocalTime()
{
    qputenv("TZ", "UTC");
    qputenv("PGTZ", "UTC");
    tzset();
}

// The host's session rows for the demo operator (server name, login, language, company 1), as the host
// writes them before it hands its connection to the library.
inline QList<QPair<QString, QString>> sessaoDoOperador(const QString& servidor = QStringLiteral("teste"))
{
    return {{QStringLiteral("SERVER NAME"), servidor},
            {QStringLiteral("USER NAME"), TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR"))},
            {QStringLiteral("LANGUAGE"), QStringLiteral("1")},
            {QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1")}};
}

// One connection as the demo operator (what the host hands to the library).
class OperatorConnection
{
public:
    explicit OperatorConnection(const TestDatabase& db)
    {
        m_conn = PQconnectdb(db.operatorConninfo().toUtf8().constData());
        if (PQstatus(m_conn) != CONNECTION_OK)
            throw std::runtime_error(std::string("operator login failed: ") + PQerrorMessage(m_conn));
    }
    ~OperatorConnection() { PQfinish(m_conn); }
    OperatorConnection(const OperatorConnection&) = delete;
    OperatorConnection& operator=(const OperatorConnection&) = delete;

    PGconn* get() const { return m_conn; }
    intptr_t handle() const { return reinterpret_cast<intptr_t>(m_conn); }

    // Runs one statement; the first column of the first row, or an empty text.
    QString exec(const QString& sql, const QStringList& params = {}) const
    {
        PGresult* r = execParams(m_conn, sql, params);
        const ExecStatusType st = PQresultStatus(r);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
            const std::string msg = PQresultErrorMessage(r);
            PQclear(r);
            throw std::runtime_error(msg);
        }
        QString out;
        if (PQntuples(r) > 0 && PQnfields(r) > 0)
            out = QString::fromUtf8(PQgetvalue(r, 0, 0));
        PQclear(r);
        return out;
    }

    // The host's session rows, in order.
    void writeSessionRows(const QList<QPair<QString, QString>>& rows) const
    {
        int n = 0;
        for (const auto& [name, value] : rows)
            exec(QStringLiteral(
                     "INSERT INTO zunda.zunda_session (name, c_value, n_value) VALUES ($1, $2, $3)"),
                 {QStringLiteral("*BDE*") + name, value, QString::number(++n)});
    }

private:
    PGconn* m_conn = nullptr;
};

// The visible top-level widget of that object name, or nullptr.
inline QWidget* findWindow(const QString& objectName, bool visibleOnly = false)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == objectName && (!visibleOnly || w->isVisible()))
            return w;
    return nullptr;
}

// Runs action on the next modal window (from inside its own loop); at most timeoutMs of polling.
inline void onNextModal(std::function<void(QWidget*)> action, int timeoutMs = 10000)
{
    auto* timer = new QTimer(qApp);
    auto elapsed = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        *elapsed += 20;
        QWidget* w = QApplication::activeModalWidget();
        if ((w && w->isVisible()) || *elapsed > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            if (w)
                action(w);
        }
    });
    timer->start(20);
}
