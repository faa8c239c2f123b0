#pragma once

#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <limits>
#include <vector>

#include "calibration/Curve40Record.h"
#include "calibration/Recordset.h"
#include "calibration/SeriesInfoRecord.h"
#include "common/DoubleArray2D.h"

// The calibration library's small readers of the calibration database and array routines. A
// connection argument left absent (nullptr) makes the routine open and close its own.
namespace zeq::misc {

// The Roshko (column 0) and Strouhal (column 1) values of a series' rows in a point table, as
// stored. Errors are shown ("Error in misc:getRSvalues") and give an empty table.
DoubleArray2D getRSvalues(const QString& table, int32_t seriesID, QSqlDatabase* conn = nullptr);

// Record-count rows from the current one: column 0 Roshko, column 1 Strouhal. More than 32767
// rows raise Overflow; a Null value Invalid use of Null.
DoubleArray2D RecordsetToArray(Recordset& rs);
// Up to the first 40 rows in single precision: Roshko in X, Strouhal in Y; the rest stays 0.
Curve40Record RecordsetToCurve40(Recordset& rs);
// The same with Strouhal in X and Roshko in Y.
Curve40Record RecordsetToCurve40Ratio(Recordset& rs);

// The series of that name under the serial number's newest calibration that has one (a negative
// ReCalID) or under exactly ReCalID: kind 1 with one series entry, or kind -1 with meter ID -1.
// Errors are shown ("Error in Misc:getSeriesID") and give the empty record.
SeriesInfoRecord getSeriesID(const QString& SeriesName, const QString& SerialNumber,
                             QSqlDatabase* conn = nullptr, int16_t ReCalID = -1);

// True when X never rises as Y rises; fewer than two points pass. Y shorter than X raises
// Subscript out of range.
bool RatioDescCheck(const std::vector<double>& X, const std::vector<double>& Y);

// The highest index as a 16-bit number; -1 for an array without elements or one too long for
// 16 bits.
template <typename Array>
int16_t SafeUBound(const Array& array) {
    const auto size = static_cast<unsigned long long>(array.size());
    if (size == 0 || size > std::numeric_limits<int16_t>::max() + 1ull) return -1;
    return int16_t(size - 1);
}

}  // namespace zeq::misc
