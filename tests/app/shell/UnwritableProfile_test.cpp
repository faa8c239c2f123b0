/*
 * Checks that a write whose profile has no meters is refused before a frame goes to the device,
 * whether it starts as a synch, a direct write or an undo. expectRefused takes counts before the
 * press and compares them afterwards, so each call judges only what its own press added. One test
 * loads the empty profile from a file and ends with a read that must still succeed. The other
 * first completes a good write over an empty device, so that the backup of that device becomes the
 * undo target, and then tries to go back to it.
 */
#include <gtest/gtest.h>

#include "tests/app/connection/TransferRig.h"
#include "tests/support/HeldProfiles.h"
#include "tests/support/TestPaths.h"

namespace zeq {
namespace {

using test::TransferRig;

constexpr int kWrite = 1, kRead = 2, kUndo = 4;
const QString kRefusal = QStringLiteral("Profile has no meters: nothing was written.");

// The Write button pressed, and nothing but the refusal followed: no frame to the device, no
// question, no history row, the window free again.
void expectRefused(TransferRig& rig, int button, const std::string& name) {
    // The rig may already hold rows, frames and an answered question from an earlier write, as in
    // the undo test, so the checks are on differences, not totals.
    const qint64 rows = test::storedProfileRows(rig.database);
    const qsizetype frames = rig.framesReceived();
    const qsizetype asked = rig.fixture.services.dialogs.questions().size();
    const int32_t errors = rig.errorRows();
    // No wait follows the trigger, so the refusal has to be complete when it returns.
    rig.button(button).trigger();
    EXPECT_EQ(rig.main->statusText(), kRefusal) << name;
    EXPECT_EQ(rig.framesReceived(), frames) << name;
    EXPECT_EQ(rig.fixture.services.dialogs.questions().size(), asked) << name;
    EXPECT_EQ(test::storedProfileRows(rig.database), rows) << name;
    // One new row for each refusal: a repeated press must add its own row, not raise a count in
    // the last one.
    EXPECT_EQ(rig.errorRows(), errors + 1) << name;
    EXPECT_TRUE(rig.toolbarEnabled()) << name;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << name;
    EXPECT_FALSE(rig.main->transfer().watchdog().Enabled()) << name;
    EXPECT_FALSE(rig.state().bSynchActive) << name;
    EXPECT_FALSE(rig.history().bUndoPending || rig.history().bRedoPending) << name;
}

TEST(UnwritableProfile, AProfileWithoutMetersIsRefusedBeforeTheDeviceIsRead) {
    const struct {
        const char* name;
        Qt::KeyboardModifiers keys;
    } ways[] = {{"synch", Qt::NoModifier}, {"direct write", Qt::ControlModifier}};
    for (const auto& way : ways) {
        TransferRig rig;
        rig.state().bLoggedIn = true;
        ASSERT_TRUE(rig.editor().LoadProfile(1, test::fixturePath("profile/new_profile.tvp")))
            << way.name;
        rig.txtBusID().setText("05");
        rig.fixture.services.keyboard.setModifiers(way.keys);
        // Three presses on one rig show that a refusal leaves nothing behind that alters the next.
        for (int i = 0; i < 3; ++i) expectRefused(rig, kWrite, way.name);
        EXPECT_EQ(rig.history().iHistoryCount(), 0) << way.name;
        EXPECT_FALSE(rig.button(kUndo).isEnabled()) << way.name;
        // The link is free: a read goes ahead.
        EXPECT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ")) << way.name;
    }
}

TEST(UnwritableProfile, UndoToTheBackupOfADeviceWithoutMetersIsRefusedTheSameWay) {
    TransferRig rig;
    rig.state().bLoggedIn = true;
    auto empty = std::make_shared<Profile>();
    ASSERT_TRUE(empty->LoadProfileFromXMLFile(test::fixturePath("profile/new_profile.tvp")));
    empty->setBusID("05");
    empty->setGUID(TransferRig::kDeviceGUID);
    rig.device->holdWritten(empty);
    // The shipped profile written over the device that held none: its backup is the Undo.
    ASSERT_TRUE(rig.editor().LoadProfile(
        1, QDir(test::MainWindowFixture::dataFolder()).filePath("default.tvp")));
    rig.txtBusID().setText("05");
    rig.fixture.services.dialogs.answer(MessageStyle::vbYes);  // its read cannot be checked
    ASSERT_TRUE(rig.press(kWrite, "Profile synch complete"))
        << rig.main->statusText().toStdString();
    Profile backup;
    // Loading the stored backup proves the precondition: the undo target really has zero meters.
    ASSERT_TRUE(backup.LoadProfileFromDb_GUID(rig.database, rig.history().undoGUID()));
    ASSERT_EQ(backup.Meters()->Count(), 0);
    expectRefused(rig, kUndo, "undo");
    // A refused undo does not move the history position, so the same undo stays on offer.
    EXPECT_EQ(rig.history().iHistoryPos(), 1);
    EXPECT_TRUE(rig.button(kUndo).isEnabled());
}

}  // namespace
}  // namespace zeq
