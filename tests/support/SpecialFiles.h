#pragma once

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstring>
#include <iterator>
#include <vector>

namespace zeq::test {

// The paths no door may read as a file, each with the words of its refusal: a named pipe (an open
// for reading waits for a writer), /dev/zero behind a link (a read never ends while the size it
// claims is 0), a folder, a socket, and a file that cannot be read. Permission bits refuse no read
// to root, so for a test run as root the unreadable file is a link to /proc/self/mem, a file of
// the system's own that every process may open and whose first bytes no read returns.
// Beside them the broken links: a loop of links and a link to nothing (in no folder).
enum class Special { NamedPipe, Device, Folder, Socket, Unreadable, Loop, Dangling };

struct SpecialFile {
    Special kind;
    const char* name;
    const char* why;
};

inline constexpr SpecialFile kSpecialFiles[] = {
    {Special::NamedPipe, "named pipe", "it is not a file (a named pipe)"},
    {Special::Device, "/dev/zero behind a link", "it is not a file (a device)"},
    {Special::Folder, "folder", "it is not a file (a folder)"},
    {Special::Socket, "socket", "it is not a file (a socket)"},
    {Special::Unreadable, "unreadable file", "cannot be read"},
};

inline constexpr SpecialFile kBrokenLinks[] = {
    {Special::Loop, "loop of links", "it is a loop of links"},
    {Special::Dangling, "link to nothing", "it is a link to "},
};

// Both tables as one.
inline std::vector<SpecialFile> specialFilesAndBrokenLinks() {
    std::vector<SpecialFile> all(std::begin(kSpecialFiles), std::end(kSpecialFiles));
    all.insert(all.end(), std::begin(kBrokenLinks), std::end(kBrokenLinks));
    return all;
}

// What stands at `path` (the link itself, not what it leads to): its kind, where it leads and
// its inode, to tell that a write left it as it was.
inline QString standing(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) return QStringLiteral("none");
    return QString::number(status.st_mode & S_IFMT, 8) + u' ' + QFileInfo(path).symLinkTarget() +
           u' ' + QString::number(status.st_ino);
}

// Makes the special file at `path`, whose folder exists; false when it cannot be made.
inline bool makeSpecial(Special kind, const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    switch (kind) {
        case Special::NamedPipe:
            return ::mkfifo(native.constData(), 0600) == 0;
        case Special::Device:
            return QFile::link(QStringLiteral("/dev/zero"), path);
        case Special::Folder:
            return QDir().mkdir(path);
        case Special::Socket: {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            if (size_t(native.size()) >= sizeof address.sun_path) return false;
            std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            // The socket's file stays once the socket is closed.
            const bool bound =
                fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            if (fd >= 0) ::close(fd);
            return bound;
        }
        case Special::Unreadable:
            if (::geteuid() == 0) return QFile::link(QStringLiteral("/proc/self/mem"), path);
            {
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly) || file.write("<x/>") != 4) return false;
            }
            return QFile::setPermissions(path, QFileDevice::Permissions());
        case Special::Loop:
            return QFile::link(path + QStringLiteral(".other"), path) &&
                   QFile::link(path, path + QStringLiteral(".other"));
        case Special::Dangling:
            // Into a folder that is missing too: a save through it cannot make the file either.
            return QFile::link(path + QStringLiteral(".gone/file"), path);
    }
    return false;
}

}  // namespace zeq::test
