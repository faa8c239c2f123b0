#include "common/AtomicFile.h"

#include <QSaveFile>

namespace zeq {

bool AtomicFile::write(const QString& path, const QByteArray& bytes, QString* error) {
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
