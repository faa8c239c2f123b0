#include <gtest/gtest.h>

#include <QDir>

#include "AnswerTimeSetting.h"
#include "tests/app/connection/TransferRig.h"
#include "tests/profile/ReadBackProfiles.h"

// A device written through the transfer toolbar and read back: the read warns only where the
// device holds other than this program wrote to it, never where the device gives back its own
// form of what it was sent.
namespace zeq {
namespace {

using test::TransferRig;

constexpr int kWrite = 1, kRead = 2;
const QString kClock = QStringLiteral("2031-05-06T07:08:09:010");

// The device's clock set as Options and the console set it, the answer waited for.
bool setDeviceClock(TransferRig& rig) {
    rig.main->comm().RequestSetRTC(QStringLiteral("05"), QStringLiteral("00"), kClock);
    return test::waitUntil([&] { return rig.device->profile()->RTC() == kClock; });
}

// Read clean: the status line says what was read and the Errors window gained nothing.
void expectCleanRead(TransferRig& rig, const std::string& name) {
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ")) << name;
    EXPECT_EQ(rig.main->statusText(),
              "Uploaded profile from ZEQ (GUID:" + rig.profile().GUID() + ")")
        << name;
    EXPECT_EQ(rig.errorRows(), 0) << name << ": "
                                  << rig.main->errorLog()
                                         .frmErrorForm()
                                         ->grdComm()
                                         .TextMatrix(rig.errorCount(), 1)
                                         .toStdString();
}

TEST(ReadBack, ProfilesWrittenThroughTheProgramReadBackWithoutAWarning) {
    const auto cases = sample::readBackCases(
        QDir(test::MainWindowFixture::dataFolder()).filePath("default.tvp"), "05");
    ASSERT_FALSE(cases.isEmpty());
    const test::AnswerTimeSetting patient(1000);  // a busy machine's late reply is not resent
    for (const sample::ReadBackCase& c : cases) {
        const std::string name = c.name.toStdString();
        TransferRig rig;
        rig.state().bLoggedIn = true;
        const QString file = QDir(rig.fixture.home).filePath(QStringLiteral("case.tvp"));
        ASSERT_TRUE(c.profile->SaveProfileToXMLfile(file)) << name;
        ASSERT_TRUE(rig.editor().LoadProfile(1, file)) << name;
        ASSERT_TRUE(rig.press(kWrite, "Profile synch complete"))
            << name << ": " << rig.main->statusText().toStdString();
        EXPECT_TRUE(rig.fixture.services.dialogs.prompts().isEmpty()) << name;
        const QString written = rig.profile().GUID();
        expectCleanRead(rig, name);
        EXPECT_EQ(rig.profile().GUID(), written) << name;
        ASSERT_TRUE(setDeviceClock(rig)) << name;
        expectCleanRead(rig, name + ", after the clock was set");
        EXPECT_EQ(rig.profile().RTC(), kClock) << name;
        // A second synch backs the device up and writes again without a question.
        ASSERT_TRUE(rig.press(kWrite, "Profile synch complete")) << name;
        EXPECT_TRUE(rig.fixture.services.dialogs.prompts().isEmpty()) << name;
    }
}

// A device that keeps the checksum text of another tool reads clean, whether or not the history
// holds its profile.
TEST(ReadBack, ADeviceHoldingAnyOtherChecksumTextReadsClean) {
    for (const bool stored : {false, true}) {
        TransferRig rig;
        Profile& held = *rig.device->profile();
        held.setCheckSumOfAllValues(QStringLiteral("1234"));
        if (stored) {
            ASSERT_TRUE(held.SaveProfileToDb(rig.database));
        }
        ASSERT_EQ(held.GUID(), TransferRig::kDeviceGUID);
        expectCleanRead(rig, stored ? "in the history" : "not in the history");
    }
}

// A device changed after this program wrote it: the read names what changed, and leaves the
// clock out.
TEST(ReadBack, ADeviceChangedSinceItWasWrittenNamesTheDifference) {
    TransferRig rig;
    rig.state().bLoggedIn = true;
    ASSERT_TRUE(rig.press(kWrite, "Profile synch complete"));
    const QString guid = rig.profile().GUID();
    const QString before = QString::fromLatin1(rig.device->value(226, "00"));
    rig.device->setValue(226, "00", "61.5");
    ASSERT_TRUE(setDeviceClock(rig));
    ASSERT_TRUE(rig.press(kRead, "The ZEQ holds other values"))
        << rig.main->statusText().toStdString();
    const QString warning =
        "The ZEQ holds other values than this program last wrote to it (GUID:" + guid +
        "): parameter 226 of meter 00 is \"61.5\", written \"" + before + "\".";
    EXPECT_EQ(rig.main->statusText(), warning);
    EXPECT_EQ(rig.main->errorLog().frmErrorForm()->grdComm().TextMatrix(rig.errorCount(), 1),
              "Error in frmSimpleView : ZEQReceiveDownload\r\n" + warning);
    EXPECT_EQ(rig.text("txtGUID"), guid) << "the read is shown all the same";
}

}  // namespace
}  // namespace zeq
