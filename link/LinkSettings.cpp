#include "link/LinkSettings.h"

#include "common/SettingsStore.h"

namespace zeq {

namespace {
const QString& optionsKey() {
    static const QString key = SettingsStore::DefaultRoot + QStringLiteral("\\options");
    return key;
}
}  // namespace

QString LinkSettings::accessToken() {
    return SettingsStore().ReadString(SettingsStore::Hive::CurrentUser, optionsKey(),
                                      QStringLiteral("accesstoken"), DefaultAccessToken);
}

QString LinkSettings::portDevice(int16_t number) {
    return SettingsStore().ReadString(SettingsStore::Hive::CurrentUser,
                                      optionsKey() + QStringLiteral("\\ports"),
                                      QString::number(number), QString());
}

}  // namespace zeq
