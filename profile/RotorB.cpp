/*
 * Binds the shared limit code to rotor B's columns and name.
 */
#include "profile/RotorB.h"

namespace zeq {

RotorB::RotorB()
    : RotorLimits({QStringLiteral("LinRotorBMin"), QStringLiteral("LinRotorBMax"),
                   QStringLiteral("RotorB")}) {}

}  // namespace zeq
