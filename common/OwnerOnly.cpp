/*
 * Makes folders and narrows permissions to the owner. makeFolder creates what is missing from the
 * outermost folder inwards and hands each to restrictFolder; restrict does the same for one file.
 */
#include "common/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace zeq {

namespace {
constexpr QFile::Permissions kFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                       QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
constexpr QFile::Permissions kFile =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
}  // namespace

bool OwnerOnly::makeFolder(const QString& folder) {
    QStringList missing;
    // With only /a there, /a/b/c gives the list /a/b, /a/b/c: prepending puts parents first, as
    // mkdir makes one level at a time.
    for (QString at = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); !QFileInfo::exists(at);
         at = QFileInfo(at).path()) {
        missing.prepend(at);
        // A root is its own parent, so a missing one would keep the loop going for ever.
        if (QFileInfo(at).path() == at) break;
    }
    for (const QString& at : missing) {
        if (!QDir().mkdir(at) && !QFileInfo(at).isDir()) return false;
        restrictFolder(at);
    }
    return QFileInfo(folder).isDir();
}

bool OwnerOnly::restrict(const QString& file) {
    return QFile::setPermissions(file, kFile);
}

bool OwnerOnly::restrictFolder(const QString& folder) {
    return QFile::setPermissions(folder, kFolder);
}

}  // namespace zeq
