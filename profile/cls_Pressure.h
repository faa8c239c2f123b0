#pragma once

#include "profile/PressureTable.h"

namespace zeq {

// A meter's pressure table (unit list: "PSIA", "PSIG").
class cls_Pressure : public PressureTable {
public:
    cls_Pressure();
};

}  // namespace zeq
