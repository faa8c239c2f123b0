#pragma once

#include "profile/udtCalDataFieldTags.h"
#include "profile/udtCalDataTable.h"

namespace zeq {

// One calibration record as the device returns it; passed by value.
struct udtCalData {
    udtCalDataFieldTags FieldTags;
    udtCalDataTable DataPoints;

    friend bool operator==(const udtCalData&, const udtCalData&) = default;
};

}  // namespace zeq
