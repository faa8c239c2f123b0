#pragma once

#include <QString>

namespace zeq {

class Profile;

// What a device read back holds other than the profile last written to it, value by value over
// what the link carries. The profile written is taken as a device keeps it (its write-all frames
// stored as a read-all stores them, so a value held to its range reads as the device holds it);
// numbers are compared as numbers, and the clock and the checksum text are left out: the device
// keeps time, and keeps the checksum text it was sent whatever it gives back.
class ReadBackComparison {
public:
    // Empty when `read` holds what a write of `written` leaves on a device; else the warning
    // naming the first differences.
    static QString differences(Profile& written, Profile& read);
};

}  // namespace zeq
