#pragma once

#include <QString>
#include <functional>

#include "common/DoubleArray2D.h"

namespace zeq {

// The pairwise merge of two raw sets (column 0 X, column 1 Y, each sorted ascending by X). The
// set that reaches the higher X is the upper set; where its low end runs into the range of the
// lower set and departs from it (two failed band tests in a row, 0.1 % and then 0.045 % around
// the lower set's segments), the low end is cut off. Everything else of both sets is kept; the
// result is sorted by X.
class RawSetMerge {
public:
    using Status = std::function<void(const QString&)>;

    // Errors (an empty set, a row without Y, more rows than 16-bit indexes reach) are shown
    // ("Error in rawData:consolidateRaw") and give an empty set with ArrayIsEmpty True.
    // `status` receives the progress texts, each ending with `seriesName`.
    static DoubleArray2D consolidateRaw(const DoubleArray2D& first, const DoubleArray2D& second, bool& ArrayIsEmpty,
                                        bool bInverted, bool ratioCurve, const QString& seriesName,
                                        const Status& status);

private:
    static DoubleArray2D merge(DoubleArray2D first, DoubleArray2D second, bool bInverted, bool ratioCurve,
                               const QString& seriesName, const Status& status);
    // The first row of the upper set that is kept.
    static int cutOf(const DoubleArray2D& upper, const DoubleArray2D& lower);
    static DoubleArray2D thinRatioCurve(DoubleArray2D merged);
};

}  // namespace zeq
