#pragma once

#include <QByteArray>
#include <QString>

namespace zeq {

// Files written whole or not at all: the bytes go to a temporary file beside the target, which
// takes the target's place only once every byte reached the disk. A write that fails, a full
// disk included, leaves the previous file as it was. A path that names something other than a
// file (a folder, a device, a named pipe, a link to one) is refused, never replaced.
class AtomicFile {
public:
    static bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);
};

}  // namespace zeq
