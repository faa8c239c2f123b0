#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include "link/ParameterRef.h"
#include "profile/ProfileParameterID.h"

namespace zeq {

class Profile;

// Whether a read-all came whole: every parameter the write order of the profile read asks for
// came as often as it asks for it (a meter's four comment lines), and every table with exactly
// the rows its count announced: fewer when a frame was lost, more when a frame holding a row
// reached the host twice (a row is appended, where a value, a comment line or a table's count,
// which empties its table, is set again). A device keeps the checksum text it was last sent,
// which also covers what it never gives back as written (the analog inputs' calibration points,
// the clock, values held to their range), so that checksum cannot tell a lost or repeated reply
// frame from a healthy device.
//
// A read whose profile left out values the device sent (Profile::valuesLeftOut) is not whole
// either, but reading again brings them as they were. Nor is one with an item the profile could
// not take (a number field given "abc", "ERR" or nothing): the profile holds no value the device
// sent for it, and it is read again.
class ReadAllCheck {
public:
    struct Verdict {
        // What the read lacks or holds twice, as a phrase ("the ZEQ did not send ...; parameter
        // 211 of meter 00 came with 3 rows where its count announced 2"); empty when whole.
        QString shortfall;
        // The read's warning, to show and log; empty when whole.
        QString warning;
        // Whether another read may bring what this one lacks.
        bool readAgain = false;
        // What the read lacks, in write order, when that is only values a single read of each
        // brings as the stream would have: each a value the read carries once, neither a table's
        // count (which empties its table) nor a meter's first item (which opens the meter) nor
        // its end. Empty when anything else is lacking (a row, a comment line): only the whole
        // stream brings that as the device holds it.
        QList<ParameterRef> readSingly;
    };

    // A parameter arrives no more often than this in a stream that will end: a meter's four
    // comment lines, each on a line that repeats every frame.
    static constexpr int MostArrivals = 8;
    // Rows a table holds at most.
    static constexpr int MostRows = 32767;

    // A new read-all starts.
    void clear();
    // One item stored from the stream, with the meter id of its frame. A plain value taken
    // makes good what an earlier item of its id and meter left untaken.
    void received(ProfileParameterID ipid, const QString& meterID, const QString& value);
    // The item just received was not taken by the profile: `value` is the device's text.
    void notTaken(ProfileParameterID ipid, const QString& meterID, const QString& value);
    // Why the stream will never end as a profile read does: the device began the profile again
    // (its first parameter came again after a meter's end), sent a parameter more often than any
    // profile carries it, or more rows of a table than any table holds. Empty while it may end.
    const QString& endless() const { return m_endless; }
    // Whether `read` is all the device sent, and if not, why.
    Verdict incompleteness(Profile& read) const;
    // `verdict`, of a read not whole, with `cause` added to what it lacks.
    static Verdict withCause(Verdict verdict, const QString& cause);
    // Whether an item of `ipid` is a plain value, which a single read brings as the stream
    // would: neither a table's count (which empties its table) or row, nor a meter's first item
    // (which opens the meter) or its end, nor the checksum that ends the stream.
    static bool plainValue(ProfileParameterID ipid);

private:
    using Key = QPair<int32_t, QString>;
    // Why the stream is endless, by the item that just came `arrivals` times; empty when not.
    QString endlessBy(const Key& key, int arrivals) const;
    // The items (a table's rows since its count), and the rows announced by the tables' counts
    // by row id, keyed by the meter ids as they came ("00" for the first meter's device-level
    // items). A count that is no number announces nothing.
    QHash<Key, int> m_received;
    QHash<Key, int> m_announced;
    // The items not taken, each with the device's text, in the order they came.
    QList<QPair<ParameterRef, QString>> m_notTaken;
    int m_items = 0;
    Key m_first;          // the stream's first item
    int m_meterEnds = 0;  // the meters' ends (parameter 254) that came
    QString m_endless;
};

}  // namespace zeq
