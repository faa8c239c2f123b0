/*
 * Explains why a path could not be read or written by probing the file, its folder and its disk
 * after the failure. Both directions ask first whether something other than a regular file stands
 * there, then whether the path is a broken link, and only then look at existence and permissions.
 * Nothing is kept between calls, so the words describe the disk at the moment of asking.
 */
#include "common/FileFault.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include <cerrno>
#include <cstring>

namespace zeq {

namespace {

// Below this much free room a write of a settings file, a log line or a database page fails.
constexpr qint64 kFullBelowBytes = 64 * 1024;

// The nearest folder or file on the way to `path` that exists.
QString existingAbove(const QString& path) {
    // Climbs one level at a time; the root is its own parent, which ends the loop. With only /a
    // present, /a/b/c.txt goes from /a/b to /a.
    QString at = QFileInfo(path).absolutePath();
    while (!QFileInfo::exists(at) && QFileInfo(at).path() != at) at = QFileInfo(at).path();
    return at;
}

// "it is a link to <target>", the start of the reason for a link to nothing.
QString linkTo(const QString& target) {
    return QStringLiteral("it is a link to ") + QDir::toNativeSeparators(target);
}

}  // namespace

QString FileFault::errorText(int systemError) {
    // strerror has words even for 0, so no error is kept apart as an empty text.
    return systemError == 0 ? QString() : QString::fromLocal8Bit(std::strerror(systemError));
}

QString FileFault::withSystemText(const QString& words, const QString& systemText) {
    return systemText.isEmpty() || systemText == words
               ? words
               : words + QStringLiteral(" (") + systemText + u')';
}

QString FileFault::whyNotWritten(const QString& path, const QString& systemText) {
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    // A folder is let through here because it gets its own words further down.
    if (const QString kind = notAFile(path); !kind.isEmpty() && !file.isDir()) return kind;
    // Writing through a broken link would create its target, so the cause is looked for at the
    // target's path.
    if (const QString target = danglingTarget(path); !target.isEmpty())
        return linkTo(target) + QStringLiteral(": ") + whyNotWritten(target, systemText);
    QString words;
    // Tested before the permissions, because isWritable() is also false for a folder that does not
    // exist and would pass it off as read-only.
    if (!folder.exists()) {
        // What is found may be a file: for /a/file/x/y.txt it is /a/file, under which no folder
        // can be made.
        const QFileInfo above(existingAbove(path));
        words = above.isDir() && above.isWritable()
                    ? QStringLiteral("its folder is missing")
                    : QStringLiteral("its folder is missing and cannot be made");
    } else if (!folder.isDir()) {
        words = QStringLiteral("its folder is a file");
    } else if (file.isDir()) {
        words = QStringLiteral("a folder stands in its place");
    } else if (file.exists() && !file.isWritable()) {
        words = QStringLiteral("the file is read-only");
    } else if (!folder.isWritable()) {
        words = QStringLiteral("the folder is read-only");
    } else if (const QStorageInfo disk(folder.absoluteFilePath());
               disk.isValid() && disk.bytesAvailable() < kFullBelowBytes) {
        // With 60,000 bytes free the disk counts as full; with 65,536 it does not.
        words = QStringLiteral("the disk is full");
    } else {
        return systemText.isEmpty() ? QStringLiteral("it cannot be written") : systemText;
    }
    return withSystemText(words, systemText);
}

QString FileFault::whyNotRead(const QString& path, const QString& systemText) {
    if (const QString kind = notAFile(path); !kind.isEmpty()) return kind;
    if (const QString target = danglingTarget(path); !target.isEmpty())
        return linkTo(target) + QStringLiteral(", which is missing");
    const QFileInfo file(path);
    QString words;
    if (!file.exists())
        words = QStringLiteral("the file is missing");
    else if (!file.isReadable())
        words = QStringLiteral("the file cannot be read");
    else
        words = QStringLiteral("it cannot be read");
    return withSystemText(words, systemText);
}

QString FileFault::whyNotRead(const QString& path, int systemError) {
    const QString systemText = errorText(systemError);
    if (const QString kind = notAFile(path); !kind.isEmpty()) return kind;
    // ENOENT also comes from a link to nothing; that case falls through to the other overload,
    // which names the link's target.
    if (systemError == ENOENT && danglingTarget(path).isEmpty())
        return withSystemText(QStringLiteral("the file is missing"), systemText);
    if (systemError == ELOOP) return QStringLiteral("it is a loop of links");
    return whyNotRead(path, systemText);
}

bool FileFault::standsThere(const QString& path) {
    const QFileInfo file(path);
    // exists() follows links and is false for a broken one, so the link itself is asked about too.
    return file.exists() || file.isSymLink();
}

QString FileFault::danglingTarget(const QString& path) {
    const QFileInfo file(path);
    return file.isSymLink() && !file.exists() ? file.symLinkTarget() : QString();
}

QString FileFault::notAFile(const QString& path) {
    QString kind;
#ifdef Q_OS_UNIX
    struct stat status {};
    // stat follows links, so a link to a regular file passes as a file. A failure other than a
    // loop gives an empty text, leaving a missing or unreachable path to the callers' own checks.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return errno == ELOOP ? QStringLiteral("it is a loop of links") : QString();
    if (S_ISREG(status.st_mode)) return {};
    if (S_ISFIFO(status.st_mode))
        kind = QStringLiteral("a named pipe");
    else if (S_ISDIR(status.st_mode))
        kind = QStringLiteral("a folder");
    else if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        kind = QStringLiteral("a device");
    else if (S_ISSOCK(status.st_mode))
        kind = QStringLiteral("a socket");
#else
    // Here only folders are told by name; anything else that exists and is no file gets the
    // general words below.
    const QFileInfo file(path);
    if (!file.exists() || file.isFile()) return {};
    if (file.isDir()) kind = QStringLiteral("a folder");
#endif
    return kind.isEmpty() ? QStringLiteral("it is not a file")
                          : QStringLiteral("it is not a file (") + kind + u')';
}

QString FileFault::named(const QString& what, const QString& path, const QString& why) {
    return what + u' ' + QDir::toNativeSeparators(path) + QStringLiteral(": ") + why;
}

}  // namespace zeq
