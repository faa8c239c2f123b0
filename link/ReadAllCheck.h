#pragma once

#include <QHash>
#include <QPair>
#include <QString>

#include "profile/ProfileParameterID.h"

namespace zeq {

class Profile;

// Whether a read-all came whole: every parameter the write order of the profile read asks for
// came as often as it asks for it (a meter's four comment lines), and every table with the rows
// its count announced. A device keeps the checksum text it was last sent, which also covers
// what it never gives back as written (the analog inputs' calibration points, the clock, values
// held to their range), so that checksum cannot tell a lost reply frame from a healthy device.
class ReadAllCheck {
public:
    // A new read-all starts.
    void clear();
    // One item stored from the stream, with the meter id of its frame.
    void received(ProfileParameterID ipid, const QString& meterID, const QString& value);
    // Why `read` is not all the device sent; empty when it came whole.
    QString incompleteness(Profile& read) const;

private:
    using Key = QPair<int32_t, QString>;
    // The items, and the rows announced by the tables' counts by row id, keyed by the meter
    // ids as they came ("00" for the first meter's device-level items).
    QHash<Key, int> m_received;
    QHash<Key, int> m_announced;
};

}  // namespace zeq
