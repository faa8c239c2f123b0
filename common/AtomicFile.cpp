#include "common/AtomicFile.h"

#include <QFileInfo>
#include <QSaveFile>

#include "common/FileFault.h"

namespace zeq {

bool AtomicFile::write(const QString& path, const QByteArray& bytes, QString* error) {
    // The save would follow a link and put a file in the place of a device or a named pipe; a
    // folder it refuses itself.
    if (const QString kind = FileFault::notAFile(path);
        !kind.isEmpty() && !QFileInfo(path).isDir()) {
        if (error) *error = kind;
        return false;
    }
    QSaveFile file(path);
    // commit() renames even after a write cut short (a full disk stores what fits and reports
    // no error), so the flush is checked first.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
        !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace zeq
