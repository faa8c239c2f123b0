/*
 * Helpers that read stored series points into arrays or fixed-size curve records, look up a
 * meter's series, and test a ratio curve for rises. The two functions that take a database handle
 * catch their own errors, report them and return an empty or default value, whereas the recordset
 * converters let errors pass to the caller.
 */
#include "calibration/misc.h"

#include "bandtest/clsFittedCurve.h"
#include "calibration/CalConnection.h"
#include "calibration/MeterLookup.h"
#include "calibration/SeriesPoints.h"
#include "common/Notifier.h"
#include "common/VbError.h"

namespace zeq::misc {

namespace {

const QString kRoshko = QStringLiteral("roshko");
const QString kStrouhal = QStringLiteral("strouhal");

// Reads on from the current row until the record is full or the rows run out. Rows beyond its
// capacity are left unread, and unused places keep the values the record was created with.
Curve40Record toCurve40(Recordset& rs, const QString& xColumn, const QString& yColumn) {
    Curve40Record curve;
    for (std::size_t i = 0; i < curve.X.size() && !rs.atEnd(); ++i, rs.MoveNext()) {
        curve.X[i] = rs.singleValue(xColumn);
        curve.Y[i] = rs.singleValue(yColumn);
    }
    return curve;
}

}  // namespace

// An empty result can mean no points or a reported error; the return value doesn't tell them
// apart.
DoubleArray2D getRSvalues(const QString& table, int32_t seriesID, QSqlDatabase* conn) {
    try {
        CalConnection c(conn);
        Recordset rs = SeriesPoints::select(c, table, seriesID);
        return RecordsetToArray(rs);
    } catch (const std::exception& e) {
        Notifier::reportError(QStringLiteral("misc:getRSvalues"), e);
        return {};
    }
}

DoubleArray2D RecordsetToArray(Recordset& rs) {
    // Reads the full count from the current position, so the recordset must stand on its first
    // row. More than 32767 rows raise an overflow.
    const int n = rs.RecordCount();
    if (n > std::numeric_limits<int16_t>::max()) throw VbError::overflow();
    DoubleArray2D points;
    points.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i, rs.MoveNext())
        points.push_back({rs.doubleValue(kRoshko), rs.doubleValue(kStrouhal)});
    return points;
}

Curve40Record RecordsetToCurve40(Recordset& rs) {
    return toCurve40(rs, kRoshko, kStrouhal);
}

Curve40Record RecordsetToCurve40Ratio(Recordset& rs) {
    // The columns are swapped for ratio curves: a row with roshko 2.5 and strouhal 1.5 gives X =
    // 1.5 and Y = 2.5.
    return toCurve40(rs, kStrouhal, kRoshko);
}

SeriesInfoRecord getSeriesID(const QString& SeriesName, const QString& SerialNumber,
                             QSqlDatabase* conn, int16_t ReCalID) {
    try {
        CalConnection c(conn);
        SeriesInfoRecord record;
        record.MeterSN = SerialNumber;
        const auto row = MeterLookup::series(c, SerialNumber, SeriesName, ReCalID);
        if (!row) {
            record.Kind = SeriesInfoRecord::NotFound;
            // An unknown series still returns the serial number, with Kind NotFound and MeterID
            // -1; after an error the record is a default one without the serial number.
            record.MeterID = -1;
            return record;
        }
        record.Kind = SeriesInfoRecord::InMeter;
        record.MeterID = row->ID;
        record.ReCalID = row->ReCalID;
        record.SerialNumberAdjusted = row->SerialNumberAdjusted;
        SeriesRecord series;
        series.SeriesID = row->SeriesID;
        series.Name = SeriesName;
        record.Series.push_back(series);
        return record;
    } catch (const std::exception& e) {
        Notifier::reportError(QStringLiteral("Misc:getSeriesID"), e);
        return {};
    }
}

bool RatioDescCheck(const std::vector<double>& X, const std::vector<double>& Y) {
    return !clsFittedCurve::firstRisingX(X, Y).has_value();
}

}  // namespace zeq::misc
