#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "link/ParameterRef.h"
#include "link/ReadAllTries.h"

namespace zeq {

class Profile;

// What a device read back holds other than the profile last written to it, value by value over
// what the link carries. The profile written is taken as a device keeps it (its write-all frames
// stored as a read-all stores them, so a value held to its range reads as the device holds it);
// numbers are compared as numbers, and the clock and the checksum text are left out: the device
// keeps time, and keeps the checksum text it was sent whatever it gives back.
class ReadBackComparison {
public:
    // One value the device holds other than written: its parameter as its frame names it, the
    // meter itself (WriteStream::meterOf), which of the parameter's frames of that meter it is
    // (from 1: a table's row, a comment line), and the words.
    struct Difference {
        ParameterRef ref;
        QString meter;
        int occurrence = 0;
        QString text;
    };

    // Every difference, in write order, then what the device holds that was not written; none
    // when `read` holds what a write of `written` leaves on a device. Nothing when either cannot
    // be rendered as write-all frames.
    //
    // With `sent`, the items the device sent for `read` (ReadAllSession::Held), `read` is what
    // the device holds: what it did not send it does not hold, each value is quoted as it sent
    // it, and a table is compared whole: a row it holds twice, or the rows it holds of those
    // written, named as such.
    static std::optional<QList<Difference>> compare(
        Profile& written, Profile& read, const QList<ReadAllTries::Item>* sent = nullptr);
    // The first of `texts` joined, with how many more there are.
    static QString named(const QStringList& texts);
    static QString named(const QList<Difference>& differences);
    // Empty when `read` holds what a write of `written` leaves on a device; else the warning
    // naming the first differences.
    static QString differences(Profile& written, Profile& read);
};

}  // namespace zeq
