#pragma once

#include <QStringList>

#include "tests/support/QStringPrinter.h"

namespace zeq {
class TVcomm;
}

namespace zeq::test {

// Every event a TVcomm raises, as "name:arg|arg|...", in order (WatchComm only when asked).
class LinkEventLog {
public:
    LinkEventLog(TVcomm& comm, QStringList& log, bool watch = false);

    // The entries of `log` that start with `prefix`.
    static QStringList entries(const QStringList& log, const QString& prefix);
};

}  // namespace zeq::test
