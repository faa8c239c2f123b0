/*
 * Gives tests their paths: fixtures looked up under a folder the environment can override, the
 * profile files found beneath two folders, and new uniquely named folders under ZEQ_HOME.
 */
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QUuid>

namespace zeq::test {

QString fixturePath(const QString& name) {
    QString base = qEnvironmentVariable("ZEQ_FIXTURES");
    if (base.isEmpty()) base = QStringLiteral(ZEQ_SOURCE_DIR "/tests/fixtures");
    return QDir(base).filePath(name);
}

QStringList profileFiles() {
    QStringList files;
    for (const QString& folder : {fixturePath(QString()), QStringLiteral(ZEQ_SOURCE_DIR "/data")}) {
        QDirIterator found(folder, {QStringLiteral("*.tvp")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (found.hasNext()) files << found.next();
    }
    // QDirIterator promises no order, so sorting keeps the list the same from run to run.
    files.sort();
    return files;
}

QString freshFolder() {
    QDir home(qEnvironmentVariable("ZEQ_HOME"));
    const QString name = QUuid::createUuid().toString(QUuid::Id128);
    home.mkpath(name);
    return home.filePath(name);
}

}  // namespace zeq::test
