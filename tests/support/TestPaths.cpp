#include "tests/support/TestPaths.h"

#include <QDir>
#include <QUuid>

namespace zeq::test {

QString fixturePath(const QString& name) {
    QString base = qEnvironmentVariable("ZEQ_FIXTURES");
    if (base.isEmpty()) base = QStringLiteral(ZEQ_SOURCE_DIR "/tests/fixtures");
    return QDir(base).filePath(name);
}

QString freshFolder() {
    QDir home(qEnvironmentVariable("ZEQ_HOME"));
    const QString name = QUuid::createUuid().toString(QUuid::Id128);
    home.mkpath(name);
    return home.filePath(name);
}

}  // namespace zeq::test
