#pragma once

#include <QVariant>
#include <QVariantList>
#include <array>
#include <cstdint>

#include "calibration/CalConnection.h"
#include "calibration/SeriesInfoRecord.h"
#include "common/DoubleArray2D.h"

namespace zeq {

class RawData;

// The last step of a stand import: the raw sets of "Rotor A", "Rotor B", "Rotor Sum" and
// "Ratio" derived from the copied stand points. The meter's first four set-ups, by stand and
// then id, fill "raw1" to "raw4". Every division checks its divisor: a zero (or a missing value)
// is the series' error, reported, and that raw set keeps its rows.
class StandSeriesDerivation {
public:
    enum Series { RotorA = 0, RotorB = 1, RotorSum = 2, Ratio = 3 };

    StandSeriesDerivation(RawData& owner, CalConnection& connection) : m_owner(owner), m_c(connection) {}

    // `record` holds the four entries by Series; the SeriesID of each derived one is filled in.
    void run(SeriesInfoRecord& record, const std::array<bool, 4>& create);

private:
    void derive(Series series, const QString& table, int32_t setupID, const QVariantList& jobs,
                SeriesInfoRecord& record);
    DoubleArray2D points(Series series, int32_t setupID, const QVariantList& jobs);
    int32_t seriesID(const QString& name, int32_t meterID);

    RawData& m_owner;
    CalConnection& m_c;
};

}  // namespace zeq
