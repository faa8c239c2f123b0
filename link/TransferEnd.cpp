#include "link/TransferEnd.h"

namespace zeq {

TransferEnd TransferEnd::of(Outcome outcome, bool write, const QString& cause) {
    TransferEnd end;
    end.outcome = outcome;
    end.write = write;
    end.cause = cause;
    return end;
}

QString TransferEnd::words() const {
    if (outcome == Outcome::Done) return QString();
    if (left.isEmpty()) return cause;
    const bool closed = cause.endsWith(u'.') || cause.endsWith(u'!');
    return cause + (closed ? QStringLiteral(" ") : QStringLiteral(". ")) + left;
}

}  // namespace zeq
