/*
 * Reads and writes the link's settings for the current user through a SettingsStore made for each
 * call; nothing is cached here. Limits and checks are applied on reading, so callers get a usable
 * answer time whatever is stored.
 */
#include "link/LinkSettings.h"

#include <algorithm>

#include "common/SettingsStore.h"
#include "link/LinkFrame.h"
#include "link/LinkIntervals.h"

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
    // The token is judged as a value, so "}" is refused as well: it would end the item that
    // carries the token.
    if (LinkFrame::isSafeValue(token)) return token;
    fault = QStringLiteral(
        "Settings fault: the access token (options\\accesstoken) holds characters that cannot "
        "be sent; nothing was sent.");
    return std::nullopt;
}

int LinkSettings::answerTime() {
    const int32_t ms =
        SettingsStore().ReadLong(SettingsStore::Hive::CurrentUser, optionsKey(),
                                 QStringLiteral("answertime"), LinkIntervals::NoResponseMs);
    // A stored 20 comes back as 50 and a stored 9000 as 5000; setAnswerTime stores what it is
    // given, so this is where the range is kept.
    return std::clamp(ms, LinkIntervals::MinAnswerMs, LinkIntervals::MaxAnswerMs);
}

void LinkSettings::setAnswerTime(int ms) {
    SettingsStore().WriteLong(SettingsStore::Hive::CurrentUser, optionsKey(),
                              QStringLiteral("answertime"), ms);
}

QString LinkSettings::portDevice(int16_t number) {
    // The value's name is the port number in decimal, under a "ports" key of its own.
    return SettingsStore().ReadString(SettingsStore::Hive::CurrentUser,
                                      optionsKey() + QStringLiteral("\\ports"),
                                      QString::number(number), QString());
}

}  // namespace zeq
