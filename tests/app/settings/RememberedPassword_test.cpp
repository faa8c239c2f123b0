/*
 * Checks where a remembered password is kept: in the keyring, with a flag in the settings, while
 * the old password setting is emptied. A fake keyring that can be made unreachable and a fresh
 * settings root let each test inspect both places after a call. The tests cover saving and
 * forgetting, moving an old setting over, and what is left when the keyring or the old text cannot
 * be used.
 */
#include "app/settings/RememberedPassword.h"

#include <gtest/gtest.h>

#include <QUuid>

#include "common/SettingsStore.h"
#include "common/VbError.h"
#include "support/FakeSecretStore.h"

using namespace zeq;

namespace {

constexpr auto kHive = SettingsStore::Hive::CurrentUser;

class RememberedPasswordTest : public ::testing::Test {
protected:
    // Each test under its own settings root, so the shared settings file holds no other test's
    // values.
    QString root = "Software\\Test\\" + QUuid::createUuid().toString(QUuid::Id128);
    QString options = root + "\\options";
    SettingsStore settings;
    test::FakeSecretStore keyring;
    QStringList warnings;
    // Declared last because it is built from the settings, the keyring and the root above it. Its
    // callback also checks that each message is a warning.
    RememberedPassword remembered{settings, keyring, root, [this](const OperatorMessage& m) {
                                      EXPECT_EQ(m.kind, OperatorMessage::Kind::Warning);
                                      warnings << m.text;
                                  }};

    QString setting(const QString& name) {
        return settings.ReadString(kHive, options, name, "<none>");
    }
    int32_t flag() { return settings.ReadLong(kHive, options, "rememberpswd", -1); }
    // What the old program left: the login, the flag and "abc" enciphered under "admin".
    void oldSettings() {
        settings.WriteString(kHive, options, "login", "admin");
        settings.WriteString(kHive, options, "pswd", "207O186O53O0");
        settings.WriteLong(kHive, options, "rememberpswd", 1);
    }
};

}  // namespace

TEST_F(RememberedPasswordTest, RememberedInTheKeyringNeverInTheSettings) {
    EXPECT_FALSE(remembered.remembered());
    EXPECT_EQ(remembered.recall("jdoe"), "");

    EXPECT_TRUE(remembered.save("Pa55", true));
    // Compares the whole map, so a second entry under another key would fail as well.
    EXPECT_EQ(keyring.secrets, (QMap<QString, QString>{{root + "\\options\\pswd", "Pa55"}}));
    EXPECT_EQ(remembered.key(), root + "\\options\\pswd");
    EXPECT_EQ(setting("pswd"), "");
    EXPECT_EQ(flag(), 1);
    EXPECT_TRUE(remembered.remembered());
    EXPECT_EQ(remembered.recall("jdoe"), "Pa55");

    // The password is passed here too, but the false flag decides: the keyring entry is removed,
    // not updated.
    EXPECT_TRUE(remembered.save("Pa55", false));  // unticked: forgotten
    EXPECT_TRUE(keyring.secrets.isEmpty());
    EXPECT_EQ(flag(), 0);
    EXPECT_EQ(remembered.recall("jdoe"), "");
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(RememberedPasswordTest, OldSettingIsReadThenMovedIntoTheKeyring) {
    oldSettings();
    EXPECT_TRUE(remembered.remembered());
    EXPECT_EQ(remembered.recall("admin"), "abc");
    EXPECT_TRUE(keyring.secrets.isEmpty());  // nothing moves before a successful login

    remembered.moveOldSetting();
    EXPECT_EQ(keyring.secrets.value(remembered.key()), "abc");
    EXPECT_EQ(setting("pswd"), "");
    EXPECT_EQ(flag(), 1);
    EXPECT_EQ(remembered.recall("admin"), "abc");

    // The old setting is empty by now; a second call must not overwrite the keyring entry with
    // that empty text.
    remembered.moveOldSetting();  // nothing left to move
    EXPECT_EQ(keyring.secrets.value(remembered.key()), "abc");
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(RememberedPasswordTest, OldSettingWithoutTheFlagIsOnlyCleared) {
    oldSettings();
    // Turns off the flag that oldSettings() has just set, so the old password is erased without
    // being carried over.
    settings.WriteLong(kHive, options, "rememberpswd", 0);
    remembered.moveOldSetting();
    EXPECT_TRUE(keyring.secrets.isEmpty());
    EXPECT_EQ(setting("pswd"), "");
}

TEST_F(RememberedPasswordTest, WithoutAKeyringNothingIsRemembered) {
    keyring.reachable = false;
    // The failed save leaves the flag at 0, so the settings do not claim a password that the
    // keyring does not hold.
    EXPECT_FALSE(remembered.save("Pa55", true));
    EXPECT_EQ(warnings, QStringList({RememberedPassword::CannotRemember}));
    EXPECT_EQ(setting("pswd"), "");
    EXPECT_EQ(flag(), 0);
    EXPECT_EQ(remembered.recall("jdoe"), "");

    warnings.clear();
    oldSettings();
    EXPECT_EQ(remembered.recall("admin"), "abc");  // still readable for the login at start
    // The old text is emptied even though the keyring could not take it, so after this call the
    // password has to be typed again.
    remembered.moveOldSetting();
    EXPECT_EQ(warnings, QStringList({RememberedPassword::CannotRemember}));
    EXPECT_EQ(setting("pswd"), "");
    EXPECT_EQ(flag(), 0);
    EXPECT_TRUE(keyring.secrets.isEmpty());
}

TEST_F(RememberedPasswordTest, UnreadableOldSettingRaisesUntilTheNextSave) {
    oldSettings();
    settings.WriteString(kHive, options, "pswd", "207OxO0");
    // Reading and moving both raise, and neither changes the damaged text. A save does not need to
    // read it, so it empties the setting and recall works from the keyring again.
    EXPECT_THROW(remembered.recall("admin"), VbError);
    EXPECT_THROW(remembered.moveOldSetting(), VbError);
    EXPECT_EQ(setting("pswd"), "207OxO0");
    EXPECT_TRUE(remembered.save("abc", true));
    EXPECT_EQ(setting("pswd"), "");
    EXPECT_EQ(remembered.recall("admin"), "abc");
}
