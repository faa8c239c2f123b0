/*
 * Wraps the two Qt calls so that callers need no check after each: a false result leaves as an
 * exception.
 */
#include "common/SqlSteps.h"

#include <QSqlError>
#include <QSqlQuery>

#include "common/SqlFault.h"
#include "common/VbError.h"

namespace zeq::SqlSteps {

void prepare(QSqlQuery& query, const QString& sql) {
    if (!query.prepare(sql)) throw VbError::service(SqlFault::cause(query.lastError()));
}

void exec(QSqlQuery& query) {
    if (!query.exec()) throw VbError::service(SqlFault::cause(query.lastError()));
}

}  // namespace zeq::SqlSteps
