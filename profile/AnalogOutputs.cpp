/*
 * Sets up the shared analog channel as an output channel.
 */
#include "profile/AnalogOutputs.h"

namespace zeq {

AnalogOutputs::AnalogOutputs()
    : AnalogChannel({QStringLiteral("AnalogOutput"), QStringLiteral("AnalOut"), true}) {}

}  // namespace zeq
