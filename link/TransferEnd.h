#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include "link/ParameterRef.h"
#include "link/ReadBackComparison.h"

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

    // One table or value a write's latest read-back found other than written: what that
    // read-back said of it, and each frame of it that a rewrite since is to send, with what
    // became of it.
    struct Checked {
        enum class Sent { Not, Unacknowledged, Taken };
        QList<ReadBackComparison::Difference> readBack;
        QList<QPair<ParameterRef, Sent>> rewrite;
    };

    // An end of `outcome` by `cause`, as yet without what a write left.
    static TransferEnd of(Outcome outcome, bool write, const QString& cause = QString());
    // The end by `cause` of a write that went through to its end and was then verified: what is
    // known last of each table and value. Where no read-back came (`readBack` false) what the
    // device holds is not verified. Otherwise each of `checked` is as its latest read-back found
    // it, unless a rewrite since sent some of it: then it was written again, not read back, with
    // the frames that rewrite did not get through named and left not written. Rows the ledger
    // knows may be held twice since (`duplicated`) are named in every such end.
    static TransferEnd ofVerifiedWrite(Outcome outcome, const QString& cause,
                                       const QString& subject, bool readBack,
                                       const QList<Checked>& checked,
                                       const QList<ParameterRef>& duplicated);

    bool ended() const { return outcome == Outcome::Failed || outcome == Outcome::Stopped; }
    // The sentence: the cause, and after it what the write left; empty when it is Done (a write
    // finishes only once the device read back as written).
    QString words() const;
};

}  // namespace zeq
