#include "common/OutsideFile.h"

#include <QFile>

#include "common/FileFault.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace zeq {

namespace {

// Bytes asked of the system at a time: a file that claims no size (as the system's own files
// do) is read until it ends or passes the cap.
constexpr qint64 kChunk = qint64(1) << 20;

std::nullopt_t refused(QString* why, const QString& reason) {
    if (why) *why = reason;
    return std::nullopt;
}

#ifdef Q_OS_UNIX
QString systemText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The bytes of an open regular file, up to one past the cap; room for as many as it claims.
std::optional<QByteArray> readOpen(int fd, const struct stat& status, const QString& path,
                                   qint64 maxBytes, QString* why) {
    if (status.st_size > maxBytes) return refused(why, OutsideFile::tooLarge(maxBytes));
    QByteArray bytes;
    bytes.reserve(qsizetype(status.st_size) + 1);
    for (;;) {
        const qint64 room = std::min(kChunk, maxBytes + 1 - bytes.size());
        if (room <= 0) return refused(why, OutsideFile::tooLarge(maxBytes));
        const qsizetype had = bytes.size();
        bytes.resize(had + room);
        const ssize_t got = ::read(fd, bytes.data() + had, size_t(room));
        if (got < 0 && errno == EINTR) {
            bytes.resize(had);
            continue;
        }
        if (got < 0) return refused(why, FileFault::whyNotRead(path, systemText()));
        bytes.resize(had + got);
        if (got == 0) return bytes;
    }
}
#endif

}  // namespace

QString OutsideFile::tooLarge(qint64 maxBytes) {
    constexpr qint64 kMiB = qint64(1) << 20;
    return QStringLiteral("it is larger than ") +
           (maxBytes >= kMiB && maxBytes % kMiB == 0 ? QStringLiteral("%1 MiB").arg(maxBytes / kMiB)
                                                     : QStringLiteral("%1 bytes").arg(maxBytes));
}

std::optional<QByteArray> OutsideFile::read(const QString& path, qint64 maxBytes, QString* why) {
    if (const QString kind = FileFault::notAFile(path); !kind.isEmpty()) return refused(why, kind);
#ifdef Q_OS_UNIX
    // Not held by a named pipe put in the file's place since it was looked at.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return refused(why, FileFault::whyNotRead(path, systemText()));
    struct stat status {};
    std::optional<QByteArray> bytes;
    if (::fstat(fd, &status) != 0)
        refused(why, FileFault::whyNotRead(path, systemText()));
    else if (!S_ISREG(status.st_mode))
        refused(why, QStringLiteral("it is not a file"));
    else
        bytes = readOpen(fd, status, path, maxBytes, why);
    ::close(fd);
    return bytes;
#else
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(why, FileFault::whyNotRead(path, file.errorString()));
    if (file.size() > maxBytes) return refused(why, OutsideFile::tooLarge(maxBytes));
    QByteArray bytes;
    for (;;) {
        const QByteArray chunk = file.read(std::min(kChunk, maxBytes + 1 - bytes.size()));
        if (file.error() != QFileDevice::NoError)
            return refused(why, FileFault::whyNotRead(path, file.errorString()));
        if (chunk.isEmpty()) return bytes;
        bytes += chunk;
        if (bytes.size() > maxBytes) return refused(why, OutsideFile::tooLarge(maxBytes));
    }
#endif
}

}  // namespace zeq
