/*
 * Gives the shared channel code its input names, without accumulation.
 */
#include "profile/cls_AnalogInputs.h"

namespace zeq {

cls_AnalogInputs::cls_AnalogInputs()
    : AnalogChannel({QStringLiteral("AnalogInput"), QStringLiteral("AnalIn"), false}) {}

}  // namespace zeq
