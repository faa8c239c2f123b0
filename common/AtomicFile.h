#pragma once

#include <QByteArray>
#include <QString>

namespace zeq {

// Files written whole or not at all: the bytes go to a temporary file beside the target, which
// takes the target's place only once every byte reached the disk. A write that fails, a full
// disk included, leaves the previous file as it was. A path that names something other than a
// file (a folder, a device, a named pipe, a socket, a link to one, a loop of links) is refused,
// never replaced.
class AtomicFile {
public:
    // False, with the reason in FileFault's words in `error` (the caller names the file).
    static bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);
};

}  // namespace zeq
