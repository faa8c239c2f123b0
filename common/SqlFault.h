#pragma once

#include <QString>

class QSqlError;

namespace zeq {

// A failure of the database driver told as a technician reads it: locked by another program,
// read-only, disk full, not a database, damaged, cannot be opened; the driver's own text
// follows in brackets for whoever looks further.
class SqlFault {
public:
    static QString cause(const QSqlError& error);
    // SQLite's code of the failure (SQLITE_BUSY and so on), 0 when the driver gave none.
    static int code(const QSqlError& error);

    static constexpr int kBusy = 5;
    static constexpr int kLocked = 6;
    static constexpr int kReadOnly = 8;
    static constexpr int kIoError = 10;
    static constexpr int kCorrupt = 11;
    static constexpr int kFull = 13;
    static constexpr int kCantOpen = 14;
    static constexpr int kNotADatabase = 26;
};

}  // namespace zeq
