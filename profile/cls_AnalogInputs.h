#pragma once

#include "profile/AnalogChannel.h"

namespace zeq {

// One analog input channel of the device (1 to 3); no accumulation flag, and no device
// parameter reaches its calibration table. Its names: element and Points "AnalogInput" /
// "AnalogInput_Cal", columns AnalIn<c>ST, AnalIn<c>EU, child tables AnalIn<c> and AnalIn<c>_Cal.
class cls_AnalogInputs : public AnalogChannel {
public:
    cls_AnalogInputs();
};

}  // namespace zeq
