#pragma once

#include <QByteArray>
#include <QList>
#include <memory>

#include "LinkHarness.h"
#include "link/ParameterRef.h"
#include "profile/Profile.h"
#include "tools/zeqsim/SimDevice.h"

namespace zeq {
// Failure messages name a parameter as the link does.
inline void PrintTo(const ParameterRef& p, std::ostream* os) {
    *os << p.text().toStdString();
}
}  // namespace zeq

namespace zeq::test {

// One request frame as written: its first item's id, the meter id and the value.
struct Sent {
    int id;
    QByteArray meter;
    QByteArray value;

    // The reply item that acknowledges it ("P1C=OK}"), and the one that carries its value in a
    // read-all ("P1C=TV-1}").
    QByteArray ack() const;
    QByteArray carried() const;
    ParameterRef ref() const { return {ProfileParameterID(id), QString::fromLatin1(meter)}; }
    // The row it writes, numbered from 1 by the point number its value starts with.
    ParameterRef rowRef() const;
};


// The id, meter and value of a request frame, and of the last frame written.
Sent sentOf(const QByteArray& frame);
Sent lastSent(const FakeTransport& link);
// A sample profile of bus "01" with two meters and two points in every table.
std::shared_ptr<Profile> twoMeters();

// A link on the manual clock with its TCP side open, to a device at bus "01" that takes every
// frame written; the profile of a read-all lands in `read`.
struct LinkTransferRig {
    LinkTransferRig();
    // Answers the last frame written from `bus`: "OK" from the frame's meter id, or for a
    // read-all the stream of what the device holds.
    void ack(const QByteArray& bus = "01");
    // Whether the last frame written is a read-all's opening (a write-all's read-back among them).
    bool readAllLast() const;
    LinkHarness h;
    sim::SimDevice device{"01"};
    ProfilePtr read;
};

// Every frame of a write-all of `profile` after the Erase All, each acknowledged at once (its
// read-back left out).
QList<Sent> writeOrder(const std::shared_ptr<Profile>& profile);
// The reply frames (bus id on) of a read-all of `profile`, one item each, in write order.
QList<QByteArray> streamOf(const std::shared_ptr<Profile>& profile);
QList<ParameterRef> refs(const QList<Sent>& frames);

}  // namespace zeq::test
