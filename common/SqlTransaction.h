#pragma once

#include <QSqlDatabase>

namespace zeq {

// Begins a transaction; rolls it back when it goes out of scope without commit(), so a failure
// anywhere in a save leaves nothing half-written.
class SqlTransaction {
public:
    explicit SqlTransaction(QSqlDatabase& db);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    bool active() const { return m_active; }
    bool commit();

private:
    QSqlDatabase& m_db;
    bool m_active;
};

}  // namespace zeq
