/*
 * Writes and reads the X and Y rows that belong to one owner id. A table name cannot be a bound
 * parameter, so both methods first pass it through checkedPointTable before it enters the SQL
 * text; values and ids are bound. No transaction is opened here, so grouping the inserts is up to
 * the caller.
 */
#include "profile/PointRows.h"

#include <QSqlQuery>

#include "common/SqlSteps.h"
#include "common/VbError.h"
#include "profile/HistorySchema.h"

namespace zeq {

namespace {

QString checkedPointTable(const QString& table) {
    if (!HistorySchema::isPointTable(table))
        throw VbError::service(QStringLiteral("Not a point table of the history database: ") +
                               table);
    return u'"' + HistorySchema::tableName(table) + u'"';
}

}  // namespace

void PointRows::insert(QSqlDatabase& db, const QString& table, qint64 ownerId,
                       const QList<XYPoint>& points) {
    const QString name = checkedPointTable(table);
    // Tested after the name, so a wrong table raises even with no points.
    if (points.isEmpty()) return;
    QSqlQuery query(db);
    SqlSteps::prepare(query,
                      QStringLiteral("INSERT INTO %1 (X, Y, meterID) VALUES (?, ?, ?)").arg(name));
    // One prepared statement serves all points; inserting them in list order is what lets select
    // restore that order by rowid.
    for (const XYPoint& p : points) {
        query.bindValue(0, p.X);
        query.bindValue(1, p.Y);
        query.bindValue(2, ownerId);
        SqlSteps::exec(query);
    }
}

QList<XYPoint> PointRows::select(QSqlDatabase& db, const QString& table, qint64 ownerId) {
    const QString name = checkedPointTable(table);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    SqlSteps::prepare(
        query, QStringLiteral("SELECT X, Y FROM %1 WHERE meterID = ? ORDER BY rowid").arg(name));
    query.addBindValue(ownerId);
    SqlSteps::exec(query);
    QList<XYPoint> points;
    while (query.next()) points.append({query.value(0).toString(), query.value(1).toString()});
    return points;
}

}  // namespace zeq
