#pragma once

#include <QString>

#include "app/settings/OperatorMessage.h"

namespace zeq {

class SecretStore;
class SettingsStore;

// The password the options dialog remembers for the next start. It lives in the desktop's
// keyring, never in the settings file; an old "pswd" setting (the cipher text keyed by the
// "login" setting) is still read, and moves into the keyring after the first successful login.
class RememberedPassword {
public:
    static inline const QString CannotRemember = QStringLiteral(
        "The password cannot be remembered on this computer: no keyring is available.");

    // `root` is the settings root (ProgramState::sRegBase); values live under its "options" key.
    RememberedPassword(SettingsStore& settings, SecretStore& secrets, QString root,
                       MessageSink sink);

    // "rememberpswd" is 1.
    bool remembered() const;
    // The password to log in with: the keyring's, else the old setting deciphered under `login`;
    // empty when neither holds one. An unreadable old setting raises VbError.
    QString recall(const QString& login);
    // After a successful login: an old "pswd" setting moves into the keyring (when remembered) and
    // is cleared. An unreadable one raises VbError and stays for the next save to clear.
    void moveOldSetting();
    // The "pswd" and "rememberpswd" steps of saving the options: the password is kept in the
    // keyring when `remember`, else forgotten; the old setting is cleared either way. False, with
    // the message and "rememberpswd" 0, when nothing can be remembered here.
    bool save(const QString& password, bool remember);

    // The keyring key of the password.
    QString key() const;

private:
    QString readSetting(const QString& name) const;
    void writeSetting(const QString& name, const QString& value);
    void setRemembered(bool remembered);
    // Keeps the password; on failure says so and unticks the setting.
    bool keep(const QString& password);

    SettingsStore& m_settings;
    SecretStore& m_secrets;
    QString m_options;
    MessageSink m_sink;
};

}  // namespace zeq
