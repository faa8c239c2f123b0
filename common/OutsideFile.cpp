#include "common/OutsideFile.h"

#include <QFile>

#include "common/FileFault.h"
#include "common/OwnerOnly.h"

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
// Why a file is not opened, from what the system said (errno).
using Fault = QString (*)(const QString& path, int systemError);

QString whyNotWritten(const QString& path, int systemError) {
    return FileFault::whyNotWritten(path, FileFault::errorText(systemError));
}

// The regular file at `path` opened with `flags`, what it is in `status`; -1, with the reason in
// `fault`'s words, for anything else. A named pipe swapped in since the look does not hold the
// open (O_NONBLOCK, which changes nothing for a regular file).
int openRegular(const QString& path, int flags, Fault fault, struct stat& status, QString* why) {
    if (const QString kind = FileFault::notAFile(path); !kind.isEmpty()) {
        refused(why, kind);
        return -1;
    }
    const int fd = ::open(QFile::encodeName(path).constData(),
                          flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        refused(why, fault(path, errno));
        return -1;
    }
    QString reason;
    if (::fstat(fd, &status) != 0) {
        reason = fault(path, errno);
    } else if (S_ISREG(status.st_mode)) {
        return fd;
    } else {
        // Named by a second look, which finds what was put there unless it went again.
        reason = FileFault::notAFile(path);
        if (reason.isEmpty()) reason = QStringLiteral("it is not a file");
    }
    ::close(fd);
    refused(why, reason);
    return -1;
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
        if (got < 0) return refused(why, FileFault::whyNotRead(path, errno));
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
#ifdef Q_OS_UNIX
    struct stat status {};
    const int fd = openRegular(path, O_RDONLY, &FileFault::whyNotRead, status, why);
    if (fd < 0) return std::nullopt;
    std::optional<QByteArray> bytes = readOpen(fd, status, path, maxBytes, why);
    ::close(fd);
    return bytes;
#else
    if (const QString kind = FileFault::notAFile(path); !kind.isEmpty()) return refused(why, kind);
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

bool OutsideFile::openToWrite(QFile& file, const QString& path, QString* why) {
    file.close();
#ifdef Q_OS_UNIX
    struct stat status {};
    const int fd = openRegular(path, O_WRONLY | O_CREAT, &whyNotWritten, status, why);
    if (fd < 0) return false;
    // Emptied only once it is known to be a file; the handle goes to `file`, which closes it.
    if (::ftruncate(fd, 0) != 0 ||
        !file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        refused(why, whyNotWritten(path, errno));
        ::close(fd);
        return false;
    }
#else
    if (const QString kind = FileFault::notAFile(path); !kind.isEmpty()) {
        refused(why, kind);
        return false;
    }
    file.setFileName(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        refused(why, FileFault::whyNotWritten(path, file.errorString()));
        return false;
    }
#endif
    OwnerOnly::restrict(path);
    return true;
}

}  // namespace zeq
