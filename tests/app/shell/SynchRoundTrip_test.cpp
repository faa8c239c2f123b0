#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QListWidget>

#include "tests/app/connection/TransferRig.h"
#include "tests/support/HeldProfiles.h"

namespace zeq {
namespace {

using test::TransferRig;

constexpr int kWrite = 1, kRead = 2;

// Meter 01 as the device holds it after a write of a profile with its report items selected:
// device-level bits (0x40000500, 0x801) beside the meter's own (0x8007, 0x44).
const QString kDeviceMasks = QStringLiteral("40008507:00000845");

QByteArray saveAs(TransferRig& rig, const QString& name) {
    const QString path = QDir(rig.fixture.home).filePath(name);
    rig.fixture.services.fileDialog.answer(path);
    if (!rig.main->mnuFileSaveAs_Click()) return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of `got` that differ from those of `want`, both numbered; empty when equal.
std::string differences(const QByteArray& got, const QByteArray& want) {
    const QList<QByteArray> a = got.split('\n'), b = want.split('\n');
    std::string out;
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QByteArray x = i < a.size() ? a[i] : QByteArray(),
                         y = i < b.size() ? b[i] : QByteArray();
        if (x != y)
            out += std::to_string(i + 1) + ": " + x.trimmed().toStdString() + " / " +
                   y.trimmed().toStdString() + "\n";
    }
    return out;
}

void synch(TransferRig& rig) {
    ASSERT_TRUE(rig.press(kWrite, "Profile synch complete"))
        << rig.main->statusText().toStdString();
}

// The device holds `held` as this program writes it: read and written once, so what the editor
// shows of it (a meter type 0 shown as the first type, say) is on the device too.
void hold(TransferRig& rig, const std::function<void(Profile&)>& held) {
    held(*rig.device->profile());
    rig.device->holdWritten(rig.device->profile());
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
    synch(rig);
}

TEST(SynchRoundTrip, AProfileWrittenAndReadBackIsTheProfileSaved) {
    TransferRig rig;
    rig.state().bLoggedIn = true;
    hold(rig, [](Profile& held) {
        held.setParameterID(ProfileParameterID::pid_Report_Mask, "01", kDeviceMasks);
    });

    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
    const QByteArray read = saveAs(rig, "read.tvp");
    ASSERT_FALSE(read.isEmpty());
    EXPECT_TRUE(read.contains("<ReportMask>" + kDeviceMasks.toLatin1() + "</ReportMask>"));
    synch(rig);
    const qint64 rows = test::storedProfileRows(rig.database);
    EXPECT_EQ(rig.device->profile()->ParameterID(ProfileParameterID::pid_Report_Mask, "01"),
              kDeviceMasks);
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
    EXPECT_EQ(differences(saveAs(rig, "again.tvp"), read), "");

    // Opened from its file, written and read back: the same file again.
    ASSERT_TRUE(rig.editor().LoadProfile(1, QDir(rig.fixture.home).filePath("read.tvp")));
    synch(rig);
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
    EXPECT_EQ(differences(saveAs(rig, "reopened.tvp"), read), "");

    // Ten synchs of the unchanged profile keep the history as the first left it.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ")) << i;
        synch(rig);
    }
    EXPECT_EQ(test::storedProfileRows(rig.database), rows);
    EXPECT_EQ(rig.errorRows(), 0);
}

TEST(SynchRoundTrip, EachMeterOfAReopenedProfileGetsItsOwnReportItems) {
    TransferRig rig;
    rig.state().bLoggedIn = true;
    hold(rig, [](Profile& held) {
        auto second = std::make_shared<MeterInfo>();
        second->setIDinZEQ("02");
        second->setMeterType(1);
        held.Meters()->AddMeter(second);
        held.setParameterID(ProfileParameterID::pid_Report_Mask, "01", kDeviceMasks);
        // Meter 02 reports temperature alone, beside the device-level items.
        held.setParameterID(ProfileParameterID::pid_Report_Mask, "02", "40000501:00000801");
    });

    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
    const QByteArray read = saveAs(rig, "two.tvp");
    ASSERT_TRUE(rig.editor().LoadProfile(1, QDir(rig.fixture.home).filePath("two.tvp")));
    synch(rig);
    EXPECT_EQ(rig.device->profile()->ParameterID(ProfileParameterID::pid_Report_Mask, "02"),
              "40000501:00000801");
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
    EXPECT_EQ(differences(saveAs(rig, "two again.tvp"), read), "");
}

// Read, then synched three times: the first synch stores the device's state and the edited one,
// the next ones find both stored, and nothing asks or warns.
TEST(SynchRoundTrip, EveryDeviceProfileIsStoredOnceThroughTheWindows) {
    for (const test::HeldProfile& held : test::heldProfiles("05")) {
        TransferRig rig;
        rig.state().bLoggedIn = true;
        if (!held.hold(*rig.device)) continue;
        ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ")) << held.name;
        QList<qint64> rows;
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(rig.press(kWrite, "Profile synch complete", 120000))
                << held.name << ": " << rig.main->statusText().toStdString();
            rows << test::storedProfileRows(rig.database);
        }
        EXPECT_EQ(rows, QList<qint64>(3, rows.first())) << held.name;
        EXPECT_LE(rows.first(), 2) << held.name;
        EXPECT_EQ(rig.errorRows(), 0) << held.name;
        EXPECT_TRUE(rig.fixture.services.dialogs.questions().isEmpty()) << held.name;
    }
}

