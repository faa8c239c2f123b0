#pragma once

#include <QStringList>
#include <ostream>

namespace zeq {
class TVcomm;
}

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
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
