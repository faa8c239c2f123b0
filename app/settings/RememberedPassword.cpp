/*
 * Keeps the operator's password in the secret store and, beside it in the settings, the flag that
 * says whether it is remembered. recall() asks the secret store first and falls back to the old
 * enciphered setting. save() and moveOldSetting() both store through keep(), which resets the flag
 * when the write fails, and both clear the old setting.
 */
#include "app/settings/RememberedPassword.h"

#include "app/services/SecretStore.h"
#include "app/settings/cCrypto.h"
#include "common/SettingsStore.h"

namespace zeq {

namespace {

const QString kLogin = QStringLiteral("login");
const QString kPswd = QStringLiteral("pswd");
const QString kRemember = QStringLiteral("rememberpswd");
const QString kSeparator = QStringLiteral("O");
constexpr auto kHive = SettingsStore::Hive::CurrentUser;

}  // namespace

RememberedPassword::RememberedPassword(SettingsStore& settings, SecretStore& secrets, QString root,
                                       MessageSink sink)
    : m_settings(settings),
      m_secrets(secrets),
      m_options(root + QStringLiteral("\\options")),
      m_sink(std::move(sink)) {}

QString RememberedPassword::key() const {
    return m_options + u'\\' + kPswd;
}

bool RememberedPassword::remembered() const {
    return m_settings.ReadLong(kHive, m_options, kRemember, 0) == 1;
}

QString RememberedPassword::recall(const QString& login) {
    const SecretStore::Secret secret = m_secrets.read(key());
    // Any other status, a failed read as well as a missing entry, leads on to the old setting.
    if (secret.status == SecretStore::Status::Ok) return secret.text;
    const QString old = readSetting(kPswd);
    if (old.isEmpty()) return {};
    return cCrypto::DecryptText(cCrypto::ByteListToString(old, kSeparator), login);
}

void RememberedPassword::moveOldSetting() {
    const QString old = readSetting(kPswd);
    if (old.isEmpty()) return;
    // Deciphering comes before the clearing below, so an exception here leaves the old setting in
    // place.
    const QString password =
        cCrypto::DecryptText(cCrypto::ByteListToString(old, kSeparator), readSetting(kLogin));
    if (remembered()) keep(password);
    writeSetting(kPswd, QString());
}

bool RememberedPassword::save(const QString& password, bool remember) {
    // Cleared first, so the early return after a failed keep() leaves no old cipher text behind.
    writeSetting(kPswd, QString());
    if (!remember) {
        m_secrets.remove(key());
        setRemembered(false);
        return true;
    }
    if (!keep(password)) return false;
    // The flag is set only once the password is stored, so it does not announce one that was never
    // written.
    setRemembered(true);
    return true;
}

bool RememberedPassword::keep(const QString& password) {
    if (m_secrets.write(key(), password) == SecretStore::Status::Ok) return true;
    setRemembered(false);
    // Calling an empty std::function would throw, hence the test.
    if (m_sink) m_sink({OperatorMessage::Kind::Warning, CannotRemember});
    return false;
}

QString RememberedPassword::readSetting(const QString& name) const {
    return m_settings.ReadString(kHive, m_options, name, QString());
}

// Clearing means writing an empty string, which recall() and moveOldSetting() both take as no old
// password.
void RememberedPassword::writeSetting(const QString& name, const QString& value) {
    m_settings.WriteString(kHive, m_options, name, value);
}

void RememberedPassword::setRemembered(bool remembered) {
    m_settings.WriteLong(kHive, m_options, kRemember, remembered ? 1 : 0);
}

}  // namespace zeq
