#pragma once

#include "profile/PressureTable.h"

namespace zeq {

// A meter's differential-pressure table (unit list: "Pound Per Cubic foot", "Grams Per
// Meter Squared").
class cls_PressureDiff : public PressureTable {
public:
    cls_PressureDiff();
};

}  // namespace zeq
