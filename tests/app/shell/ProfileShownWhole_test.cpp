// A profile with values beyond what the editor's controls offer, opened or read after another
// profile: it is shown whole with those values held, and nothing of the profile before goes
// into what is saved or written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <functional>

#include "app/base/modCommonRoutines.h"
#include "app/shell/frmError.h"
#include "profile/AnalogOutputs.h"
#include "profile/cls_AnalogInputs.h"
#include "profile/cls_TemperatureInput.h"
#include "tests/app/connection/TransferRig.h"
#include "tests/app/editor/RoundTrip.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TestPaths.h"

namespace zeq {
namespace {

using test::TransferRig;

// The button numbers handed to press().
constexpr int kWrite = 1, kRead = 2;

// A report in the Errors window opens with the routine that made it and a line break. These two
// heads tell a value held while showing the device's settings from one held while showing a meter,
// and the tests compare the whole cell with them.
const QString kShowDevice = QStringLiteral("Error in frmSimpleView : updateGUIfromProfile\r\n");
const QString kShowMeter = QStringLiteral("Error in frmSimpleView : updateGUIfromMeter\r\n");
const QString kNearest = QStringLiteral(", the nearest the editor offers");

// Shown first so that leftovers can be seen: it gives three menu items, where a copy of the
// default profile gives one.
QString threeMeters() {
    return test::fixturePath(QStringLiteral("reports/three_meters.tvp"));
}

std::shared_ptr<MeterInfo> meter1(Profile& p) {
    return p.Meters()->Item(1);
}

// One value beyond what its control offers, and what the editor holds it to.
struct Beyond {
    // Names the case in the failure output.
    const char* value;
    // Puts the value out of range; badCopy applies it just before the file is written.
    std::function<void(Profile&)> set;
    // The full text expected in the Errors window, head included.
    QString reported;
    // Reads the value back from a saved profile as text, so that numbers and enum values compare
    // in the same way.
    std::function<QString(Profile&)> held;
    QString heldValue;
};

// A value is held to the nearest end of its control: an Output Average of 5000 becomes 999, an
// Input Average of -3 becomes 0, and unit 40 becomes 16, the last in its list. The casts give the
// enums numbers that the editor has no entry for. The list is built on the first call and kept, so
// the reference returned stays valid.
const QList<Beyond>& beyond() {
    static const QList<Beyond> cases = {
        {"Output Average", [](Profile& p) { p.setOutputAverage(5000); },
         kShowDevice + "Output Average: the profile holds 5000; shown as 999" + kNearest,
         [](Profile& p) { return QString::number(p.OutputAverage()); }, "999"},
        {"Input Average", [](Profile& p) { p.setInputAverage(-3); },
         kShowDevice + "Input Average: the profile holds -3; shown as 0" + kNearest,
         [](Profile& p) { return QString::number(p.InputAverage()); }, "0"},
        {"Inactivity Timeout", [](Profile& p) { p.setInactivityTimeout(20000); },
         kShowDevice + "Inactivity Timeout: the profile holds 20000; shown as 9999" + kNearest,
         [](Profile& p) { return QString::number(p.InactivityTimeout()); }, "9999"},
        {"analog output unit",
         [](Profile& p) { p.AnalogOutputs(2)->setEngineeringUnit(Output_EU(40)); },
         kShowDevice + "Analog Out 2 unit: the profile holds 40; shown as 16 (PPS)" + kNearest,
         [](Profile& p) { return QString::number(int(p.AnalogOutputs(2)->EngineeringUnit())); },
         "16"},
        {"analog output signal", [](Profile& p) { p.AnalogOutputs(3)->setSignal(Signal_Type(7)); },
         kShowDevice + "Analog Out 3 signal: the profile holds 7; shown as 3" + kNearest,
         [](Profile& p) { return QString::number(int(p.AnalogOutputs(3)->Signal())); }, "3"},
        {"meter type", [](Profile& p) { meter1(p)->setMeterType(9); },
         kShowMeter + "Meter Type: the profile holds 9; shown as 7 (QLX)" + kNearest,
         [](Profile& p) { return QString::number(meter1(p)->MeterType()); }, "7"},
        {"meter temperature unit",
         [](Profile& p) { meter1(p)->TemperatureInput()->setEngineeringUnit(Temperature_EU(9)); },
         kShowMeter + "Temperature unit: the profile holds 9; shown as 4 (Rankine)" + kNearest,
         [](Profile& p) {
             return QString::number(int(meter1(p)->TemperatureInput()->EngineeringUnit()));
         },
         "4"},
    };
    return cases;
}

// The shipped default profile under serial BAD-AVG at bus 3A, with `set` applied.
void writeProfile(Profile& p, const QString& path) {
    // ASSERT_TRUE leaves the function without a value, so it can stand only in a void function.
    // That is why the write is apart from badCopy, which returns a path and has to use
    // EXPECT_TRUE.
    ASSERT_TRUE(AnsiFile::write(path, p.ProfileToXml(), Cp1252::Unmappable::Question, nullptr));
}
// The file is bad.tvp on each call, so a second call with the same folder overwrites the first; a
// test that needs several copies has to rename each one. `set` runs after the serial number and
// bus are filled in and so has the last word on them.
QString badCopy(const QString& folder, const std::function<void(Profile&)>& set) {
    Profile p;
    EXPECT_TRUE(p.LoadProfileFromXMLFile(
        QDir(test::MainWindowFixture::dataFolder()).filePath(QStringLiteral("default.tvp"))));
    p.setZEQSerialNumber(QStringLiteral("BAD-AVG"));
    p.setBusID(QStringLiteral("3A"));
    set(p);
    const QString path = QDir(folder).filePath(QStringLiteral("bad.tvp"));
    writeProfile(p, path);
    return path;
}

// Reports stand in rows counted from 1, so the error count is also the row of the newest one. The
// form has to exist, so call this only after something has been reported.
QString lastError(const TransferRig& rig) {
    return rig.main->errorLog().frmErrorForm()->grdComm().TextMatrix(rig.errorCount(), 1);
}

// The same file is opened twice, first in a fresh editor and then after a profile with three
// meters, and the two saves have to match byte for byte. Each case has its own rig, so no held
// value or error passes from one case to the next.
TEST(ProfileShownWhole, AProfileOpenedAfterAnotherHoldsOnlyItsOwnData) {
    for (const Beyond& c : beyond()) {
        SCOPED_TRACE(c.value);
        TransferRig rig;
        const QString bad = badCopy(rig.fixture.home, c.set);
        // Saved from a fresh editor: what the file alone gives.
        rig.main->openCommandLineProfile(bad);
        const QString alone = QDir(rig.fixture.home).filePath(QStringLiteral("alone.tvp"));
        ASSERT_TRUE(rig.editor().SaveProfile(1, alone));

        // The answer is queued first, because the question comes up inside the click.
        rig.fixture.services.dialogs.answer(MessageStyle::vbNo);  // "Save changes to bad.tvp?"
        rig.main->mnuFileNew_Click();
        rig.main->openCommandLineProfile(threeMeters());
        ASSERT_EQ(rig.main->mnuMeter().size(), 3);
        // Has to be false here, or the true expected after the next opening would not show that
        // the held value caused it.
        ASSERT_FALSE(rig.state().saveEnabled());
        // The first opening of bad.tvp has already been reported, so only the difference counts.
        const int32_t errorsBefore = rig.errorCount();
        rig.main->openCommandLineProfile(bad);
        EXPECT_EQ(rig.main->statusText(), "Opened profile: " + bad);
        EXPECT_EQ(rig.editor().filePath, bad);
        EXPECT_TRUE(rig.main->windowTitle().endsWith(QStringLiteral(" - bad.tvp)")));
        // The held value is named once, and it is a change the file does not hold yet.
        EXPECT_EQ(rig.errorCount(), errorsBefore + 1);
        EXPECT_EQ(lastError(rig), c.reported);
        EXPECT_TRUE(rig.state().saveEnabled());
        EXPECT_EQ(rig.text("txtBusID"), QStringLiteral("3A"));
        EXPECT_EQ(rig.text("txtZEQSerialNumber"), QStringLiteral("BAD-AVG"));
        EXPECT_EQ(rig.main->mnuMeter().size(), 1);

        const QString after = QDir(rig.fixture.home).filePath(QStringLiteral("after.tvp"));
        ASSERT_TRUE(rig.editor().SaveProfile(1, after));
        // Equal bytes cover all that the file holds; the checks after it name the likely leftovers
        // one by one.
        EXPECT_EQ(test::bytesOf(after), test::bytesOf(alone));
        Profile saved;
        ASSERT_TRUE(saved.LoadProfileFromXMLFile(after));
        // Read from the file and not from the editor: for the first case the profile opened held
        // 5000 and the saved one has to hold 999.
        EXPECT_EQ(c.held(saved), c.heldValue);
        EXPECT_EQ(saved.BusID(), QStringLiteral("3A"));
        EXPECT_EQ(saved.Meters()->Count(), 1);
        EXPECT_NE(meter1(saved)->ModelNumber(), QStringLiteral("TL-25"));
        EXPECT_FALSE(test::bytesOf(after).contains("<Row "));
    }
}

// The spin bars' boxes: the bars of the profile before stand elsewhere (high.tvp holds them at
// their ends), yet a fraction stays in its box, the bar only stands at its nearest whole number,
// and the profile saves as when it is opened alone. A fraction is no held value: nothing is named.
TEST(ProfileShownWhole, AProfileIsSavedTheSameWhateverProfileWasShownBefore) {
    // Each copy puts the spin bars somewhere else, so a bar left standing from the profile before
    // would change what the next one saves.
    const struct {
        const char* file;
        std::function<void(Profile&)> set;
    } copies[] = {
        {"high.tvp",
         [](Profile& p) {
             p.setOutputAverage(5000);
             // 999 and 9999 are the ends themselves and so are not reported. Only the 5000 above
             // is, which makes one error for high.tvp and not three.
             p.setInputAverage(999);
             p.setInactivityTimeout(9999);
         }},
        {"halves.tvp",
         [](Profile& p) {
             // Halves lie midway between two positions of the bar, 12.5 between 12 and 13, so a
             // box refilled from its bar would lose the fraction whichever way it rounds.
             p.setOutputAverage(0.5);
             p.setInputAverage(12.5);
             p.setInactivityTimeout(61);
         }},
        {"fractions.tvp",
         [](Profile& p) {
             p.setOutputAverage(998.75);
             // The nearest whole number is 0, so a box refilled from its bar would lose this value
             // altogether.
             p.setInputAverage(1e-05);
         }},
    };
    TransferRig rig;
    // The order matters to the checks by index below: 0 is three_meters.tvp, 1 high.tvp, 2
    // halves.tvp and 3 fractions.tvp.
    QStringList paths{threeMeters()};
    for (const auto& c : copies) {
        const QString path = QDir(rig.fixture.home).filePath(QString::fromLatin1(c.file));
        // Moved away at once, as the next badCopy writes bad.tvp again.
        QFile::rename(badCopy(rig.fixture.home, c.set), path);
        paths << path;
    }
    const auto savedBytes = [](TransferRig& r, const QString& name) {
        const QString path = QDir(r.fixture.home).filePath(name);
        EXPECT_TRUE(r.editor().SaveProfile(1, path));
        return test::bytesOf(path);
    };
    QHash<QString, QByteArray> alone;
    for (const QString& path : paths) {
        // A new rig for each file, so that no profile but the default one was shown before it and
        // its save can serve as the reference.
        TransferRig fresh;
        fresh.main->openCommandLineProfile(path);
        alone[path] = savedBytes(fresh, QStringLiteral("alone.tvp"));
    }
    // The comparison below would also pass if both saves rounded the fraction alike, so the
    // references themselves are checked for it first.
    EXPECT_TRUE(alone[paths[2]].contains("<OutputAverage>0.5</OutputAverage>"));
    EXPECT_TRUE(alone[paths[2]].contains("<InputAverage>12.5</InputAverage>"));
    EXPECT_TRUE(alone[paths[3]].contains("<OutputAverage>998.75</OutputAverage>"));

    // Four files make twelve ordered pairs, all run in the one rig. Both orders are needed, since
    // what is left behind depends on which profile came first.
    for (const QString& before : paths) {
        for (const QString& path : paths) {
            if (path == before) continue;
            SCOPED_TRACE((QFileInfo(before).fileName() + " then " + QFileInfo(path).fileName())
                             .toStdString());
            rig.main->openCommandLineProfile(before);
            // Counted after `before` is open, because that may be high.tvp, which adds a report of
            // its own.
            const int32_t errorsBefore = rig.errorCount();
            rig.main->openCommandLineProfile(path);
            const QString name = QFileInfo(path).fileName();
            EXPECT_EQ(savedBytes(rig, QStringLiteral("after.tvp")), alone[path]);
            // Only high.tvp holds values beyond the bars; the rest are shown as they are.
            EXPECT_EQ(rig.errorCount() - errorsBefore, name == "high.tvp" ? 1 : 0);
            EXPECT_EQ(rig.state().saveEnabled(), name == "high.tvp");
            // The reports of the Open came before the main caption named the file.
            if (frmError* errors = rig.main->errorLog().frmErrorForm()) {
                // mid(3) cuts the leading "ZEQ" and leaves the bracketed part, so both captions
                // have to name the same connection and file, even though the Errors window got its
                // reports before the main caption changed.
                EXPECT_EQ(errors->windowTitle(), "Errors " + rig.main->windowTitle().mid(3));
            }
            EXPECT_TRUE(rig.main->windowTitle().endsWith(" - " + name + ")"));
        }
    }
}

// A signal never set (0) has no option of its own: it shows as a new editor shows it, not as the
// options of the profile before (three_meters.tvp holds "MA" on output 1 and "MA" on the inputs).
TEST(ProfileShownWhole, ASignalNeverSetShowsAsInANewEditor) {
    TransferRig rig;
    // Clears the signals of all four outputs and three inputs, so each group of options is shown
    // with nothing to select.
    const QString unset = badCopy(rig.fixture.home, [](Profile& p) {
        for (int16_t c = 1; c <= 4; ++c) p.AnalogOutputs(c)->setSignal(Signal_Type(0));
        for (int16_t c = 1; c <= 3; ++c) p.AnalogInputs(c)->setSignal(Signal_Type(0));
    });
    rig.main->openCommandLineProfile(unset);
    const QString alone = QDir(rig.fixture.home).filePath(QStringLiteral("alone.tvp"));
    ASSERT_TRUE(rig.editor().SaveProfile(1, alone));

    // The same rig goes on to three_meters.tvp, which sets options of its own, and then back to
    // the unset file. Options left on would be stored by the save and make the bytes differ.
    rig.main->openCommandLineProfile(threeMeters());
    rig.main->openCommandLineProfile(unset);
    const QString after = QDir(rig.fixture.home).filePath(QStringLiteral("after.tvp"));
    ASSERT_TRUE(rig.editor().SaveProfile(1, after));
    EXPECT_EQ(test::bytesOf(after), test::bytesOf(alone));
    Profile saved;
    ASSERT_TRUE(saved.LoadProfileFromXMLFile(after));
    // Showing and storing turn the unset 0 into 1, the option a new editor has on, so the saved
    // file does not hold the 0 it was opened with.
    EXPECT_EQ(int(saved.AnalogOutputs(1)->Signal()), 1);
    EXPECT_EQ(int(saved.AnalogInputs(1)->Signal()), 1);
    EXPECT_EQ(rig.grid("grdAnalogOut_1").TextMatrix(0, 2), modCommonRoutines::SignalName(1));
}

TEST(ProfileShownWhole, AProfileReadAfterAnotherIsShownAndWrittenWhole) {
    TransferRig rig;
    rig.state().bLoggedIn = true;
    Profile& device = *rig.device->profile();
    // One value from the device's settings and one from its meter go out of range, so that both
    // show routines have something to report.
    device.setInactivityTimeout(20000);
    meter1(device)->setMeterType(9);
    rig.device->holdWritten(rig.device->profile());
    rig.main->openCommandLineProfile(threeMeters());
    ASSERT_EQ(rig.main->mnuMeter().size(), 3);
    rig.txtBusID().setText(QStringLiteral("05"));
    const int32_t errorsBefore = rig.errorCount();
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
    EXPECT_EQ(rig.text("txtZEQSerialNumber"), TransferRig::kSerial);
    EXPECT_EQ(rig.text("txtInactivity"), QStringLiteral("9999"));
    EXPECT_EQ(rig.main->mnuMeter().size(), 1);
    EXPECT_NE(rig.text("txtMeterModelNumber"), QStringLiteral("TL-25"));
    EXPECT_TRUE(rig.state().saveEnabled());
    // Collects only the rows added by the read. Their order is checked too: the device's settings
    // are shown before the meter, so Inactivity Timeout comes first.
    QStringList named;
    for (int32_t row = errorsBefore + 1; row <= rig.errorCount(); ++row)
        named << rig.main->errorLog().frmErrorForm()->grdComm().TextMatrix(row, 1);
    EXPECT_EQ(named, (QStringList{kShowDevice +
                                      "Inactivity Timeout: the profile holds 20000; shown as "
                                      "9999" +
                                      kNearest,
                                  kShowMeter + "Meter Type: the profile holds 9; shown as 7 (QLX)" +
                                      kNearest}));

    // The synch keeps the device's profile as it was read, and writes only the profile read.
    ASSERT_TRUE(rig.press(kWrite, "Profile synch complete"))
        << rig.main->statusText().toStdString();
    // Two copies are compared from here. The backup, found in the database by the device's GUID,
    // keeps 20000 and 9 as they were read, while the device gets 9999 and 7, the values the editor
    // held them to.
    Profile backup;
    ASSERT_TRUE(backup.LoadProfileFromDb_GUID(rig.database, TransferRig::kDeviceGUID));
    EXPECT_EQ(backup.InactivityTimeout(), 20000);
    EXPECT_EQ(meter1(backup)->MeterType(), 9);
    // Asked for again after the write, so the checks look at the profile the device holds now and
    // not at the one it had at the start.
    Profile& written = *rig.device->profile();
    EXPECT_EQ(written.InactivityTimeout(), 9999);
    EXPECT_EQ(written.ZEQSerialNumber(), TransferRig::kSerial);
    ASSERT_EQ(written.Meters()->Count(), 1);
    EXPECT_EQ(written.Meters()->Item(1)->MeterType(), 7);
    EXPECT_NE(written.Meters()->Item(1)->ModelNumber(), QStringLiteral("TL-25"));
}

// A control gone from the window makes every show of a meter fail: the case no held value
// covers.
void breakMeterShow(TransferRig& rig) {
    // Deleting a child widget also takes it out of its parent, so the editor no longer finds it
    // and does not delete it a second time when it closes. Only showing a meter needs this box; a
    // profile without meters can still be shown.
    delete rig.editor().findChild<QLineEdit*>(QStringLiteral("txtUnivGasCon"));
}

TEST(ProfileShownWhole, AShowThatFailsKeepsTheProfileBeforeAndRefusesToStoreTheMix) {
    TransferRig rig;
    rig.main->openCommandLineProfile(threeMeters());
    // Holding the pointer keeps this object alive and lets the test check that the editor still
    // has the same profile, not an equal copy.
    const std::shared_ptr<Profile> before = rig.editor().oProfile();
    const QString caption = rig.main->windowTitle();
    // Broken only after three_meters.tvp has been shown, so that there is a whole profile to keep.
    breakMeterShow(rig);
    // Nothing is set out of range: the file is sound, and its show fails only because of the
    // missing box.
    const QString bad = badCopy(rig.fixture.home, [](Profile&) {});
    rig.main->openCommandLineProfile(bad);
    // The opening has to leave profile, path, caption and menu together as they were. If one of
    // them moved on alone, the window would name a file whose data it does not hold.
    EXPECT_EQ(rig.editor().oProfile(), before);
    EXPECT_EQ(rig.editor().filePath, threeMeters());
    EXPECT_EQ(rig.main->windowTitle(), caption);
    EXPECT_EQ(rig.main->mnuMeter().size(), 3);
    EXPECT_EQ(rig.main->statusText(),
              "The profile " + bad +
                  " could not be shown whole (see the Errors window): the editor keeps "
                  "three_meters.tvp; Save and Write wait until a profile is shown whole.");
    EXPECT_FALSE(rig.editor().shownWhole());
    // Nothing of the mix is saved, nor stored into the profile kept by a meter switch.
    const QString path = QDir(rig.fixture.home).filePath(QStringLiteral("mix.tvp"));
    // Drops earlier messages, so the list compared below holds only the refusal to save.
    rig.fixture.services.dialogs.clear();
    EXPECT_FALSE(rig.editor().SaveProfile(1, path));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(rig.fixture.services.dialogs.prompts(),
              QStringList{"The profile was not saved to " + path +
                          "\r\n\r\nThe editor shows no whole profile: open or read one first"});
    // Read before the box is changed, as the value that has to survive.
    const QString modelBefore = before->Meters()->Item(1)->ModelNumber();
    rig.setText("txtMeterModelNumber", QStringLiteral("MIXED"));
    // A meter switch normally stores the boxes into the meter being left. Here they hold a mix of
    // two profiles, so "MIXED" must not reach meter 1 of the profile kept.
    rig.editor().setMeterListNumber(2);
    EXPECT_EQ(before->Meters()->Item(1)->ModelNumber(), modelBefore);

    // A profile without a meter shows whole again, and saves.
    Profile noMeter;
    // With no meter in it, the show that the missing box breaks is not needed, so this profile can
    // be shown whole and lifts the block.
    noMeter.setZEQSerialNumber(QStringLiteral("NO-METER"));
    const QString whole = QDir(rig.fixture.home).filePath(QStringLiteral("whole.tvp"));
    writeProfile(noMeter, whole);
    rig.main->openCommandLineProfile(whole);
    EXPECT_TRUE(rig.editor().shownWhole());
    // The same path that was refused above; the save now goes through and creates the file.
    ASSERT_TRUE(rig.editor().SaveProfile(1, path));
    Profile saved;
    ASSERT_TRUE(saved.LoadProfileFromXMLFile(path));
    EXPECT_EQ(saved.ZEQSerialNumber(), QStringLiteral("NO-METER"));
}

// After a read that could not be shown, the boxes match no profile. Writing them would replace the
// device's data with a mix, so both kinds of write have to stop before anything is sent to erase
// it.
TEST(ProfileShownWhole, AReadThatCannotBeShownWholeLetsNoWriteErase) {
    TransferRig rig;
    rig.state().bLoggedIn = true;
    breakMeterShow(rig);
    rig.device->holdWritten(rig.device->profile());
    ASSERT_TRUE(rig.press(kRead, "The profile read could not be shown whole"))
        << rig.main->statusText().toStdString();
    // The failed show still has to end the transfer: the toolbar comes back and the watchdog is
    // off, or the user could not go on to open or read another profile.
    EXPECT_TRUE(rig.toolbarEnabled());
    EXPECT_FALSE(rig.main->transfer().watchdog().Enabled());
    // The Control key picks the kind of write: without it the button starts a synch, with it a
    // plain write. Both have to refuse, each under its own name.
    for (const bool ctrl : {false, true}) {
        rig.fixture.services.keyboard.setModifiers(ctrl ? Qt::ControlModifier : Qt::NoModifier);
        ASSERT_TRUE(rig.press(kWrite, ctrl ? "Profile write stopped" : "Profile synch stopped"));
        EXPECT_EQ(rig.main->statusText(),
                  (ctrl ? QStringLiteral("Profile write stopped: ")
                        : QStringLiteral("Profile synch stopped: ")) +
                      "the editor shows no whole profile: open or read one first; nothing was "
                      "written to the ZEQ.");
        EXPECT_TRUE(rig.toolbarEnabled());
    }
    // Counted over both presses, so neither way of writing got as far as the erase command.
    EXPECT_EQ(rig.received("P0=Erase All"), 0);
}

}  // namespace
}  // namespace zeq
