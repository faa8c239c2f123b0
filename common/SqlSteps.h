#pragma once

#include <QString>

class QSqlQuery;

// The two steps of a statement with their result checked: a failure raises VbError with its
// cause (SqlFault), so a statement that could not be prepared is never run with values bound to
// nothing.
namespace zeq::SqlSteps {

void prepare(QSqlQuery& query, const QString& sql);
void exec(QSqlQuery& query);

}  // namespace zeq::SqlSteps
