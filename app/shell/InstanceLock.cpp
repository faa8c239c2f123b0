#include "app/shell/InstanceLock.h"

#include <QDir>
#include <QStandardPaths>

#include "common/SettingsStore.h"

namespace zeq {

namespace {

QString lockPath(const QString& folder) {
    QString dir = folder;
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("ZEQ.lock"));
}

}  // namespace

InstanceLock::InstanceLock(const QString& folder) : m_lock(lockPath(folder)) {
    // A lock left by a copy that crashed is stale and taken over.
    m_lock.setStaleLockTime(0);
    m_first = m_lock.tryLock(0);
}

QString InstanceLock::sRegBase() const {
    return m_first ? SettingsStore::DefaultRoot : SettingsStore::SecondRoot;
}

}  // namespace zeq
