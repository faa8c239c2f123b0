#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "profile/XYPoint.h"

namespace zeq {

// The child rows of a point table (columns X, Y, meterID), in point order.
class PointRows {
public:
    // Only tables of the schema's point-table list; anything else raises.
    static void insert(QSqlDatabase& db, const QString& table, qint64 ownerId,
                       const QList<XYPoint>& points);
    // A column holding no value reads as an empty text.
    static QList<XYPoint> select(QSqlDatabase& db, const QString& table, qint64 ownerId);
};

}  // namespace zeq
