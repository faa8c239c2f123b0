/*
 * Reads, deletes and adds the points of one series through the connection it is given. Each
 * statement takes its table name from a check against the schema, while the values are bound.
 */
#include "calibration/SeriesPoints.h"

#include <cmath>

#include "calibration/CalibrationSchema.h"
#include "common/VbError.h"

namespace zeq {

namespace {

// A table name cannot be bound as a value, so it becomes part of the SQL text; only the name
// returned by the schema look-up goes in.
QString checkedTable(const QString& table) {
    const QString name = CalibrationSchema::pointTable(table);
    if (name.isEmpty()) throw VbError::service(QStringLiteral("Not a point table: ") + table);
    return name;
}

}  // namespace

Recordset SeriesPoints::select(CalConnection& c, const QString& table, int32_t seriesID,
                               Order order) {
    QString orderBy = QStringLiteral("rowid");
    if (order == Order::Roshko) orderBy = QStringLiteral("Roshko, rowid");
    if (order == Order::Strouhal) orderBy = QStringLiteral("Strouhal, rowid");
    return c.select(QStringLiteral("SELECT Roshko, Strouhal FROM %1 WHERE seriesID = ? ORDER BY %2")
                        .arg(checkedTable(table), orderBy),
                    {seriesID});
}

void SeriesPoints::remove(CalConnection& c, const QString& table, int32_t seriesID) {
    c.execute(QStringLiteral("DELETE FROM %1 WHERE seriesID = ?").arg(checkedTable(table)),
              {seriesID});
}

void SeriesPoints::insert(CalConnection& c, const QString& table, int32_t seriesID,
                          const DoubleArray2D& points) {
    const QString sql =
        QStringLiteral("INSERT INTO %1 (seriesID, Roshko, Strouhal) VALUES (?, ?, ?)")
            .arg(checkedTable(table));
    // Rows are checked and written one at a time, so a bad third point raises after two inserts
    // have run; undoing those is up to the caller's transaction.
    for (const auto& point : points) {
        if (point.size() < 2) throw VbError::subscriptOutOfRange();
        // SQLite would keep a NaN as NULL: refuse what cannot be read back.
        if (!std::isfinite(point[0]) || !std::isfinite(point[1])) throw VbError::overflow();
        c.execute(sql, {seriesID, point[0], point[1]});
    }
}

}  // namespace zeq
