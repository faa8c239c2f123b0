#pragma once

#include <cstdint>

namespace zeq {

// The meter model's enumerations. All start at 1; 0 means nothing chosen, and every class stores
// whatever 32-bit value it is given.

enum class Temperature_Type : int32_t {
    Volts_0to10 = 1,
    RTD = 2,
};

// Also the declared type of the pressure tables' unit, which holds pressure-list positions there.
enum class Temperature_EU : int32_t {
    Celsius = 1,
    Fahrenheit = 2,
    Kelvin = 3,
    Rankine = 4,
};

enum class Linearization_Method : int32_t {
    AutoViscosity = 1,
    Linear = 2,
    Strouhal_Roshko = 3,
    UVC = 4,
    Sum_Strouhal_Roshko = 5,
    CFactor = 6,
    Analog_4_20 = 7,
    ReynoldsNum_DischCoeff = 8,
};

enum class Linearization_Method_EU : int32_t {
    Pulses_Cubic_Foot = 1,
    Pulses_Cubic_Meter = 2,
    Pulses_Cubic_Gallon = 3,
    Pulses_Cubic_Liter = 4,
    Pulses_Cubic_Pound = 5,
};

}  // namespace zeq
