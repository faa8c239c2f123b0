#pragma once

#include "profile/RotorLimits.h"

namespace zeq {

// The frequency limits of a meter's rotor B.
class RotorB : public RotorLimits {
public:
    RotorB();
};

}  // namespace zeq
