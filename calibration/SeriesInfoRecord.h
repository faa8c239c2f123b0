#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "calibration/SeriesRecord.h"

namespace zeq {

// The result of a meter look-up and the carrier of series data.
struct SeriesInfoRecord {
    enum : int32_t {
        Empty = 0,         // a failed or refused operation
        InMeter = 1,       // found in table "meter"
        InMasterList = 2,  // found only in table "masterMeterList"
        NotFound = -1,
    };

    int32_t Kind = Empty;
    int32_t MeterID = 0;
    int16_t ReCalID = 0;
    QString MeterSN;               // the serial number asked for
    QString SerialNumberAdjusted;  // empty when Null or from "masterMeterList"
    std::vector<SeriesRecord> Series;

    // Series(i); an index without an entry raises Subscript out of range.
    SeriesRecord& series(std::size_t i);
    const SeriesRecord& series(std::size_t i) const;

    bool operator==(const SeriesInfoRecord&) const = default;
};

}  // namespace zeq
