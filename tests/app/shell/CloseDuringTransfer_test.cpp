// Closing the program while a write to a three-meter device runs: it asks first; No lets the
// write finish whole, Yes stops it, says what it left on the device and closes.
#include <gtest/gtest.h>

#include <QTimer>

#include "AnswerTimeSetting.h"
#include "tests/app/connection/TransferRig.h"
#include "tests/support/TestPaths.h"

namespace zeq {
namespace {

using test::TransferRig;

constexpr int kWrite = 1, kRead = 2;

const QString kQuestion = QStringLiteral(
    "A transfer with the ZEQ is running. Stop it? A write stopped now leaves the ZEQ partly "
    "written.");

// The device holds the three-meter profile; the editor has read it.
void readThreeMeters(TransferRig& rig) {
    auto held = std::make_shared<Profile>();
    ASSERT_TRUE(held->LoadProfileFromXMLFile(
        test::fixturePath(QStringLiteral("reports/three_meters.tvp"))));
    held->setBusID(QStringLiteral("05"));
    held->setGUID(TransferRig::kDeviceGUID);
    rig.device->holdWritten(held);
    rig.state().bLoggedIn = true;
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
    ASSERT_EQ(rig.main->mnuMeter().size(), 3);
}

// The main window is closed, as its close box closes it, once the write is `n` steps in.
void closeAtWriteStep(TransferRig& rig, int n, bool& closed) {
    auto steps = std::make_shared<int>(0);
    frmMain* main = rig.main.get();
    QObject::connect(&rig.main->comm(), &TVcomm::ProfileProgress, main,
                     [steps, n, main, &closed](int16_t, const QString& message) {
                         if (message.startsWith(">>") && ++*steps == n)
                             QTimer::singleShot(0, main,
                                                [main, &closed] { closed = main->close(); });
                     });
}

TEST(CloseDuringTransfer, NoLetsTheWriteFinishWhole) {
    const test::AnswerTimeSetting patient(1000);  // a busy machine's late reply is not resent
    TransferRig rig;
    readThreeMeters(rig);
    bool closed = true;
    closeAtWriteStep(rig, 20, closed);
    rig.fixture.services.dialogs.clear();
    rig.fixture.services.dialogs.answer(MessageStyle::vbNo);
    ASSERT_TRUE(rig.press(kWrite, "Profile synch complete"))
        << rig.main->statusText().toStdString();
    EXPECT_FALSE(closed);
    EXPECT_TRUE(rig.main->isVisible());
    ASSERT_FALSE(rig.fixture.services.dialogs.questions().isEmpty());
    const auto& asked = rig.fixture.services.dialogs.questions().front();
    EXPECT_EQ(asked.prompt, kQuestion);
    EXPECT_EQ(asked.style,
              MessageStyle::vbYesNo + MessageStyle::vbExclamation + MessageStyle::vbDefaultButton2);
    EXPECT_EQ(rig.fixture.services.dialogs.prompts().size(), 1);
    EXPECT_EQ(rig.main->statusText(), "Profile synch complete (GUID:" + rig.profile().GUID() + ")");
    Profile& device = *rig.device->profile();
    EXPECT_EQ(device.GUID(), rig.profile().GUID());
    EXPECT_EQ(device.Meters()->Count(), 3);
    EXPECT_TRUE(rig.main->comm().NotWrittenParameters().isEmpty());
    // Enter gives the default: No.
    rig.fixture.services.dialogs.clear();
    closeAtWriteStep(rig, 20, closed);
    ASSERT_TRUE(rig.press(kWrite, "Profile synch complete"))
        << rig.main->statusText().toStdString();
    EXPECT_EQ(rig.fixture.services.dialogs.prompts().value(0), kQuestion);
    EXPECT_TRUE(rig.main->isVisible());
}

TEST(CloseDuringTransfer, YesStopsTheWriteSaysWhatItLeftAndCloses) {
    TransferRig rig;
    readThreeMeters(rig);
    bool closed = false;
    closeAtWriteStep(rig, 20, closed);
    rig.fixture.services.dialogs.clear();
    rig.fixture.services.dialogs.answer(MessageStyle::vbYes);
    rig.fixture.services.dialogs.answer(MessageStyle::vbOK);  // what the write left
    rig.fixture.services.dialogs.answer(MessageStyle::vbNo);  // "Save changes to ...?"
    rig.button(kWrite).trigger();
    ASSERT_TRUE(test::waitUntil([&] { return closed; }, 60000));
    EXPECT_FALSE(rig.main->isVisible());
    const QStringList prompts = rig.fixture.services.dialogs.prompts();
    ASSERT_EQ(prompts.size(), 3) << prompts.join(u'|').toStdString();
    EXPECT_EQ(prompts[0], kQuestion);
    EXPECT_TRUE(prompts[1].startsWith(QStringLiteral("The ZEQ was erased and is partly written")))
        << prompts[1].toStdString();
    EXPECT_TRUE(prompts[1].contains(QStringLiteral(" parameters were not written.")))
        << prompts[1].toStdString();
    // Undo goes with the program: the box does not offer it.
    EXPECT_TRUE(prompts[1].endsWith(QStringLiteral("\r\n\r\nWrite the profile again.")))
        << prompts[1].toStdString();
    EXPECT_TRUE(prompts[2].startsWith(QStringLiteral("Save changes to ")));
    EXPECT_LT(rig.device->profile()->Meters()->Count(), 3);
}

}  // namespace
}  // namespace zeq
