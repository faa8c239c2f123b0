/*
 * Keeps strings and whole numbers in one INI file through QSettings. The constructor picks the
 * file once; reads ask QSettings and fall back to the caller's default. Each write sets its value
 * and then goes through writeOut, which narrows the file's permissions, syncs, and throws when the
 * store reports an error. The hive argument plays no part in where a value is kept.
 */
#include "common/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "common/FileFault.h"
#include "common/OwnerOnly.h"
#include "common/VbError.h"

namespace zeq {

namespace {

// QSettings parts its groups with '/', so "Software\Talvora" and "options" become
// "Software/Talvora/options".
QString settingsKey(const QString& keyPath, const QString& name) {
    QString path = keyPath;
    path.replace(u'\\', u'/');
    return path + u'/' + name;
}

// The settings hold the device access token: the file and the folders made for it are the
// user's alone. An empty file made so first keeps its permissions through every later write.
void makeOwnerOnly(const QString& file) {
    OwnerOnly::makeFolder(QFileInfo(file).path());
    // NewOnly makes the open fail if another process creates the file after the check, so settings
    // already written there are not emptied.
    if (QFile made(file); !made.exists() && made.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        made.close();
    if (QFileInfo::exists(file)) OwnerOnly::restrict(file);
}

// The permissions come before sync(), so the values are not first written to a file others can
// read. sync() returns nothing, which is why the status is asked for afterwards.
void writeOut(QSettings& settings) {
    makeOwnerOnly(settings.fileName());
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw VbError::service(QStringLiteral("Settings store not accessible: ") +
                               settings.fileName() + QStringLiteral(": ") +
                               FileFault::whyNotWritten(settings.fileName()));
}

}  // namespace

SettingsStore::SettingsStore() {
    const QString home = qEnvironmentVariable("ZEQ_HOME");
    if (!home.isEmpty()) {
        m_settings = std::make_unique<QSettings>(QDir(home).filePath(QStringLiteral("settings.ini")),
                                                 QSettings::IniFormat);
    } else {
        m_settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                 QStringLiteral("Talvora"), QStringLiteral("ZEQ"));
    }
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::ReadString(Hive, const QString& keyPath, const QString& name,
                                  const QString& defaultValue) const {
    // An invalid value means the key is absent. A stored empty string is valid and comes back as
    // it is, not as the default.
    const QVariant value = m_settings->value(settingsKey(keyPath, name));
    return value.isValid() ? value.toString() : defaultValue;
}

void SettingsStore::WriteString(Hive, const QString& keyPath, const QString& name,
                                const QString& value) {
    m_settings->setValue(settingsKey(keyPath, name), value);
    writeOut(*m_settings);
}

int32_t SettingsStore::ReadLong(Hive, const QString& keyPath, const QString& name,
                                int32_t defaultValue) const {
    const QVariant value = m_settings->value(settingsKey(keyPath, name));
    bool ok = false;
    // An INI file gives numbers back as text; "12" reads as 12, while "abc" or a number too large
    // for an int clears `ok` and yields the default.
    const int32_t number = value.toInt(&ok);
    return value.isValid() && ok ? number : defaultValue;
}

void SettingsStore::WriteLong(Hive, const QString& keyPath, const QString& name, int32_t value) {
    m_settings->setValue(settingsKey(keyPath, name), value);
    writeOut(*m_settings);
}

QString SettingsStore::fileName() const { return m_settings->fileName(); }

}  // namespace zeq
