#pragma once

#include <QString>

#include "profile/ProfileParameterID.h"

namespace zeq {

// One row of a report table (the profile's or a meter's).
struct udtReportItem {
    QString Name;
    // The row's report-flag parameter in the old report style; -1 when it has none.
    ProfileParameterID PID = ProfileParameterID{0};
    // The row's bits in report masks 1 and 2: 32-bit patterns held as their signed values.
    double BitMask1 = 0;
    double BitMask2 = 0;
    QString Value;  // as the device last reported it
    QString EU;
    QString Counts;
    bool Enabled = false;
    QString XMLBaseName;  // names the row's document elements and database columns

    friend bool operator==(const udtReportItem&, const udtReportItem&) = default;
};

}  // namespace zeq
