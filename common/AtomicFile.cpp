#include "common/AtomicFile.h"

#include <QSaveFile>

#include "common/FileFault.h"

namespace zeq {

namespace {

bool refused(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

bool AtomicFile::write(const QString& path, const QByteArray& bytes, QString* error) {
    // The save would follow a link and put a file in the place of a device, a named pipe or a
    // loop of links; looked at again before the rename, for one put there meanwhile.
    if (const QString kind = FileFault::notAFile(path); !kind.isEmpty())
        return refused(error, kind);
    QSaveFile file(path);
    // commit() renames even after a write cut short (a full disk stores what fits and reports
    // no error), so the flush is checked first.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return refused(error, FileFault::whyNotWritten(path, file.errorString()));
    if (const QString kind = FileFault::notAFile(path); !kind.isEmpty()) {
        file.cancelWriting();
        return refused(error, kind);
    }
    if (!file.commit()) return refused(error, FileFault::whyNotWritten(path, file.errorString()));
    return true;
}

}  // namespace zeq
