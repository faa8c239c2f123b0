#pragma once

#include <QSqlDatabase>
#include <QString>

namespace zeq {

// Begins a write transaction; rolls it back when it goes out of scope without commit(), so a
// failure anywhere in a save leaves nothing half-written. It begins IMMEDIATE: the write lock is
// taken (waiting out the connection's busy time-out) before anything is read, so two programs
// saving at once take turns instead of one failing on a deferred lock upgrade.
class SqlTransaction {
public:
    explicit SqlTransaction(QSqlDatabase& db);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    bool active() const { return m_active; }
    bool commit();
    // Why the transaction could not begin or commit.
    const QString& error() const { return m_error; }

private:
    bool begin();

    QSqlDatabase& m_db;
    QString m_error;
    bool m_active;
};

}  // namespace zeq
