#include "link/LinkSettings.h"

#include "common/SettingsStore.h"
#include "link/LinkFrame.h"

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

std::optional<QString> LinkSettings::sendableAccessToken(QString& fault) {
    const QString token = accessToken();
    if (LinkFrame::isSafeValue(token)) return token;
    fault = QStringLiteral(
        "Settings fault: the access token (options\\accesstoken) holds characters that cannot "
        "be sent; nothing was sent.");
    return std::nullopt;
}

QString LinkSettings::portDevice(int16_t number) {
    return SettingsStore().ReadString(SettingsStore::Hive::CurrentUser,
                                      optionsKey() + QStringLiteral("\\ports"),
                                      QString::number(number), QString());
}

}  // namespace zeq
