/*
 * Binds the shared limit code to rotor A's columns and name.
 */
#include "profile/RotorA.h"

namespace zeq {

RotorA::RotorA()
    : RotorLimits({QStringLiteral("LinRotorAMin"), QStringLiteral("LinRotorAMax"),
                   QStringLiteral("RotorA")}) {}

}  // namespace zeq
