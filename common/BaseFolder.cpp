/*
 * Chooses the writable base folder afresh on each call and builds the subfolder and database paths
 * on it.
 */
#include "common/BaseFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "common/OwnerOnly.h"

namespace zeq {

QString BaseFolder::path() {
    const QString home = qEnvironmentVariable("ZEQ_HOME");
    // A relative ZEQ_HOME is resolved against the current directory.
    if (!home.isEmpty()) return QDir(home).absolutePath();
    const QString program = QCoreApplication::applicationDirPath();
    if (!program.isEmpty() && QFileInfo(program).isWritable()) return program;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString BaseFolder::subfolder(const QString& name) {
    const QString folder = QDir(path()).filePath(name);
    OwnerOnly::makeFolder(folder);
    return folder;
}

QString BaseFolder::historyDatabasePath() {
    // Asking for this path also creates the database folder when missing, but not the file.
    return QDir(subfolder(QStringLiteral("database"))).filePath(QStringLiteral("ZEQ15.db"));
}

}  // namespace zeq
