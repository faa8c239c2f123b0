/*
 * Builds the report on how a transfer ended and puts it into words. of() fills in the bare end;
 * ofVerifiedWrite() starts from it, sorts the checked items by whether a rewrite sent any of their
 * frames, and composes `left` and `notWritten` side by side. words() then joins the cause and
 * `left`.
 */
#include "link/TransferEnd.h"

#include <QStringList>

#include "link/WriteAllLedger.h"
#include "profile/WriteOrder.h"

namespace zeq {

namespace {

using Sent = TransferEnd::Checked::Sent;

// What the rewrite of `c` did, when it sent any of it; empty when it sent none. The frames it
// did not get through are added to `left`.
QString rewrittenText(const TransferEnd::Checked& c, QList<ParameterRef>& left) {
    QList<ParameterRef> unsent, unacknowledged;
    for (const auto& [ref, sent] : c.rewrite) {
        if (sent == Sent::Not) unsent.append(ref);
        if (sent == Sent::Unacknowledged) unacknowledged.append(ref);
    }
    // Equal sizes also cover an empty rewrite, 0 == 0, which keeps front() below from being called
    // on an empty list.
    if (unsent.size() == c.rewrite.size()) return QString();
    const ParameterRef& first = c.rewrite.front().first;
    // A rewrite that opens with a count frame is of a whole table, named by its row id, one above
    // the count id.
    const bool table = WriteOrder::isCountId(int32_t(first.ipid));
    const ParameterRef whole =
        table ? ParameterRef{ProfileParameterID(int32_t(first.ipid) + 1), first.meterID} : first;
    QString text = whole.text() + QStringLiteral(" was written again, not read back");
    if (!unsent.isEmpty()) text += QStringLiteral(", without ") + ParameterRef::partsText(unsent);
    if (!unacknowledged.isEmpty())
        text += QStringLiteral(", ") + ParameterRef::partsText(unacknowledged) +
                QStringLiteral(" sent but not acknowledged");
    left += unsent + unacknowledged;
    return text;
}

}  // namespace

TransferEnd TransferEnd::of(Outcome outcome, bool write, const QString& cause) {
    TransferEnd end;
    end.outcome = outcome;
    end.write = write;
    end.cause = cause;
    return end;
}

TransferEnd TransferEnd::ofVerifiedWrite(Outcome outcome, const QString& cause,
                                         const QString& subject, bool readBack,
                                         const QList<Checked>& checked,
                                         const QList<ParameterRef>& duplicated) {
    TransferEnd end = of(outcome, true, cause);
    QStringList held, rewritten;
    for (const Checked& c : checked) {
        // Growth of the list tells whether the rewrite fell short: frames Taken, Unacknowledged
        // and Not add two entries and the item is held; all Taken adds none and it counts as
        // rewritten.
        const qsizetype before = end.notWritten.size();
        if (const QString text = rewrittenText(c, end.notWritten); !text.isEmpty()) {
            (end.notWritten.size() > before ? held : rewritten).append(text);
            // The read-back is older than the rewrite, so its differences no longer count.
            continue;
        }
        for (const ReadBackComparison::Difference& d : c.readBack) {
            held.append(d.text);
            end.notWritten.append(d.ref);
        }
    }
    // One held item decides the wording for all; items rewritten in full are then listed after the
    // held ones.
    if (!held.isEmpty()) {
        end.left = subject + QStringLiteral(" holds other values than were written: ") +
                   ReadBackComparison::named(held + rewritten);
    } else if (readBack && !rewritten.isEmpty()) {
        end.left = subject +
                   QStringLiteral(
                       " was written again where it read back other than written, "
                       "but not read back: ") +
                   ReadBackComparison::named(rewritten) +
                   QStringLiteral("; what it holds is not verified");
    } else {
        end.left = subject + QStringLiteral(
                                 " was written, but not read back: what it holds is "
                                 "not verified");
    }
    if (!duplicated.isEmpty())
        end.left += QStringLiteral("; ") + WriteAllLedger::duplicatedRowsPhrase(duplicated);
    end.left += u'.';
    return end;
}

QString TransferEnd::words() const {
    if (outcome == Outcome::Done) return QString();
    if (left.isEmpty()) return cause;
    // A cause such as "Profile Write All timed out" gets a full stop before `left`; one already
    // closed gets only a space.
    const bool closed = cause.endsWith(u'.') || cause.endsWith(u'!');
    return cause + (closed ? QStringLiteral(" ") : QStringLiteral(". ")) + left;
}

}  // namespace zeq
