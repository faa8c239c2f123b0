#pragma once

#include <QList>
#include <QString>

#include "link/ParameterRef.h"

namespace zeq {

// How a read-all or write-all ended: what happened, what a write left on the device and did not
// write, and the one sentence every host tells it with.
struct TransferEnd {
    enum class Outcome {
        None,     // no transfer has ended since the last started
        Done,     // the read handed its profile over, or the write finished
        Failed,   // the link ended it early
        Stopped,  // the host ended it early
    };

    Outcome outcome = Outcome::None;
    bool write = false;
    // What ended it early ("Connection closed by ZEQ", "Profile Write All timed out").
    QString cause;
    // What a write that ended early left on the device ("The ZEQ was erased and is partly
    // written: 12 parameters were not written."); empty for a read.
    QString left;
    // For a write that ended early: what it did not write, or what the device read back holds
    // other than written.
    QList<ParameterRef> notWritten;

    // An end of `outcome` by `cause`, as yet without what a write left.
    static TransferEnd of(Outcome outcome, bool write, const QString& cause = QString());

    bool ended() const { return outcome == Outcome::Failed || outcome == Outcome::Stopped; }
    // The sentence: the cause, and after it what the write left; empty when it is Done (a write
    // finishes only once the device read back as written).
    QString words() const;
};

}  // namespace zeq
