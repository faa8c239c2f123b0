#pragma once

#include <cstdint>

namespace zeq {

// The device's power-up mode; a profile holds 0 until a mode is given.
enum class PowerUpMode_Type : int32_t {
    Monitor = 1,
    Report = 2,
};

}  // namespace zeq
