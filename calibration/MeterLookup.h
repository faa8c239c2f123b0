#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "calibration/CalConnection.h"

namespace zeq {

// The queries that find one calibration of a serial number: the newest one for a negative
// ReCalID, else exactly that ReCalID.
class MeterLookup {
  public:
    struct Row {
        int32_t ID = 0;  // the meter's (or master list row's) ID
        int16_t ReCalID = 0;
        QString SerialNumberAdjusted;
        int32_t SeriesID = 0;  // only from series()
    };

    // A "meter" row of the serial number.
    static std::optional<Row> meter(CalConnection& c, const QString& MeterSN, int16_t ReCalID);
    // A "series" row of that name under a "meter" row of the serial number.
    static std::optional<Row> series(CalConnection& c, const QString& MeterSN,
                                     const QString& SeriesName, int16_t ReCalID);
    // A "masterMeterList" row of the serial number.
    static std::optional<Row> master(CalConnection& c, const QString& MeterSN, int16_t ReCalID);

    // The ID of the series of that name under the meter ID; a missing series is added.
    static int32_t seriesOfMeter(CalConnection& c, int32_t meterID, const QString& SeriesName);
};

}  // namespace zeq