// A report item ticked or unticked in Options and applied.
void toggleReportItem(TransferRig& rig, int item) {
    bool toggled = false;
    whenModal([item, &toggled](QWidget* dialog) {
        QListWidgetItem* tick = dialog->findChild<QListWidget*>("lstReportMode")->item(item);
        tick->setCheckState(tick->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        dialog->findChild<QPushButton*>("cmdApply")->click();
        dialog->findChild<QPushButton*>("cmdCancel")->click();
        toggled = true;
    });
    rig.main->findChild<QAction*>("mnuViewOptions")->trigger();
    // The closed dialog goes, as it does once the program is back in its event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(toggled) << item;
}

// The masks each meter of the device holds, as the write sent them.
QStringList deviceMasks(TransferRig& rig) {
    QStringList masks;
    for (const auto& meter : *rig.device->profile()->Meters())
        masks << rig.device->profile()->ParameterID(ProfileParameterID::pid_Report_Mask,
                                                    meter->IDinZEQ());
    return masks;
}

// The profile's report rows and every meter's.
QList<const ReportRows*> allReportRows(const Profile& profile) {
    QList<const ReportRows*> all{&profile};
    for (const auto& meter : *profile.mvarMeters()) all << meter.get();
    return all;
}

QStringList meterMasks(Profile& profile) {
    QStringList masks;
    for (const auto& meter : *profile.Meters()) masks << meter->ReportMasks();
    return masks;
}

// Profiles as a technician keeps them, opened from their files: ten synchs add nothing after
// the first; a report item changed in Options is one new state, whatever synchs follow, and the
// device then holds the masks the history keeps; an item unticked again leaves every meter.
TEST(SynchRoundTrip, AProfileFileIsOneStateOverSynchsAndOneMoreAfterAnOptionsChange) {
    const QString files[] = {test::fixturePath("reports/three_meters.tvp"),
                             test::fixturePath("profile/meter_new_style.tvp"),
                             QDir(test::MainWindowFixture::dataFolder()).filePath("default.tvp")};
    for (const QString& file : files) {
        const std::string name = QFileInfo(file).fileName().toStdString();
        TransferRig rig;
        rig.state().bLoggedIn = true;
        ASSERT_TRUE(rig.editor().LoadProfile(1, file)) << name;
        rig.txtBusID().setText("05");
        synch(rig);
        const qint64 first = test::storedProfileRows(rig.database);
        for (int i = 1; i < 10; ++i) synch(rig);
        EXPECT_EQ(test::storedProfileRows(rig.database), first) << name;

        // The profile's last item (a device-level one) and one of the shown meter's.
        const int16_t last = rig.profile().ReportItemCount();
        ASSERT_FALSE(rig.profile().ReportItem(last).Enabled) << name;
        toggleReportItem(rig, last);
        toggleReportItem(rig, last + 2);
        for (int i = 0; i < 3; ++i) synch(rig);
        EXPECT_EQ(test::storedProfileRows(rig.database), first + 1) << name;
        EXPECT_TRUE(rig.profile().ReportItem(last).Enabled) << name;
        Profile stored;
        ASSERT_TRUE(stored.LoadProfileFromDb_GUID(rig.database, rig.profile().GUID())) << name;
        EXPECT_EQ(deviceMasks(rig), meterMasks(stored)) << name;

        // Unticked again, it leaves every meter the device holds.
        toggleReportItem(rig, last);
        synch(rig);

        const udtReportItem item = rig.profile().ReportItem(last);
        EXPECT_FALSE(item.Enabled) << name;
        const Profile& device = *rig.device->profile();
        for (const ReportRows* rows : allReportRows(device)) {
            EXPECT_EQ(ReportTable::bits(rows->ReportMask1()) & ReportTable::bits(item.BitMask1), 0)
                << name;
            EXPECT_EQ(ReportTable::bits(rows->ReportMask2()) & ReportTable::bits(item.BitMask2), 0)
                << name;
        }
        EXPECT_EQ(rig.errorRows(), 0) << name;
    }
}

}  // namespace
}  // namespace zeq
