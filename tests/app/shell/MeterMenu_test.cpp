/*
 * Runs the main window's Meter menu and File commands by calling their handlers, then checks what
 * the window shows against what the profile holds. MenuFixture starts the program on a settings
 * folder of its own and turns the menu and the meter ids into string lists, so one comparison
 * covers number, order and check mark. Text set in an editor box reaches its meter only when the
 * editor leaves that meter or saves, which is why the tests switch meters before they read serial
 * numbers from the profile.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "app/base/ProgramState.h"
#include "app/editor/frmSimpleView.h"
#include "app/shell/ErrorLog.h"
#include "app/shell/frmError.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "tests/app/editor/RoundTrip.h"
#include "tests/app/shell/MainWindowFixture.h"
#include "tests/support/TestPaths.h"
#include "widgets/FlexGrid.h"

namespace zeq {
namespace {

using test::MainWindowFixture;

// The base class is built first, so the settings folder and the services exist when start() runs.
// On the way out the window goes before them, and ZEQ_HOME is restored last.
struct MenuFixture : MainWindowFixture {
    explicit MenuFixture(const QStringList& arguments = {}) : main(start(arguments)) {}
    QLineEdit& box(const char* name) {
        return *main->frmS()->findChild<QLineEdit*>(QString::fromUtf8(name));
    }
    // The checked item gets a "*": {"Meter &1", "Meter &2*"} means two meters with the second one
    // shown.
    QStringList captions() const {
        QStringList list;
        for (QAction* item : main->mnuMeter())
            list << item->text() + (item->isChecked() ? "*" : "");
        return list;
    }
    // The ids come in the order of the collection, unsorted, so a list such as 01, 03, 02 also
    // shows the place of each meter.
    QStringList ids() const {
        QStringList list;
        for (const auto& meter : *main->frmS()->oProfile()->Meters()) list << meter->IDinZEQ();
        return list;
    }
    std::unique_ptr<frmMain> main;
};

TEST(MeterMenu, AddSwitchAndDelete) {
    for (const bool oldStyle : {false, true}) {
        SCOPED_TRACE(oldStyle);
        MenuFixture f;
        f.main->frmS()->oProfile()->setOldReportStyle(oldStyle);
        ASSERT_EQ(f.captions(), QStringList{"Meter &1*"});
        f.box("txtMeterSN").setText(QStringLiteral("first"));
        // The first Add stores "first" into meter 1 before it shows the new meter; the switch back
        // below reads it again.
        f.main->mnuMeterAdd_Click();
        f.main->mnuMeterAdd_Click();
        EXPECT_EQ(f.captions(), (QStringList{"Meter &1", "Meter &2", "Meter &3*"}));
        EXPECT_EQ(f.ids(), (QStringList{"01", "02", "03"}));
        EXPECT_EQ(f.main->frmS()->MeterListNumber(), 3);
        f.box("txtMeterSN").setText(QStringLiteral("third"));
        f.main->mnuMeter().at(0)->trigger();
        EXPECT_EQ(f.box("txtMeterSN").text(), QStringLiteral("first"));
        // The switch to meter 1 has stored "third" in the meter left. Menu items count from 0 and
        // Item() from 1, so at(0) is meter 1 and Item(3) is the third.
        EXPECT_EQ(f.main->frmS()->oProfile()->Meters()->Item(3)->SerialNumber(),
                  QStringLiteral("third"));
        // Meter 2 deleted: the shown one goes unstored, meter 1 is shown, ids keep their hole.
        f.main->mnuMeter().at(1)->trigger();
        f.box("txtMeterSN").setText(QStringLiteral("not stored"));
        f.main->mnuMeterDelete_Click();
        EXPECT_EQ(f.captions(), (QStringList{"Meter &1*", "Meter &2"}));
        EXPECT_EQ(f.ids(), (QStringList{"01", "03"}));
        // The next meter takes the free id, never one in use; storing keeps each in its place.
        f.main->mnuMeterAdd_Click();
        EXPECT_EQ(f.ids(), (QStringList{"01", "03", "02"}));
        f.box("txtMeterSN").setText(QStringLiteral("new"));
        // Place and id differ from here on: at(1) is the meter with id 03, which holds "third",
        // and leaving the new meter stores "new" in Item(3), whose id is 02.
        f.main->mnuMeter().at(1)->trigger();
        EXPECT_EQ(f.box("txtMeterSN").text(), QStringLiteral("third"));
        EXPECT_EQ(f.ids(), (QStringList{"01", "03", "02"}));
        EXPECT_EQ(f.main->frmS()->oProfile()->Meters()->Item(3)->SerialNumber(),
                  QStringLiteral("new"));
    }
}

TEST(MeterMenu, AProfileWithoutMeters) {
    MenuFixture f({test::fixturePath(QStringLiteral("profile/new_profile.tvp"))});
    ASSERT_EQ(f.main->frmS()->oProfile()->Meters()->Count(), 0);
    EXPECT_TRUE(f.captions().isEmpty());
    EXPECT_EQ(f.main->frmS()->MeterListNumber(), 0);
    // Delete with no meter: reported, the menu unchanged.
    f.main->mnuMeterDelete_Click();
    EXPECT_TRUE(f.captions().isEmpty());
    // The form is dereferenced next, so a missing one has to end the test here.
    ASSERT_NE(f.main->errorLog().frmErrorForm(), nullptr);
    EXPECT_TRUE(f.main->errorLog().frmErrorForm()->grdComm().TextMatrix(1, 1).startsWith(
        QStringLiteral("Error in frmMain : mnuMeterDelete_Click\r\n")));
    // Stored without a meter, and a meter can be added.
    const QString path = QDir(f.home).filePath(QStringLiteral("none.tvp"));
    ASSERT_TRUE(f.main->frmS()->SaveProfile(1, path));
    f.main->mnuMeterAdd_Click();
    EXPECT_EQ(f.captions(), QStringList{"Meter &1*"});
    EXPECT_EQ(f.ids(), QStringList{"01"});
}

// The program started with a profile, a value changed, Save As, and the file loaded again.
TEST(MeterMenu, EndToEndChangeSaveAsAndReload) {
    const QString source = test::fixturePath(QStringLiteral("profile/meter_new_style.tvp"));
    MenuFixture f({source});
    // Taken before the edit, as the reference for the round trip check at the end.
    const test::Shown shown = test::shownNow(*f.main->frmS());
    QLineEdit& serial = f.box("txtZEQSerialNumber");
    serial.setFocus();
    // With the old text selected, the first key replaces it. Key clicks make Qt report an edit by
    // the user, which setText does not.
    serial.selectAll();
    QTest::keyClicks(&serial, QStringLiteral("SN-777"));
    EXPECT_TRUE(f.main->state().saveEnabled());
    const QString path = QDir(f.home).filePath(QStringLiteral("changed.tvp"));
    // The path is set before the click, because Save As asks for it within the call.
    f.services.fileDialog.answer(path);
    f.main->mnuFileSaveAs_Click();
    EXPECT_FALSE(f.main->state().saveEnabled());
    EXPECT_EQ(f.main->windowTitle(), QStringLiteral("ZEQ (comm 1 - changed.tvp)"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The document depends on the time passed in, so it has to come from the same clock the
    // program uses.
    EXPECT_EQ(QString::fromLatin1(file.readAll()),
              f.main->frmS()->oProfile()->ProfileToXml(f.services.clock.now()));

    Profile original, saved;
    ASSERT_TRUE(original.LoadProfileFromXMLFile(source, false));
    ASSERT_TRUE(saved.LoadProfileFromXMLFile(path, false));
    EXPECT_EQ(saved.ZEQSerialNumber(), QStringLiteral("SN-777"));
    // Nothing else changed: with the old serial number back the saved document is the
    // original one as showing and storing with no edit leave it.
    saved.setZEQSerialNumber(original.ZEQSerialNumber());
    EXPECT_EQ(saved.GUID(), original.GUID());
    test::expectRoundTripOf(source, saved, shown);

    f.services.fileDialog.answer(path);
    f.main->mnuFileOpen_Click();
    EXPECT_EQ(f.box("txtZEQSerialNumber").text(), QStringLiteral("SN-777"));
}

TEST(MeterMenu, FileNewLoadsTheDefaultProfile) {
    MenuFixture f;
    const QString path = QDir(f.home).filePath(QStringLiteral("d.tvp"));
    ASSERT_TRUE(f.main->frmS()->SaveProfile(1, path));
    // Read into memory now, since the second save goes to the same path and overwrites this file.
    const QByteArray first = [&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    f.main->mnuFileNew_Click();
    ASSERT_TRUE(f.main->frmS()->SaveProfile(1, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), first);
}

}  // namespace
}  // namespace zeq
