#pragma once

#include <QString>
#include <cstdint>

#include "calibration/CalConnection.h"
#include "calibration/Recordset.h"
#include "common/DoubleArray2D.h"

namespace zeq {

// The rows of one series in a point table ("raw1" to "raw4", "merge", "curve"). A table name
// that is not one of those raises VbError.
class SeriesPoints {
  public:
    enum class Order { Stored, Roshko, Strouhal };

    // Columns Roshko and Strouhal, in the order asked for (ties and Stored: as stored).
    static Recordset select(CalConnection& c, const QString& table, int32_t seriesID,
                            Order order = Order::Stored);
    static void remove(CalConnection& c, const QString& table, int32_t seriesID);
    // One row per point, in index order: column 0 Roshko, column 1 Strouhal. A row without
    // both raises Subscript out of range, a value that is not finite Overflow.
    static void insert(CalConnection& c, const QString& table, int32_t seriesID,
                       const DoubleArray2D& points);
};

}  // namespace zeq
