#pragma once

#include "profile/AnalogChannel.h"

namespace zeq {

// One analog output channel of the device (1 to 4). In its calibration table X is the desired
// output value and Y the DAC count that produces it. Its names: element and Points
// "AnalogOutput" / "AnalogOutput_Cal", columns AnalOut<c>ST, AnalOut<c>EU,
// AnalOut<c>SetAccumulation, child tables AnalOut<c> and AnalOut<c>_Cal.
class AnalogOutputs : public AnalogChannel {
public:
    AnalogOutputs();

    bool SetAccumulation() const { return m_setAccumulation; }
    void setSetAccumulation(bool on) { m_setAccumulation = on; }
};

}  // namespace zeq
