// A profile read from a device, shown meter by meter and saved with no edit, is the profile the
// device holds but for what showing and storing is meant to change (each change named in
// RoundTrip.cpp); a synch of it then leaves the device holding what was saved.
#include <gtest/gtest.h>

#include <QDir>

#include "tests/app/connection/TransferRig.h"
#include "tests/app/editor/RoundTrip.h"
#include "tests/support/HeldProfiles.h"

namespace zeq {
namespace {

using test::TransferRig;

constexpr int kWrite = 1, kRead = 2;

// What the link's read gives of a device holding `held`: its read-all answer decoded by the codec.
std::shared_ptr<Profile> readOf(const std::shared_ptr<Profile>& held) {
    sim::SimDevice reader(held->BusID().toLatin1());
    reader.holdWritten(held);
    return reader.profile();
}

// File > Save As to `name` in the rig's folder, then the file loaded into `saved`.
void saveAs(TransferRig& rig, const QString& name, Profile& saved) {
    const QString path = QDir(rig.fixture.home).filePath(name);
    rig.fixture.services.fileDialog.answer(path);
    ASSERT_TRUE(rig.main->mnuFileSaveAs_Click());
    ASSERT_TRUE(saved.LoadProfileFromXMLFile(path));
}

TEST(ReadProfileSaved, AProfileReadAndSavedIsWhatTheDeviceHoldsAndASynchKeepsIt) {
    for (const test::HeldProfile& held : test::heldProfiles("05")) {
        SCOPED_TRACE(held.name);
        TransferRig rig;
        rig.state().bLoggedIn = true;
        if (!held.hold(*rig.device)) continue;
        const std::shared_ptr<Profile> read = readOf(rig.device->profile());
        ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
        test::Shown shown = test::shownNow(rig.editor());
        test::showEveryMeter(rig.editor(), shown);
        Profile saved;
        saveAs(rig, "read.tvp", saved);
        test::expectStoredAsGiven(*read, saved, shown);

        ASSERT_TRUE(rig.press(kWrite, "Profile synch complete", 120000))
            << rig.main->statusText().toStdString();
        ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
        Profile again;
        saveAs(rig, "again.tvp", again);
        // A state the device did not hold (a value held to a range) is written under a GUID of
        // its own; but for that, the device now holds what was saved.
        again.setGUID(saved.GUID());
        const QDateTime date(QDate(2001, 2, 3), QTime(4, 5, 6));
        test::expectSameDocument(again.ProfileToXml(date), saved.ProfileToXml(date));
        EXPECT_EQ(rig.errorRows(), 0);
    }
}

}  // namespace
}  // namespace zeq
