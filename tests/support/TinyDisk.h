#pragma once

#include <sys/mount.h>

#include <QDir>
#include <QFile>
#include <QString>

#include "tests/support/TestPaths.h"

namespace zeq::test {

// A small disk of its own (a tmpfs of 512 KiB on a fresh folder) that a test can fill or make
// read-only, for the faults that permissions cannot make for a test run as root. Mounting needs
// the right to; `mounted()` tells whether the test can go on.
class TinyDisk {
public:
    TinyDisk() : m_path(freshFolder()) {
        m_mounted = ::mount("tmpfs", qPrintable(m_path), "tmpfs", 0, "size=512k") == 0;
    }
    ~TinyDisk() {
        if (m_mounted) ::umount2(qPrintable(m_path), MNT_DETACH);
    }
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_path; }
    QString filePath(const QString& name) const { return QDir(m_path).filePath(name); }

    // Every free byte taken by one file.
    void fill() const {
        QFile ballast(filePath(QStringLiteral(".ballast")));
        if (!ballast.open(QIODevice::WriteOnly | QIODevice::Append)) return;
        const QByteArray block(4096, 'x');
        while (ballast.write(block) == block.size() && ballast.flush()) {
        }
    }
    // Nothing on the disk can be written any more, by anyone.
    bool makeReadOnly() const {
        return ::mount("tmpfs", qPrintable(m_path), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=512k") ==
               0;
    }

private:
    QString m_path;
    bool m_mounted = false;
};

}  // namespace zeq::test
