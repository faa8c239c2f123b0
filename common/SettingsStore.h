#pragma once

#include <QString>
#include <cstdint>
#include <memory>

class QSettings;

namespace zeq {

// The settings store the program keeps under registry-style key paths
// ("Software\Talvora\ZEQ\Base\options"), held in an INI file: $ZEQ_HOME/settings.ini when
// ZEQ_HOME is set, else the user's configuration folder ($XDG_CONFIG_HOME/Talvora/ZEQ.ini).
class SettingsStore {
public:
    enum class Hive { CurrentUser };

    static inline const QString DefaultRoot = QStringLiteral("Software\\Talvora\\ZEQ\\Base");
    static inline const QString SecondRoot = QStringLiteral("Software\\Talvora\\ZEQ\\Base2");

    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    QString ReadString(Hive hive, const QString& keyPath, const QString& name,
                       const QString& defaultValue) const;
    void WriteString(Hive hive, const QString& keyPath, const QString& name, const QString& value);
    int32_t ReadLong(Hive hive, const QString& keyPath, const QString& name,
                     int32_t defaultValue) const;
    void WriteLong(Hive hive, const QString& keyPath, const QString& name, int32_t value);

    QString fileName() const;

private:
    std::unique_ptr<QSettings> m_settings;
};

}  // namespace zeq
