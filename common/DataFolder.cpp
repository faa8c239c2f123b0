/*
 * Locates the shipped read-only data, preferring a folder beside the program to the installed one.
 */
#include "common/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zeq {

QString DataFolder::path() {
    return path(QCoreApplication::applicationDirPath());
}

QString DataFolder::path(const QString& programFolder) {
    const QDir program(programFolder);
    const QString beside = program.absoluteFilePath(QStringLiteral("data"));
    if (QFileInfo(beside).isDir()) return beside;
    // cleanPath folds ".." parts as text, without checking that the folder exists.
    return QDir::cleanPath(program.absoluteFilePath(QStringLiteral(ZEQ_DATA_FROM_BINDIR)));
}

}  // namespace zeq
