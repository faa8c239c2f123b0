#include <gtest/gtest.h>

#include <QDir>

#include "LinkRig.h"
#include "common/Notifier.h"
#include "tests/support/HeldProfiles.h"

// A device's profile in the history database: read and stored, read and stored again, written
// and read back, it stays one state, one row under the GUID the device holds.
namespace zeq::test {
namespace {

struct Rig {
    Rig() : connected(link.connectLink()) {
        QObject::connect(&link.comm, &TVcomm::ProfileReadAll,
                         [this](auto, auto, const ProfilePtr& p) { read = p; });
    }
    bool waitFor(const QString& prefix) {
        return LinkRig::waitUntil([&] { return !link.entries(prefix).isEmpty(); }, 120000);
    }
    ProfilePtr readBack() {
        read.reset();
        link.log.clear();
        link.comm.RequestProfileReadAll("01");
        return waitFor("ProfileReadAll") ? read : nullptr;
    }
    bool write(const ProfilePtr& profile) {
        link.log.clear();
        profile->setCheckSumOfAllValues(profile->ChecksumActual());
        link.comm.RequestProfileWriteAll(profile);
        return waitFor("ProfileWriteAllFinished") && link.comm.LastTransferEnd().outcome == TransferEnd::Outcome::Done;
    }
    LinkRig link{Wire::Tcp};
    bool connected;
    ProfilePtr read;
};

// The table's devices, and one whose averages lie where the history keeps none: the editor
// would not show them, but the history must still know the state.
QList<HeldProfile> devices() {
    QList<HeldProfile> all = heldProfiles("01");
    all.append({"averages the history keeps as none", [](sim::SimDevice& device) {
                    device.holdWritten(
                        writtenProfile(QStringLiteral(ZEQ_SOURCE_DIR "/data/default.tvp"), "01"));
                    device.setValue(4, "00", "700000");
                    device.setValue(228, "00", "-2");
                    return true;
                }});
    return all;
}

TEST(HistoryStates, EveryDeviceReadIsOneStateStoredOnce) {
    for (const HeldProfile& device : devices()) {
        RecordingNotifier boxes;
        Rig rig;
        ASSERT_TRUE(rig.connected);
        if (!device.hold(rig.link.device)) continue;
        const QString database = QDir(freshFolder()).filePath("ZEQ15.db");
        const QString guid = rig.link.device.profile()->GUID();

        // Read and stored, twice: the second read is the state stored by the first.
        for (int read = 1; read <= 2; ++read) {
            const ProfilePtr profile = rig.readBack();
            ASSERT_TRUE(profile) << device.name;
            ASSERT_TRUE(profile->SaveProfileToDb(database)) << device.name;
            EXPECT_EQ(profile->GUID(), guid) << device.name << ", read " << read;
            EXPECT_EQ(storedProfileRows(database), 1) << device.name << ", read " << read;
        }

        // A synch of it: the read stored and written, then the backup read of the next synch.
        const ProfilePtr edited = rig.readBack();
        ASSERT_TRUE(edited && edited->SaveProfileToDb(database)) << device.name;
        ASSERT_TRUE(rig.write(edited)) << device.name;
        const ProfilePtr backup = rig.readBack();
        ASSERT_TRUE(backup && backup->SaveProfileToDb(database)) << device.name;
        EXPECT_EQ(backup->GUID(), guid) << device.name;
        EXPECT_EQ(storedProfileRows(database), 1) << device.name;
        EXPECT_TRUE(boxes.messages().isEmpty())
            << device.name << ": " << boxes.messages().join("\n").toStdString();
    }
}

}  // namespace
}  // namespace zeq::test
