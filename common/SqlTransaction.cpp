/*
 * Ties a transaction to an object: the constructor begins it, commit ends it, and the destructor
 * rolls back one still active.
 */
#include "common/SqlTransaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include "common/SqlFault.h"

namespace zeq {

SqlTransaction::SqlTransaction(QSqlDatabase& db) : m_db(db), m_active(begin()) {}

SqlTransaction::~SqlTransaction() {
    if (m_active) m_db.rollback();
}

bool SqlTransaction::begin() {
    QSqlQuery query(m_db);
    // IMMEDIATE takes the write lock at once, so a wait for another writer happens here and not
    // halfway through the work.
    if (query.exec(QStringLiteral("BEGIN IMMEDIATE"))) return true;
    m_error = SqlFault::cause(query.lastError());
    return false;
}

bool SqlTransaction::commit() {
    if (!m_active) return false;
    // Cleared first, so the destructor does not roll back again after either outcome.
    m_active = false;
    if (m_db.commit()) return true;
    m_error = SqlFault::cause(m_db.lastError());
    m_db.rollback();
    return false;
}

}  // namespace zeq
