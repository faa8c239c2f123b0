#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "calibration/Curve40Record.h"
#include "calibration/DataSetRecord.h"
#include "common/DoubleArray2D.h"

namespace zeq {

// One named series of one calibration.
struct SeriesRecord {
    // The raw data sets 1 to 4 (tables "raw1" to "raw4"): Raw(k); another k raises Subscript out
    // of range.
    struct RawSets {
        DataSetRecord& operator()(int k);
        const DataSetRecord& operator()(int k) const;
        bool operator==(const RawSets&) const = default;

        std::array<DataSetRecord, 4> sets;
    };

    RawSets Raw;
    DoubleArray2D Merged;
    DoubleArray2D Fitted;
    Curve40Record Fitted40;  // Roshko in X
    Curve40Record Ratio40;   // a ratio series: Strouhal in X, Roshko in Y
    QString Name;
    int32_t SeriesID = 0;
    QString Summary;  // the fit report

    bool operator==(const SeriesRecord&) const = default;
};

}  // namespace zeq
