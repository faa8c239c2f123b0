/*
 * Turns a driver error into a short phrase. cause picks the phrase by the number code extracts and
 * passes it on with the driver's text; a number without a phrase yields the driver's text alone.
 */
#include "common/SqlFault.h"

#include <QSqlError>

#include "common/FileFault.h"

namespace zeq {

// The driver gives its code as text. An extended code such as 266 (256 + 10) masks to 10,
// kIoError; text that is no number gives 0, which lands in cause's default branch.
int SqlFault::code(const QSqlError& error) {
    bool ok = false;
    const int extended = error.nativeErrorCode().toInt(&ok);
    // The low byte is the primary code of an extended one.
    return ok ? extended & 0xFF : 0;
}

QString SqlFault::cause(const QSqlError& error) {
    QString words;
    switch (code(error)) {
        case kBusy:
        case kLocked:
            words = QStringLiteral("locked by another program");
            break;
        case kReadOnly:
            words = QStringLiteral("the file or its folder is read-only");
            break;
        case kFull:
            words = QStringLiteral("the disk is full");
            break;
        case kNotADatabase:
            words = QStringLiteral("not a database");
            break;
        case kCorrupt:
            words = QStringLiteral("the file is damaged");
            break;
        case kCantOpen:
            words = QStringLiteral("the file cannot be opened");
            break;
        case kIoError:
            words = QStringLiteral("the disk could not be read or written");
            break;
        default:
            return error.text();
    }
    return FileFault::withSystemText(words, error.text().trimmed());
}

}  // namespace zeq
