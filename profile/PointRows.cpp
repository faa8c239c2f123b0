#include "profile/PointRows.h"

#include <QSqlError>
#include <QSqlQuery>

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

void exec(QSqlQuery& query) {
    if (!query.exec()) throw VbError::service(query.lastError().text());
}

}  // namespace

void PointRows::insert(QSqlDatabase& db, const QString& table, qint64 ownerId,
                       const QList<XYPoint>& points) {
    const QString name = checkedPointTable(table);
    if (points.isEmpty()) return;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO %1 (X, Y, meterID) VALUES (?, ?, ?)").arg(name));
    for (const XYPoint& p : points) {
        query.bindValue(0, p.X);
        query.bindValue(1, p.Y);
        query.bindValue(2, ownerId);
        exec(query);
    }
}

QList<XYPoint> PointRows::select(QSqlDatabase& db, const QString& table, qint64 ownerId) {
    const QString name = checkedPointTable(table);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT X, Y FROM %1 WHERE meterID = ? ORDER BY rowid").arg(name));
    query.addBindValue(ownerId);
    exec(query);
    QList<XYPoint> points;
    while (query.next()) points.append({query.value(0).toString(), query.value(1).toString()});
    return points;
}

}  // namespace zeq
