#include "app/services/KeychainSecretStore.h"

#include <gtest/gtest.h>

#include <QUuid>

using namespace zeq;

// Runs against the desktop's real keyring; where no Secret Service (or other keyring) answers,
// the test is skipped.
TEST(KeychainSecretStore, WritesReadsAndRemoves) {
    KeychainSecretStore store("ZEQ tests");
    const QString key = "test-" + QUuid::createUuid().toString(QUuid::Id128);
    using Status = SecretStore::Status;
    const Status written = store.write(key, QString::fromUtf8("Pä55 word"));
    if (written == Status::Unavailable) GTEST_SKIP() << "no keyring answers here";
    ASSERT_EQ(written, Status::Ok);
    const SecretStore::Secret secret = store.read(key);
    EXPECT_EQ(secret.status, Status::Ok);
    EXPECT_EQ(secret.text, QString::fromUtf8("Pä55 word"));
    EXPECT_EQ(store.remove(key), Status::Ok);
    EXPECT_EQ(store.read(key).status, Status::NotFound);
    EXPECT_EQ(store.remove(key), Status::NotFound);
}
