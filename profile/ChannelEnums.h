#pragma once

#include <cstdint>

namespace zeq {

// The channel tables' enumerations. All start at 1; 0 means nothing chosen, and every channel
// stores whatever 32-bit value it is given.

// The unit of a frequency output, analog output or analog input. The editor's list offers two
// more positions (15, 16) that have no member here.
enum class Output_EU : int32_t {
    output_GPM = 1,
    output_LPM = 2,
    output_CFM = 3,
    output_Cubic_Meter_PER_Minute = 4,
    output_CC_PER_Minute = 5,
    output_PPH = 6,
    output_PPM = 7,
    output_Kg_PER_Min = 8,
    output_KG_Per_Hr = 9,
    output_Celsius = 10,
    output_Fahrenheit = 11,
    output_Quadrature = 12,
    output_Pressure = 13,
    output_Pressure_Differential = 14,
};

// The electrical signal of an analog output or input.
enum class Signal_Type : int32_t {
    VDC_0to5 = 1,
    mA_4to20 = 2,
    VDC_0to10 = 3,
};

}  // namespace zeq
