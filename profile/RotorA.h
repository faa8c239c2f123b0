#pragma once

#include "profile/RotorLimits.h"

namespace zeq {

// The frequency limits of a meter's rotor A.
class RotorA : public RotorLimits {
public:
    RotorA();
};

}  // namespace zeq
