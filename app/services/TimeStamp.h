#pragma once

#include <QString>

#include "app/services/ClockService.h"

namespace zeq::modTime {

// The local time now as "YYYY-MM-DDTHH:MM:SS:mmm" (24-hour clock, a colon before the three
// millisecond digits): the stamp of error rows, traffic and status logs.
QString TimeStamp(const ClockService& clock);

}  // namespace zeq::modTime
