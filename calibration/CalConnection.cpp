/*
 * Binds one library call to the caller's database or to one opened here, and turns a transaction
 * that cannot begin or commit into a VbError.
 */
#include "calibration/CalConnection.h"

#include <QSqlQuery>

#include "calibration/modTVIcommon.h"
#include "common/VbError.h"

namespace zeq {

CalConnection::CalConnection(QSqlDatabase* given) : m_db(given) {
    if (given && given->isValid()) return;
    QString location;
    m_own = modTVIcommon::getConnection(location);
    // m_db points into m_own here, so the connection must stay owned for as long as this object
    // uses it.
    m_db = &m_own->db();
}

Recordset CalConnection::select(const QString& sql, const QVariantList& values) {
    return Recordset::open(*m_db, sql, values);
}

qint64 CalConnection::execute(const QString& sql, const QVariantList& values) {
    return Recordset::run(*m_db, sql, values).lastInsertId().toLongLong();
}

std::unique_ptr<SqlTransaction> CalConnection::begin() {
    auto transaction = std::make_unique<SqlTransaction>(*m_db);
    if (!transaction->active()) throw VbError::service(transaction->error());
    return transaction;
}

void CalConnection::commit(SqlTransaction& transaction) {
    if (!transaction.commit()) throw VbError::service(transaction.error());
}

}  // namespace zeq
