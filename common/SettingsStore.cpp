#include "common/SettingsStore.h"

#include <QDir>
#include <QSettings>

#include "common/VbError.h"

namespace zeq {

namespace {

QString settingsKey(const QString& keyPath, const QString& name) {
    QString path = keyPath;
    path.replace(u'\\', u'/');
    return path + u'/' + name;
}

void check(const QSettings& settings) {
    if (settings.status() != QSettings::NoError)
        throw VbError::service(QStringLiteral("Settings store not accessible: ") +
                               settings.fileName());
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
    const QVariant value = m_settings->value(settingsKey(keyPath, name));
    return value.isValid() ? value.toString() : defaultValue;
}

void SettingsStore::WriteString(Hive, const QString& keyPath, const QString& name,
                                const QString& value) {
    m_settings->setValue(settingsKey(keyPath, name), value);
    m_settings->sync();
    check(*m_settings);
}

int32_t SettingsStore::ReadLong(Hive, const QString& keyPath, const QString& name,
                                int32_t defaultValue) const {
    const QVariant value = m_settings->value(settingsKey(keyPath, name));
    bool ok = false;
    const int32_t number = value.toInt(&ok);
    return value.isValid() && ok ? number : defaultValue;
}

void SettingsStore::WriteLong(Hive, const QString& keyPath, const QString& name, int32_t value) {
    m_settings->setValue(settingsKey(keyPath, name), value);
    m_settings->sync();
    check(*m_settings);
}

QString SettingsStore::fileName() const { return m_settings->fileName(); }

}  // namespace zeq
