#include "common/SqlSteps.h"

#include <QSqlError>
#include <QSqlQuery>

#include "common/VbError.h"

namespace zeq::SqlSteps {

void prepare(QSqlQuery& query, const QString& sql) {
    if (!query.prepare(sql)) throw VbError::service(query.lastError().text());
}

void exec(QSqlQuery& query) {
    if (!query.exec()) throw VbError::service(query.lastError().text());
}

}  // namespace zeq::SqlSteps
