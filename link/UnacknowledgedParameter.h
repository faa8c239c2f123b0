#pragma once

#include <QString>

#include "profile/ProfileParameterID.h"

namespace zeq {

// A parameter of a write-all that the device never acknowledged, after every resend.
struct UnacknowledgedParameter {
    ProfileParameterID ipid;
    QString meterID;

    friend bool operator==(const UnacknowledgedParameter&,
                           const UnacknowledgedParameter&) = default;
};

}  // namespace zeq
