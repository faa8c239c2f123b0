#pragma once

#include <QByteArray>
#include <QtGlobal>

// The live values a simulated device reports. Each status item climbs a sawtooth about a typical
// value of its own, one step per poll answered, with noise drawn from a seed: every poll reads
// anew, and whoever knows the seed, the meter, the item and the poll's number knows the text.
namespace zeq::sim::SimLiveValues {

// Status items as the device numbers its report rows: device rows 0 to 15, then meter rows 0 to
// 38 as items 16 to 54.
inline constexpr int ItemCount = 55;

struct Reading {
    QByteArray value;   // a decimal number with three decimals
    QByteArray eu;      // empty for a quantity without a unit
    QByteArray counts;  // a whole number
};

// The reading of `item` (0 to ItemCount - 1) in the poll answer numbered `sample` (from 0);
// `meter` (0 for the device rows) keeps two meters' noise apart.
Reading reading(quint64 seed, int meter, int item, qint64 sample);

}  // namespace zeq::sim::SimLiveValues
