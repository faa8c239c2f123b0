/*
 * Checks a settings store addressed like a registry, by hive, key path and value name, but kept in
 * a file under ZEQ_HOME. Values are written through one store and read through another, and a read
 * of something absent returns the default passed in.
 */
#include "common/SettingsStore.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace zeq;

namespace {
const QString kOptions = SettingsStore::DefaultRoot + "\\options";
constexpr auto kHive = SettingsStore::Hive::CurrentUser;
}  // namespace

TEST(SettingsStore, LivesUnderZeqHome) {
    SettingsStore store;
    EXPECT_TRUE(store.fileName().startsWith(QDir(qEnvironmentVariable("ZEQ_HOME")).absolutePath()));
}

TEST(SettingsStore, MissingValuesGiveTheDefault) {
    SettingsStore store;
    // These names must stay unwritten by the other tests, since written values outlast the store
    // that wrote them.
    EXPECT_EQ(store.ReadString(kHive, kOptions, "neverwritten", "dflt"), "dflt");
    EXPECT_EQ(store.ReadLong(kHive, kOptions + "\\statusdecimals", "never", -2), -2);
    EXPECT_EQ(store.ReadString(kHive, "Software\\No\\Such\\Key", "x", ""), "");
}

TEST(SettingsStore, WrittenValuesReadBackExactlyInANewStore) {
    {
        // The block ends this store before the next is made, so the values read below cannot come
        // from its memory.
        SettingsStore store;
        store.WriteString(kHive, kOptions, "company", "  Acme & Sons  ");
        store.WriteString(kHive, kOptions, "IP", "10.0.0.5");
        store.WriteLong(kHive, kOptions, "Baud", 115200);
        store.WriteLong(kHive, kOptions + "\\statusdecimals", "3", -7);
        store.WriteString(kHive, kOptions, "IP", "10.0.0.6");  // replaces
    }
    SettingsStore store;
    EXPECT_EQ(store.ReadString(kHive, kOptions, "company", ""), "  Acme & Sons  ");
    EXPECT_EQ(store.ReadString(kHive, kOptions, "IP", ""), "10.0.0.6");
    EXPECT_EQ(store.ReadLong(kHive, kOptions, "Baud", 0), 115200);
    EXPECT_EQ(store.ReadLong(kHive, kOptions + "\\statusdecimals", "3", 0), -7);
    // The same name was written under the default root only, so the second root must still give
    // the default.
    EXPECT_EQ(store.ReadString(kHive, SettingsStore::SecondRoot + "\\options", "IP", "none"), "none");
}
