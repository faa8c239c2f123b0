#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

namespace zeq {

// The one opening of files from outside the program (a document a technician picked or named, a
// file in a folder others write, a log he points somewhere): only a regular file is opened. What
// the path names is looked at before it is opened (a named pipe would hold the open until
// someone opens its other end, a device never ends or never fills) and again once it is open; a
// read stops past the cap, whatever size the file claims.
class OutsideFile {
public:
    // The file's bytes, at most `maxBytes` of them; nothing when it is not read, with the reason
    // in a technician's words (FileFault's, "it is larger than 64 MiB") in `why`.
    static std::optional<QByteArray> read(const QString& path, qint64 maxBytes, QString* why);
    // Opens `file` on the regular file at `path` to be written from its start: created (the
    // user's alone) or emptied. False, with FileFault's reason in `why`, for anything else, which
    // is neither waited on nor emptied.
    static bool openToWrite(QFile& file, const QString& path, QString* why);
    // The reason for a file past the cap: "it is larger than 64 MiB", "... than 1500 bytes".
    static QString tooLarge(qint64 maxBytes);
};

}  // namespace zeq
