#include <gtest/gtest.h>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "tests/app/connection/TransferRig.h"

namespace zeq {
namespace {

using test::TransferRig;

constexpr int kWrite = 1, kRead = 2;

// Meter 01 as the device holds it after a write of a profile with its report items selected:
// device-level bits (0x40000500, 0x801) beside the meter's own (0x8007, 0x44).
const QString kDeviceMasks = QStringLiteral("40008507:00000845");

qint64 profileRows(const QString& database) {
    qint64 rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "count");
        db.setDatabaseName(database);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec("SELECT COUNT(*) FROM profile") && query.next())
                rows = query.value(0).toLongLong();
        }
    }
    QSqlDatabase::removeDatabase("count");
    return rows;
}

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
    const qint64 rows = profileRows(rig.database);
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
    EXPECT_EQ(profileRows(rig.database), rows);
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

}  // namespace
}  // namespace zeq
