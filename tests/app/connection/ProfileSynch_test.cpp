/*
 * Presses the transfer toolbar's buttons on a rig with a simulated device and checks both ends:
 * what the editor shows and what the device holds. A read fills the editor from the device; a
 * write first stores the device's current profile in the history, then sends the edited one under
 * a new GUID. Each test builds its own rig, so history, statuses and login state are not shared.
 */
#include <gtest/gtest.h>

#include "app/connection/WriteLog.h"
#include "tests/app/connection/TransferRig.h"

namespace zeq {
namespace {

using test::TransferRig;

constexpr int kWrite = 1, kRead = 2, kUndo = 4, kRedo = 5;

TEST(ProfileSynch, ReadShowsTheDeviceProfileInTheEditor) {
    TransferRig rig;
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"))
        << rig.main->statusText().toStdString();
    EXPECT_EQ(rig.main->statusText(),
              "Uploaded profile from ZEQ (GUID:" + TransferRig::kDeviceGUID + ")");
    EXPECT_EQ(rig.text("txtGUID"), TransferRig::kDeviceGUID);
    EXPECT_EQ(rig.text("txtZEQSerialNumber"), TransferRig::kSerial);
    EXPECT_TRUE(rig.toolbarEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Watchdog off, write log inactive and cursor restored together show that the transfer has
    // ended, not just that its last status text appeared.
    EXPECT_FALSE(rig.main->transfer().watchdog().Enabled());
    EXPECT_FALSE(rig.main->writeLog().bWriteLogActive());
    EXPECT_EQ(rig.received("P0=Erase All"), 0);
    EXPECT_EQ(rig.errorRows(), 0);
}

// The device read, then a device value, a meter table point and a channel point changed.
void readAndEdit(TransferRig& rig) {
    // A failed ASSERT leaves this helper only; the calling test runs on.
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
    rig.setText("txtLowFlowCutOff", "0.75");
    ASSERT_GE(rig.grid("grdLin").Rows(), 2);
    rig.grid("grdLin").setTextMatrix(1, 1, "100");
    rig.grid("grdLin").setTextMatrix(1, 2, "12.5");
    ASSERT_GE(rig.grid("grdFreqOut_1").Rows(), 2);
    rig.grid("grdFreqOut_1").setTextMatrix(1, 1, "10");
    rig.grid("grdFreqOut_1").setTextMatrix(1, 2, "333");
}

TEST(ProfileSynch, SynchBacksUpTheDeviceAndWritesTheEditedProfile) {
    TransferRig rig;
    readAndEdit(rig);
    rig.loginAtPrompt();
    ASSERT_TRUE(rig.press(kWrite, "Profile synch complete"))
        << rig.main->statusText().toStdString();
    EXPECT_TRUE(rig.state().bLoggedIn);
    // The GUID after the write differs from the device's, which lets the history keep both
    // profiles side by side.
    const QString written = rig.profile().GUID();
    EXPECT_NE(written, TransferRig::kDeviceGUID);
    const QStringList expected = {
        "Saving current profile",
        "Saved current profile",
        "Calculated profile checksum",
        "Uploaded profile From ZEQ (GUID:" + TransferRig::kDeviceGUID + ")",
        "Requesting write profile to ZEQ",
        "Downloading profile to ZEQ (GUID:" + written + ")",
        "Profile synch complete (GUID:" + written + ")",
    };
    QStringList seen;
    // Other statuses are dropped, but order and repeats stay, so an expected text that comes twice
    // or too early fails.
    for (const QString& text : rig.statuses)
        if (expected.contains(text)) seen.append(text);
    EXPECT_EQ(seen, expected);
    // Both profiles are in the history; the device holds the edited values.
    EXPECT_TRUE(rig.stored(TransferRig::kDeviceGUID));
    EXPECT_TRUE(rig.stored(written));
    const Profile& device = *rig.device->profile();
    EXPECT_EQ(device.GUID(), written);
    EXPECT_DOUBLE_EQ(device.LowFlowCutOff(), 0.75);
    // Position 1 counts from 0 and is the newest of two entries: one step back for Undo, none
    // forward for Redo.
    EXPECT_EQ(rig.history().sGUIDHistory(), (QStringList{TransferRig::kDeviceGUID, written}));
    EXPECT_EQ(rig.history().iHistoryPos(), 1);
    EXPECT_TRUE(rig.button(kUndo).isEnabled());
    EXPECT_FALSE(rig.button(kRedo).isEnabled());
    EXPECT_TRUE(rig.toolbarEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(rig.main->writeLog().bWriteLogActive());
    EXPECT_EQ(rig.errorRows(), 0);

    // Read back from the device, the edits are there.
    rig.setText("txtLowFlowCutOff", "9");
    // The 9 typed above is not on the device, so 0.75 shows that the read replaced the editor's
    // value.
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
    EXPECT_EQ(rig.text("txtGUID"), written);
    EXPECT_EQ(rig.text("txtLowFlowCutOff"), "0.75");
    EXPECT_EQ(rig.grid("grdLin").TextMatrix(1, 1), "100");
    EXPECT_EQ(rig.grid("grdLin").TextMatrix(1, 2), "12.5");
    EXPECT_EQ(rig.grid("grdFreqOut_1").TextMatrix(1, 1), "10");
    EXPECT_EQ(rig.grid("grdFreqOut_1").TextMatrix(1, 2), "333");
}

}  // namespace
}  // namespace zeq
