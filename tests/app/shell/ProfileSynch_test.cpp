/*
 * Drives the reading, writing, undoing and redoing of a device's profile through the main window,
 * against a simulated device, and checks both ends: what the window says and what the device then
 * holds. A test builds its own TransferRig, brings it to a starting state (logged in, device read,
 * values edited, faults set in rig.sim), presses a button and waits for a status text. It then
 * looks at the frames received, the history, the Errors rows and the prompts. Many tests close by
 * checking that the window is free again: toolbar enabled, no wait cursor, no watchdog, no synch
 * active. A read has to come before the edits, since it refills the editor, and a write needs a
 * login.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpServer>
#include <functional>

#include "app/connection/WriteLog.h"
#include "app/connection/frmCommWatch.h"
#include "tests/app/connection/TransferRig.h"
#include "tests/integration/SocatPair.h"
#include "tests/profile/SampleProfile.h"

namespace zeq {
namespace {

using test::TransferRig;

// The numbers by which rig.press and rig.button pick a button of the toolbar. They are keys, not a
// running count: 3 is not among them.
constexpr int kWrite = 1, kRead = 2, kUndo = 4, kRedo = 5;

// The profile held by the device gets a second meter before the read, so the meter menu must grow
// to two entries to match it. The read is a plain one: the device is asked, nothing is erased, and
// the watchdog and the log are off again at its end.
TEST(ProfileSynch, ReadShowsTheDeviceProfileInTheEditor) {
    TransferRig rig;
    auto second = std::make_shared<MeterInfo>();
    second->setIDinZEQ("02");
    second->setSerialNumber("M-2");
    second->setMeterType(1);
    rig.device->profile()->Meters()->AddMeter(second);
    // Called after the meter is added; the tests that change the GUID of the device's profile keep
    // the same order, the change first and then holdWritten.
    rig.device->holdWritten(rig.device->profile());
    ASSERT_EQ(rig.device->profile()->Meters()->Count(), 2);
    // The text given to press is just the beginning of the status awaited; the full text with the
    // GUID is compared in the next check.
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"))
        << rig.main->statusText().toStdString();
    EXPECT_EQ(rig.main->statusText(),
              "Uploaded profile from ZEQ (GUID:" + TransferRig::kDeviceGUID + ")");
    EXPECT_EQ(rig.text("txtGUID"), TransferRig::kDeviceGUID);
    EXPECT_EQ(rig.text("txtZEQSerialNumber"), TransferRig::kSerial);
    // The meter menu follows the device's meters, the first one shown and checked.
    ASSERT_EQ(rig.main->mnuMeter().size(), 2);
    // The menu is indexed from 0 while the editor numbers its meters from 1, so entry 0 checked
    // goes with meter list number 1.
    EXPECT_TRUE(rig.main->mnuMeter()[0]->isChecked());
    EXPECT_FALSE(rig.main->mnuMeter()[1]->isChecked());
    EXPECT_EQ(rig.editor().MeterListNumber(), 1);
    // Then the device is asked for its firmware program checksum.
    EXPECT_TRUE(test::waitUntil([&] { return rig.received("R47=00000000:00008000") == 1; }));
    EXPECT_TRUE(rig.toolbarEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(rig.main->transfer().watchdog().Enabled());
    EXPECT_FALSE(rig.main->writeLog().bWriteLogActive());
    // A read must leave the device as it is, so no erase may have reached it.
    EXPECT_EQ(rig.received("P0=Erase All"), 0);
    EXPECT_EQ(rig.errorRows(), 0);
}

// Logged in, the device holding a sample profile of one meter whose tables hold `points` rows,
// read into the editor.
void readSample(TransferRig& rig, int points) {
    // Setting the flag directly spares the test the login prompt that a write would otherwise
    // bring up.
    rig.state().bLoggedIn = true;
    auto held = std::make_shared<Profile>();
    sample::fillProfile(*held, 1, points);
    // Bus id and GUID are set after the fill, so these are the values that stand whatever the fill
    // put there. The bus id has to be the one at which the rig's device is asked, 05.
    held->setBusID("05");
    held->setGUID(TransferRig::kDeviceGUID);
    rig.device->holdWritten(held);
    // A failed ASSERT in a helper leaves the helper and not the test, which is why callers wrap
    // this one in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
}

// The device read, then a device value, a meter table point and a channel point changed.
void readAndEdit(TransferRig& rig) {
    // The read comes before the edits because it refills the editor: values typed earlier would be
    // replaced by those of the device.
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
    rig.setText("txtLowFlowCutOff", "0.75");
    // The edits go to row 1, which exists only if the grid has at least two rows, 0 and 1. The
    // same guard stands before the edits of the channel grid.
    ASSERT_GE(rig.grid("grdLin").Rows(), 2);
    rig.grid("grdLin").setTextMatrix(1, 1, "100");
    rig.grid("grdLin").setTextMatrix(1, 2, "12.5");
    ASSERT_GE(rig.grid("grdFreqOut_1").Rows(), 2);
    rig.grid("grdFreqOut_1").setTextMatrix(1, 1, "10");
    rig.grid("grdFreqOut_1").setTextMatrix(1, 2, "333");
}

// Follows one full synch from an editor that is not logged in: the edited profile is saved, the
// device's profile is read as the backup, then the device is erased, written and read back. The
// later parts check the traffic log, Comm Watch and the clipboard, and a last read proves that the
// edits really reached the device.
TEST(ProfileSynch, SynchBacksUpTheDeviceAndWritesTheEditedProfile) {
    TransferRig rig;
    // The token is put into the settings first, so that searching the logs, the Comm Watch rows
    // and the clipboard for K7Q2 at the end means something.
    SettingsStore().WriteString(SettingsStore::Hive::CurrentUser,
                                SettingsStore::DefaultRoot + "\\options", "accesstoken", "K7Q2");
    readAndEdit(rig);
    // Comm Watch is opened before the write, so that its grid is there to take the rows of the
    // erase that are looked for below.
    rig.main->findChild<QAction*>("mnuViewCommWatch")->trigger();
    ASSERT_NE(rig.main->frmCWatch(), nullptr);
    // Nothing has set bLoggedIn here, so the answer to the login prompt is arranged before the
    // press that brings the prompt up.
    rig.loginAtPrompt();
    ASSERT_TRUE(rig.press(kWrite, "Profile synch complete"))
        << rig.main->statusText().toStdString();
    EXPECT_TRUE(rig.state().bLoggedIn);
    // After the read the editor carried the device's GUID. The synch gives the edited profile a
    // new one, which keeps backup and written profile apart as two entries of the history.
    const QString written = rig.profile().GUID();
    EXPECT_NE(written, TransferRig::kDeviceGUID);
    // Note the capital in "From": the read phase of a synch words its status differently from a
    // plain read, which says "from". The save of the editor's profile stands before the read of
    // the device, and the write is requested after both.
    const QStringList expected = {
        "Saving current profile",
        "Saved current profile",
        "Calculated profile checksum",
        "Uploaded profile From ZEQ (GUID:" + TransferRig::kDeviceGUID + ")",
        "Requesting write profile to ZEQ",
        "Downloading profile to ZEQ (GUID:" + written + ")",
        "Profile synch complete (GUID:" + written + ")",
    };
    EXPECT_EQ(rig.seenOf(expected), expected);
    // Both profiles are in the history; the device holds the edited values.
    EXPECT_TRUE(rig.stored(TransferRig::kDeviceGUID));
    EXPECT_TRUE(rig.stored(written));
    const Profile& device = *rig.device->profile();
    EXPECT_EQ(device.GUID(), written);
    EXPECT_DOUBLE_EQ(device.LowFlowCutOff(), 0.75);
    // Entry 0 is the backup of the device and entry 1 the profile just written. Position 1 is the
    // newest entry, so there is something to undo and nothing to redo.
    EXPECT_EQ(rig.history().sGUIDHistory(), (QStringList{TransferRig::kDeviceGUID, written}));
    EXPECT_EQ(rig.history().iHistoryPos(), 1);
    EXPECT_TRUE(rig.button(kUndo).isEnabled());
    EXPECT_FALSE(rig.button(kRedo).isEnabled());
    EXPECT_TRUE(rig.toolbarEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(rig.main->writeLog().bWriteLogActive());
    EXPECT_EQ(rig.errorRows(), 0);
    // The write's traffic log, after the read's (the synch's read phase logs nothing), ends with
    // the read-back that verifies it; the access token stays masked there and in Comm Watch.
    const auto log = [&](int generation) {
        // Generation 0 is the newest log and 1 the one before it. A file that cannot be opened
        // reads as empty, which makes the checks for expected text fail.
        QFile file(QDir(rig.fixture.home).filePath(WriteLog::fileName(generation)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray writtenLog = log(0);
    EXPECT_TRUE(
        writtenLog.startsWith("Starting Log for SN: " + TransferRig::kSerial.toLatin1() + "\t"));
    EXPECT_TRUE(writtenLog.endsWith("\r\n"));
    EXPECT_TRUE(writtenLog.contains("\r\nStopping Log\t"));
    EXPECT_TRUE(writtenLog.contains("P00=Erase All:****}"));
    // "?:" occurs in a request to read the profile. One occurrence, placed after the erase, must
    // be the verifying read-back; had the read phase been logged too, there would be two.
    EXPECT_EQ(writtenLog.count("?:"), 1);
    EXPECT_GT(writtenLog.indexOf("P00=?:****}"), writtenLog.indexOf("P00=Erase All:****}"));
    // The older log belongs to the plain read made in readAndEdit: it has the request to read and
    // no erase.
    EXPECT_TRUE(log(1).contains("P00=?:****}"));
    EXPECT_FALSE(log(1).contains("Erase All"));
    EXPECT_FALSE((log(0) + log(1)).contains("K7Q2"));
    frmCommWatch& watch = *rig.main->frmCWatch();
    QString rows;
    // The first column of all rows is joined into one string, so that one search covers the whole
    // grid.
    for (int row = 0; row < watch.grdComm().Rows(); ++row)
        rows += watch.grdComm().TextMatrix(row, 0);
    EXPECT_TRUE(rows.contains("P00=Erase All:****}"));
    // Copying is a second way for the token to get out of the grid, so the clipboard is searched
    // as well as the rows.
    watch.mnuCopy_Click();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("P00=Erase All:****}"));
    EXPECT_FALSE((rows + QGuiApplication::clipboard()->text()).contains("K7Q2"));

    // Read back from the device, the edits are there.
    rig.setText("txtLowFlowCutOff", "9");
    // The 9 typed just before must give way to 0.75. Without it the check would also pass if the
    // read left the editor untouched.
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
    EXPECT_EQ(rig.text("txtGUID"), written);
    EXPECT_EQ(rig.text("txtLowFlowCutOff"), "0.75");
    EXPECT_EQ(rig.grid("grdLin").TextMatrix(1, 1), "100");
    EXPECT_EQ(rig.grid("grdLin").TextMatrix(1, 2), "12.5");
    EXPECT_EQ(rig.grid("grdFreqOut_1").TextMatrix(1, 1), "10");
    EXPECT_EQ(rig.grid("grdFreqOut_1").TextMatrix(1, 2), "333");
}

// One synch of the edited editor, logged in already.
void synch(TransferRig& rig) {
    // One press covers the whole synch up to its closing status. Callers then take
    // rig.profile().GUID() as the GUID of the profile just written.
    ASSERT_TRUE(rig.press(kWrite, "Profile synch complete"))
        << rig.main->statusText().toStdString();
}

// Two synchs give a history of three entries: the device's first profile at 0, low flow 0.75 at 1
// and low flow 0.5 at 2. The steps then walk from 2 to 1, 0, 1 and back to 2, and at each stop the
// device must hold the profile of that entry.
TEST(ProfileSynch, UndoAndRedoWriteTheProfilesOfTheHistoryAgain) {
    TransferRig rig;
    rig.state().bLoggedIn = true;
    readAndEdit(rig);
    synch(rig);
    const QString first = rig.profile().GUID();
    rig.setText("txtLowFlowCutOff", "0.5");
    synch(rig);
    const QString second = rig.profile().GUID();
    ASSERT_EQ(rig.history().sGUIDHistory(), (QStringList{TransferRig::kDeviceGUID, first, second}));
    // One row is one press and what must hold after it. Undo is possible above position 0 and redo
    // below position 2, so both buttons are enabled at position 1 alone. The low flow of 0 at
    // position 0 is the value the device had before any edit.
    const struct {
        int button;
        int16_t position;
        double lowFlow;
        bool undo, redo;
    } steps[] = {{kUndo, 1, 0.75, true, true},
                 {kUndo, 0, 0, false, true},
                 {kRedo, 1, 0.75, true, true},
                 {kRedo, 2, 0.5, true, false}};
    // The steps share one rig and each starts where the last one ended, so their order in the
    // table matters.
    for (const auto& step : steps) {
        ASSERT_TRUE(rig.press(step.button, "Profile synch complete")) << step.position;
        // Each is a whole synch: the device read first, then erased and written.
        EXPECT_TRUE(rig.statuses.contains(
                        "Uploaded profile From ZEQ (GUID:" + rig.device->profile()->GUID() + ")") ||
                    rig.statuses.contains("Saved current profile"))
            << step.position;
        EXPECT_EQ(rig.history().iHistoryPos(), step.position);
        // The count is the index of the newest entry, 2 for three entries. Undo and redo move the
        // position and leave the count alone.
        EXPECT_EQ(rig.history().iHistoryCount(), 2);
        EXPECT_EQ(rig.device->profile()->GUID(), rig.history().sGUIDHistory()[step.position])
            << step.position;
        EXPECT_DOUBLE_EQ(rig.device->profile()->LowFlowCutOff(), step.lowFlow) << step.position;
        EXPECT_EQ(rig.button(kUndo).isEnabled(), step.undo) << step.position;
        EXPECT_EQ(rig.button(kRedo).isEnabled(), step.redo) << step.position;
        // Both marks of a pending step must be down once its synch has ended.
        EXPECT_FALSE(rig.history().bUndoPending || rig.history().bRedoPending);
    }
    EXPECT_EQ(rig.errorRows(), 0);
}

// After two synchs the history is device, first, second. Undo goes back to first, and a synch of a
// new edit from there replaces second instead of being added behind it.
TEST(ProfileSynch, ANewSynchInsideTheHistoryDropsTheEntriesAboveIt) {
    TransferRig rig;
    rig.state().bLoggedIn = true;
    readAndEdit(rig);
    synch(rig);
    rig.setText("txtLowFlowCutOff", "0.5");
    synch(rig);
    ASSERT_TRUE(rig.press(kUndo, "Profile synch complete"));
    // Taken after the undo, so this is the GUID of the first synch's profile, which has to stay in
    // the history as entry 1.
    const QString device = rig.device->profile()->GUID();
    rig.setText("txtLowFlowCutOff", "0.25");
    synch(rig);
    const QStringList history = rig.history().sGUIDHistory();
    // Three entries and not four: the one above position 1 was dropped before the new one was
    // added at 2. Nothing lies above position 2, so redo is off. The size is asserted because
    // entries 1 and 2 are indexed next.
    ASSERT_EQ(history.size(), 3);
    EXPECT_EQ(history[1], device);
    EXPECT_EQ(history[2], rig.profile().GUID());
    EXPECT_EQ(rig.history().iHistoryPos(), 2);
    EXPECT_FALSE(rig.button(kRedo).isEnabled());
}

// Removes the history row of one GUID.
void forget(const TransferRig& rig, const QString& guid) {
    {
        // A connection name of its own keeps this from replacing a connection opened under another
        // name. The inner block ends the life of query and db before removeDatabase is called,
        // since Qt warns about a connection removed while still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "forget");
        db.setDatabaseName(rig.database);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        query.prepare("DELETE FROM profile WHERE guid = ?");
        query.addBindValue(guid);
        ASSERT_TRUE(query.exec());
    }
    QSqlDatabase::removeDatabase("forget");
}

// Undo needs the stored row of the profile it goes back to. It is tried with the placeholder GUID
// and with an ordinary GUID, the row being deleted in both cases. Undo must then stop before it
// asks the device anything and leave position and buttons as they were, so that it can be tried
// again.
TEST(ProfileSynch, UndoOfAProfileTheHistoryLacksStopsWithoutASynch) {
    const struct {
        const char* name;
        QString deviceGUID;
    } cases[] = {{"placeholder", ProfileTransfer::kPlaceholderGUID},
                 {"missing row", "FEDCBA9876543210FEDCBA9876543210"}};
    for (const auto& c : cases) {
        TransferRig rig;
        rig.state().bLoggedIn = true;
        rig.device->profile()->setGUID(c.deviceGUID);
        rig.device->holdWritten(rig.device->profile());
        readAndEdit(rig);
        synch(rig);
        // Makes sure that the GUID about to be forgotten is the very one undo will look for;
        // otherwise the test could pass without meeting the case.
        ASSERT_EQ(rig.history().undoGUID(), c.deviceGUID) << c.name;
        forget(rig, c.deviceGUID);
        // The read and the synch before have already sent such requests, so the count is
        // remembered and compared rather than expected to be 0.
        const qsizetype reads = rig.received("P0=?");
        // Triggered directly, without waiting: the refusal must already be in the status line when
        // the call returns.
        rig.button(kUndo).trigger();
        EXPECT_TRUE(rig.main->statusText().startsWith("Undo stopped: ")) << c.name;
        EXPECT_EQ(rig.received("P0=?"), reads) << c.name;
        EXPECT_TRUE(rig.toolbarEnabled()) << c.name;
        EXPECT_TRUE(rig.button(kUndo).isEnabled()) << c.name;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.name;
        EXPECT_EQ(rig.history().iHistoryPos(), 1) << c.name;
        EXPECT_FALSE(rig.history().bUndoPending) << c.name;
        EXPECT_FALSE(rig.state().bSynchActive) << c.name;
    }
}

// Read and write are both started against a device that does not answer the profile request. The
// window stays blocked until the watchdog runs out, and is then released completely, port and log
// included.
TEST(ProfileSynch, TheWatchdogFreesTheWindowWhenTheDeviceIsSilent) {
    for (const int button : {kRead, kWrite}) {
        TransferRig rig;
        rig.state().bLoggedIn = true;
        // The first 1000 requests of this kind go unanswered, which for the length of the test is
        // silence. The fault is cleared further down, so that the last read can succeed.
        rig.sim.faults().dropFirst[{'P', 0}] = 1000;
        rig.button(button).trigger();
        ASSERT_TRUE(test::waitUntil([&] { return rig.received("P0=?") > 0; })) << button;
        EXPECT_FALSE(rig.toolbarEnabled()) << button;
        EXPECT_NE(QApplication::overrideCursor(), nullptr) << button;
        // The timers are moved on by hand, so no real minute passes. At 59999 the window is still
        // blocked, and one more makes 60000, the watchdog's limit.
        rig.timers().advance(59999);
        EXPECT_FALSE(rig.toolbarEnabled()) << button;
        rig.timers().advance(1);
        EXPECT_EQ(rig.main->statusText(), "Profile synch failed!!!") << button;
        EXPECT_TRUE(rig.toolbarEnabled()) << button;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << button;
        EXPECT_FALSE(rig.state().bSynchActive) << button;
        EXPECT_FALSE(rig.main->comm().PortOpen()) << button;
        EXPECT_FALSE(rig.main->writeLog().bWriteLogActive()) << button;

        // A read after a synch that timed out is a plain read: nothing is written.
        rig.sim.faults().dropFirst.clear();
        ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ")) << button;
        // Gives a write wrongly carried over from the timed-out synch time to reach the device
        // before the erases are counted.
        QTest::qWait(200);
        EXPECT_EQ(rig.received("P0=Erase All"), 0) << button;
    }
}

// There are two ways to end up without a login: refusing the prompt, or accepting it and closing
// the options dialog with Cancel. Neither may send a frame or leave the window blocked.
TEST(ProfileSynch, WriteWithoutALoginWritesNothing) {
    const struct {
        const char* name;
        int32_t answer;  // to "Please login..."
    } cases[] = {{"cancelled", MessageStyle::vbCancel}, {"options closed", MessageStyle::vbOK}};
    for (const auto& c : cases) {
        TransferRig rig;
        rig.fixture.services.dialogs.answer(c.answer);
        // Accepting the prompt opens the options as a modal dialog, which holds up the trigger
        // below until it closes. The click on Cancel therefore has to be arranged beforehand.
        if (c.answer == MessageStyle::vbOK)
            whenModal([](QWidget* dialog) {
                dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
            });
        rig.button(kWrite).trigger();
        EXPECT_TRUE(rig.fixture.services.dialogs.prompts().contains(
            "Please login to upload this profile to the ZEQ."))
            << c.name;
        // Frames sent late would be missed by counting at once, so the event loop runs a little
        // first.
        QTest::qWait(200);
        EXPECT_EQ(rig.framesReceived(), 0) << c.name;
        EXPECT_TRUE(rig.toolbarEnabled()) << c.name;
        EXPECT_FALSE(rig.state().bSynchActive) << c.name;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.name;
    }
}

// A device that never takes the bus id written is sent it again after each read-back that finds
// it other than written; the synch then ends naming what the device holds other than written, and
// the editor keeps the bus id the device answers at.
TEST(ProfileSynch, AWriteTheDeviceDoesNotTakeWholeEndsNamingWhatDiffers) {
    // The same edit, bus id 05 to 06, is made in both cases. When the device takes it, the editor
    // moves on to 06; when it never does, the editor must stay at 05, where the device can still
    // be reached.
    const struct {
        const char* name;
        bool dropBusId;
        QString busAfter;
    } cases[] = {{"all taken", false, "06"}, {"bus id never taken", true, "05"}};
    for (const auto& c : cases) {
        TransferRig rig;
        rig.state().bLoggedIn = true;
        ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ")) << c.name;
        rig.setText("txtBusIDNew", "06");
        // Parameter 5 is the bus id. A count of 1000 outlasts the repeated writes, so that no
        // attempt gets through.
        if (c.dropBusId) rig.sim.faults().dropFirst[{'P', 5}] = 1000;
        // The limit is raised to 90000 because the case that fails goes through several rounds of
        // writing and reading back.
        ASSERT_TRUE(rig.press(kWrite, c.dropBusId ? "Communication error: " : "Profile synch complete",
                              90000))
            << c.name << ": " << rig.main->statusText().toStdString();
        EXPECT_EQ(rig.text("txtBusID"), c.busAfter) << c.name;
        if (c.dropBusId) {
            // The same sentence is expected in three places with different surroundings: after
            // "Communication error: " in the status line, followed by the list of what was not
            // written in the Errors window, and followed by the advice in the box.
            const QString text = "The ZEQ did not take the profile as written. It holds other "
                                 "values than were written: parameter 5 of meter 00 is \"05\", "
                                 "written \"06\".";
            EXPECT_EQ(rig.main->statusText(), "Communication error: " + text);
            ASSERT_EQ(rig.errorRows(), 1);
            // errorCount() serves as the row of the newest error, since errors fill the grid from
            // row 1 on.
            EXPECT_EQ(
                rig.main->errorLog().frmErrorForm()->grdComm().TextMatrix(rig.errorCount(), 1),
                text + "\r\nNot written: parameter 5 of meter 00");
            EXPECT_EQ(rig.fixture.services.dialogs.prompts(),
                      QStringList{text + "\r\n\r\nWrite the profile again, or press Undo to put "
                                         "the backup of the ZEQ back."});
        } else {
            EXPECT_EQ(rig.errorRows(), 0);
        }
        EXPECT_TRUE(rig.toolbarEnabled()) << c.name;
        EXPECT_FALSE(rig.main->comm().PortOpen()) << c.name;
    }
}

// A device that acknowledges what it is written but keeps other than that: the synch ends
// naming what every read-back shows, the device's own texts quoted, in the status line, the
// Errors window and the box that asks to write again.
TEST(ProfileSynch, ADeviceThatKeepsOtherThanWrittenIsNamedAsItHoldsIt) {
    // A case alters the simulated device and gives the words that must appear. The first text
    // stops right after the quote that opens the written value, leaving that value open. In the
    // second, one of two rows is kept, hence "1 of the 2 rows" and "not row 2".
    const struct {
        const char* name;
        std::function<void(sim::SimDevice&)> keeps;
        QString says;
    } cases[] = {
        {"a value kept as the device writes it", [](sim::SimDevice& d) { d.keeps[56] = "0.00001"; },
         "is \"0.00001\", written \""},
        {"every row acknowledged, one kept", [](sim::SimDevice& d) { d.rowsKept = 1; },
         "the linearization table (parameter 62) of meter 01 holds 1 of the 2 rows written, not "
         "row 2"},
    };
    const QString head =
        "The ZEQ did not take the profile as written. It holds other values than "
        "were written: ";
    for (const auto& c : cases) {
        TransferRig rig;
        // Tables of two rows.
        ASSERT_NO_FATAL_FAILURE(readSample(rig, 2)) << c.name;
        // Applied after readSample, so the read fills the editor undisturbed and the write is what
        // meets the altered device.
        c.keeps(*rig.device);
        ASSERT_TRUE(rig.press(kWrite, "Communication error: ", 90000))
            << c.name << ": " << rig.main->statusText().toStdString();
        const QString status = rig.main->statusText();
        EXPECT_TRUE(status.startsWith("Communication error: " + head)) << status.toStdString();
        EXPECT_TRUE(status.contains(c.says)) << c.name << ": " << status.toStdString();
        ASSERT_EQ(rig.errorRows(), 1) << c.name;
        EXPECT_TRUE(rig.main->errorLog()
                        .frmErrorForm()
                        ->grdComm()
                        .TextMatrix(rig.errorCount(), 1)
                        .contains(c.says))
            << c.name;
        const QStringList prompts = rig.fixture.services.dialogs.prompts();
        // Asserted rather than expected, because the first prompt is indexed in the next check.
        ASSERT_EQ(prompts.size(), 1) << c.name;
        EXPECT_TRUE(prompts[0].startsWith(head) && prompts[0].contains(c.says)) << c.name;
        EXPECT_TRUE(rig.toolbarEnabled()) << c.name;
    }
}

// A row's OK lost, so the device takes it twice; the read-back finds it and the table is
// written again; then the device falls silent for the second read-back. The synch ends saying
// the table was written again and not read back, never with the first read-back's values.
TEST(ProfileSynch, ARewriteNotReadBackIsNamedAsWrittenAgainNotAsTheFirstReadBackShowedIt) {
    TransferRig rig;
    ASSERT_NO_FATAL_FAILURE(readSample(rig, 3));
    // Muting differs from dropping: the device takes the row and just its OK is lost. One muted
    // answer is enough to have the row sent again and so stored twice.
    rig.sim.faults().muteFirst[{'P', int(ProfileParameterID::pid_Lin_Sum_XY)}] = 1;
    // The first read-back is still answered, which is what reveals the doubled row and leads to
    // the rewrite; from the second on there is silence.
    rig.sim.faults().silentFromReadBack = 2;
    ASSERT_TRUE(rig.press(kWrite, "Communication error: ", 120000))
        << rig.main->statusText().toStdString();
    const QString text =
        "The ZEQ was written again where it read back other than written, but not read back: "
        "the linearization table (parameter 62) of meter 01 was written again, not read back; "
        "what it holds is not verified.";
    // The cause of the end comes first, then what is known about the table.
    const QString said = "Profile Write All timed out. " + text;
    EXPECT_EQ(rig.main->statusText(), "Communication error: " + said);
    ASSERT_EQ(rig.errorRows(), 1);
    const QString row =
        rig.main->errorLog().frmErrorForm()->grdComm().TextMatrix(rig.errorCount(), 1);
    EXPECT_TRUE(row.startsWith(said)) << row.toStdString();
    // One of three rows taken twice makes four. Both "twice" and the 4 describe the table before
    // the rewrite, so neither may be reported any more.
    EXPECT_FALSE(row.contains("twice")) << row.toStdString();
    EXPECT_FALSE(row.contains("is \"4\"")) << row.toStdString();
    // The device holds the table as written: the rewrite repaired it.
    EXPECT_EQ(rig.device->profile()->Meters()->Item(1)->Linearization()->RotorSum()->Count(), 3);
    EXPECT_TRUE(rig.toolbarEnabled());
}

// The history database is made unreadable between the read and the write. The synch must stop with
// the edits still in the editor and the device not erased, whether the device carries an ordinary
// GUID or the placeholder.
TEST(ProfileSynch, ASynchWhoseSaveFailsStopsBeforeTheDeviceIsErased) {
    const struct {
        const char* name;
        QString deviceGUID;
        const char* why;
    } cases[] = {
        // The history cannot even be read: the synch stops before either save.
        {"backup", TransferRig::kDeviceGUID, "the history database could not be read"},
        {"current profile", ProfileTransfer::kPlaceholderGUID,
         "the history database could not be read"},
    };
    for (const auto& c : cases) {
        TransferRig rig;
        rig.state().bLoggedIn = true;
        rig.device->profile()->setGUID(c.deviceGUID);
        rig.device->holdWritten(rig.device->profile());
        ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ")) << c.name;
        // The history database becomes a folder: nothing can be saved to it.
        ASSERT_TRUE(QFile::remove(rig.database));
        ASSERT_TRUE(QDir().mkpath(rig.database));
        ASSERT_TRUE(rig.press(kWrite, "Profile synch stopped")) << c.name;
        EXPECT_EQ(rig.main->statusText(),
                  QString("Profile synch stopped: ") + c.why +
                      "; nothing was written to the ZEQ. The edits are still in the editor, not "
                      "saved.");
        EXPECT_FALSE(rig.statuses.contains("Saved current profile")) << c.name;
        QTest::qWait(200);
        EXPECT_EQ(rig.received("P0=Erase All"), 0) << c.name;
        EXPECT_EQ(rig.device->profile()->GUID(), c.deviceGUID) << c.name;
        // The history as it is before any synch: count 0 and a single empty entry. A stopped synch
        // must not have added to it.
        EXPECT_EQ(rig.history().iHistoryCount(), 0) << c.name;
        EXPECT_EQ(rig.history().sGUIDHistory(), QStringList{QString()}) << c.name;
        EXPECT_TRUE(rig.toolbarEnabled()) << c.name;
        EXPECT_FALSE(rig.main->transfer().watchdog().Enabled()) << c.name;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.name;
        EXPECT_FALSE(rig.state().bSynchActive) << c.name;
        EXPECT_FALSE(rig.main->comm().PortOpen()) << c.name;
    }
}

// A read started during polling has to end the polling before it uses the link, so the first
// status seen is the disconnect and the poll timer is 0 afterwards.
TEST(ProfileSynch, ReadWhilePollingStopsThePollFirst) {
    TransferRig rig;
    rig.connect();
    // Without a running poll the rest would prove nothing.
    ASSERT_TRUE(rig.editor().Connected());
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
    ASSERT_FALSE(rig.statuses.isEmpty());
    EXPECT_EQ(rig.statuses.first(), "Disconnected from ZEQ (BusID:05)");
    EXPECT_FALSE(rig.editor().Connected());
    EXPECT_EQ(rig.state().lPollTimer, 0);
}

// A typed "A" must find the device at 0A, its reply being matched as the same bus id. A reply from
// 07 to a request for 05 is ignored, which leaves the read waiting until the watchdog ends it.
TEST(ProfileSynch, AReadAnsweredFromAnotherBusIdIsIgnored) {
    const struct {
        const char* name;
        QByteArray deviceBus;
        QString typed;
        QByteArray answerAs;
        bool shown;
    } cases[] = {{"one digit padded", "0A", "A", {}, true},
                 {"another device answers", "05", "05", "07", false}};
    for (const auto& c : cases) {
        TransferRig rig;
        // The rig already has a device at 05; for another bus id a second one is added that is
        // given the same profile.
        if (c.deviceBus != "05") rig.sim.addDevice(c.deviceBus).setProfile(rig.device->profile());
        rig.sim.faults().answerAsBus = c.answerAs;
        rig.txtBusID().setText(c.typed);
        // When nothing is to be shown, press waits out its whole limit, so that case gets a short
        // one of 1500.
        const bool shown = rig.press(kRead, "Uploaded profile from ZEQ", c.shown ? 60000 : 1500);
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_EQ(rig.toolbarEnabled(), c.shown) << c.name;
        // In the ignored case this reaches the watchdog's limit and frees the toolbar. In the
        // other the toolbar was free already and must stay so.
        rig.timers().advance(60000);
        EXPECT_TRUE(rig.toolbarEnabled()) << c.name;
    }
}

// Every reply names meter 07, which the profile read cannot hold: the read and the synch end
// in one status line and one Errors row, with no box, and the editor keeps its profile.
TEST(ProfileSynch, AReadForAMeterTheProfileCannotHoldFailsOnce) {
    const QString failure = "The ZEQ sent items for meter 07, which this profile cannot hold.";
    for (const int button : {kRead, kWrite}) {
        TransferRig rig;
        rig.state().bLoggedIn = true;
        // Errors are compared with the count at the start, so that exactly one new row is asked
        // for.
        const int errorsBefore = rig.errorCount();
        const QString guid = rig.profile().GUID();
        rig.sim.faults().answerAsMeter = "07";
        EXPECT_TRUE(rig.press(button, "Communication error: " + failure)) << button;
        // Further replies may still come in; none of them may add a second row or change the
        // status.
        QTest::qWait(200);
        EXPECT_EQ(rig.main->statusText(), "Communication error: " + failure) << button;
        EXPECT_EQ(rig.errorCount(), errorsBefore + 1) << button;
        EXPECT_TRUE(rig.fixture.services.dialogs.questions().isEmpty()) << button;
        EXPECT_TRUE(rig.toolbarEnabled()) << button;
        EXPECT_EQ(rig.profile().GUID(), guid) << button;
        EXPECT_EQ(rig.received("P0=Erase All"), 0) << button;
    }
}

// A device whose GUID and model come with control bytes: the read shows the rest of its profile
// with no box; each value left out is one Errors row naming it, and the read's end names them all.
TEST(ProfileSynch, AReadLeavesOutValuesNoDocumentCanHoldAndSaysWhich) {
    TransferRig rig;
    // The numbers are those of the parameters whose values arrive damaged, the same 1 and 2 that
    // the message names.
    rig.sim.faults().controlBytesIn = {1, 2};
    const int errorsBefore = rig.errorCount();
    const QString incomplete =
        "The profile read is incomplete: the values of parameter 1 of meter 00, parameter 2 of "
        "meter 00 were left out: they hold control characters no document can hold.";
    ASSERT_TRUE(rig.press(kRead, incomplete)) << rig.main->statusText().toStdString();
    // The GUID is one of the values left out, so the usual closing status of the read shows empty
    // brackets. The notice about the incomplete profile then takes its place.
    EXPECT_EQ(rig.seenOf({"Uploaded profile from ZEQ (GUID:)"}).size(), 1);
    EXPECT_EQ(rig.text("txtGUID"), "");
    EXPECT_EQ(rig.text("txtZEQSerialNumber"), TransferRig::kSerial);
    // Two rows for the two values and a third for the summary.
    ASSERT_EQ(rig.errorCount(), errorsBefore + 3);
    const FlexGrid& rows = rig.main->errorLog().frmErrorForm()->grdComm();
    // For k = 0 this is the first new row and parameter 1, for k = 1 the second and parameter 2.
    // The summary follows in the third.
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(
            rows.TextMatrix(errorsBefore + 1 + k, 1),
            QStringLiteral("Error in Profile:let ParameterID\r\nParameter %1 of meter 00 came "
                           "with the control character 0x00, which no document can hold: the "
                           "value was not taken.")
                .arg(k + 1));
    EXPECT_TRUE(rows.TextMatrix(errorsBefore + 3, 1).endsWith(incomplete));
    EXPECT_TRUE(rig.fixture.services.dialogs.questions().isEmpty());
    EXPECT_EQ(rig.received("P0=?"), 1);  // read once
    EXPECT_TRUE(rig.toolbarEnabled());
}

// With Ctrl held, the write goes straight to the device at the new bus id. The profile is still
// saved under its own GUID, but no backup is read, so there is nothing to undo to and the history
// stays at 0.
TEST(ProfileSynch, CtrlWriteWritesAtTheNewBusIdWithoutAReadOrAHistoryStep) {
    TransferRig rig;
    rig.state().bLoggedIn = true;
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
    // A second device at 0B stands for the target, while the one at 05 remains to show that it was
    // not written.
    sim::SimDevice& moved = rig.sim.addDevice("0B");
    rig.setText("txtBusIDNew", "0B");
    rig.setText("txtLowFlowCutOff", "0.125");
    const qsizetype reads = rig.received("P0=?");
    // Set after the plain read, so that the modifier applies to the write alone.
    rig.fixture.services.keyboard.setModifiers(Qt::ControlModifier);
    ASSERT_TRUE(rig.press(kWrite, "Profile synch complete"))
        << rig.main->statusText().toStdString();
    const QString guid = rig.profile().GUID();
    // The wording differs from that of an ordinary synch: the request names the meter, and the
    // closing line says "Uploaded profile to ZEQ".
    const QStringList expected = {
        "Saving current profile", "Saved current profile", "Calculated profile checksum",
        "Requesting write profile to meter", "Uploaded profile to ZEQ (GUID:" + guid + ")"};
    EXPECT_EQ(rig.seenOf(expected), expected);
    EXPECT_EQ(rig.received("P0=?"), reads + 1) << "no read before the write, its read-back after";
    EXPECT_TRUE(rig.stored(guid));
    EXPECT_DOUBLE_EQ(moved.profile()->LowFlowCutOff(), 0.125);
    EXPECT_EQ(rig.device->profile()->GUID(), TransferRig::kDeviceGUID) << "bus 05 untouched";
    EXPECT_EQ(rig.text("txtBusID"), "0B");
    EXPECT_EQ(rig.history().iHistoryCount(), 0);
    EXPECT_FALSE(rig.button(kUndo).isEnabled());
}

// A start refused for lack of a bus id must undo at once what the button had set up. The checks
// follow the trigger without any wait, so release by the watchdog would be too late.
TEST(ProfileSynch, ALinkThatRefusesTheStartFreesTheWindowAtOnce) {
    for (const int button : {kRead, kWrite}) {
        TransferRig rig;
        rig.state().bLoggedIn = true;
        rig.txtBusID().setText("");  // no bus id: the link sends nothing
        rig.button(button).trigger();
        EXPECT_EQ(rig.main->statusText(), "Bus id must be one or two hexadecimal digits") << button;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << button;
        EXPECT_FALSE(rig.main->transfer().watchdog().Enabled()) << button;
        EXPECT_TRUE(rig.toolbarEnabled()) << button;
        EXPECT_FALSE(rig.state().bSynchActive) << button;
        EXPECT_FALSE(rig.main->writeLog().bWriteLogActive()) << button;
        EXPECT_EQ(rig.framesReceived(), 0) << button;
    }
}

// Until the device answers, a read (a synch's too) says it waits for it, not that the link is
// down, and its bar starts empty, not full from the read before; a socket that never connects
// says once that nothing was sent, and no box tells of an erase.
TEST(ProfileSynch, TheWordsWhileTheDeviceIsAwaitedOrCannotBeReached) {
    const QString waiting = "Waiting for the ZEQ (bus 05) to answer ...";
    for (const int button : {kRead, kWrite}) {
        TransferRig rig;
        rig.state().bLoggedIn = true;
        ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ")) << button;
        const QProgressBar& bar = *rig.main->sbStatusBar().oPBar();
        // Makes sure that the bar is full from the read before, since otherwise its 0 after the
        // next start would show nothing.
        EXPECT_EQ(bar.value(), bar.maximum()) << button;
        // A single lost request is enough to make the waiting text visible; the request sent after
        // it is answered, and the transfer runs to its normal end.
        rig.sim.faults().dropFirst[{'P', 0}] = 1;  // the first request goes unanswered
        // Drops the texts of the first read, so that the ones examined below belong to this start.
        rig.statuses.clear();
        rig.button(button).trigger();
        EXPECT_EQ(rig.main->statusText(), waiting) << button;
        EXPECT_EQ(bar.value(), 0) << button;
        const QStringList seen = rig.seenOf({"Disconnected from ZEQ (BusID:05)", waiting});
        EXPECT_EQ(seen.first(), "Disconnected from ZEQ (BusID:05)") << button;
        EXPECT_EQ(seen.last(), waiting) << button;
        const QString done = button == kRead ? "Uploaded profile from ZEQ" : "Profile synch complete";
        EXPECT_TRUE(rig.waitStatus(done)) << button << rig.main->statusText().toStdString();
    }
    quint16 closed = 0;
    // Looks for a port that is free by listening on it. The server lives as long as the loop and
    // stops listening when it ends, so a later connection to the port is refused. The range 20000
    // to 31999 also fits the int16_t that setPort takes, whose largest value is 32767.
    for (QTcpServer probe; closed == 0;) {
        const auto candidate = quint16(QRandomGenerator::global()->bounded(20000, 32000));
        if (probe.listen(QHostAddress::LocalHost, candidate)) closed = candidate;
    }
    // Nothing went on the line: it is no communication error.
    const QString refused = "Could not connect to 127.0.0.1:" + QString::number(closed) +
                            ": Connection refused. Nothing was sent to the ZEQ.";
    for (const bool direct : {false, true}) {
        for (const int button : {kRead, kWrite}) {
            // Ctrl matters to the write, so three combinations are tried: read, write and write
            // with Ctrl.
            if (direct && button == kRead) continue;
            TransferRig rig;
            rig.state().bLoggedIn = true;
            rig.main->comm().setPort(int16_t(closed));
            rig.fixture.services.keyboard.setModifiers(direct ? Qt::ControlModifier
                                                             : Qt::NoModifier);
            rig.button(button).trigger();
            EXPECT_EQ(rig.main->statusText(), refused) << button << direct;
            QTest::qWait(1000);  // nothing more is sent, so nothing more fails
            EXPECT_EQ(rig.errorRows(), 1) << button << direct;
            EXPECT_TRUE(rig.fixture.services.dialogs.prompts().isEmpty()) << button << direct;
            EXPECT_TRUE(rig.toolbarEnabled()) << button << direct;
            EXPECT_EQ(QApplication::overrideCursor(), nullptr) << button << direct;
            EXPECT_FALSE(rig.main->transfer().watchdog().Enabled()) << button << direct;
            EXPECT_FALSE(rig.state().bSynchActive) << button << direct;
        }
    }
}

// The link is cut in the middle of the write. The transfer must end with a communication error,
// release the window and stop its watchdog, so that no second message follows.
TEST(ProfileSynch, AConnectionLostDuringTheWriteEndsTheTransfer) {
    TransferRig rig;
    rig.state().bLoggedIn = true;
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
    int steps = 0;  // the write's steps shown so far
    // Connected after the plain read, so that its steps are not counted. The counter passes 30
    // once, so the connection is closed a single time.
    QObject::connect(&rig.main->sbStatusBar(), &MainStatusBar::statusTextChanged,
                     [&](const QString& text) {
                         if (text.startsWith(">>  {") && ++steps == 30) rig.sim.closeConnection();
                     });
    ASSERT_TRUE(rig.press(kWrite, "Communication error: ")) << rig.main->statusText().toStdString();
    EXPECT_TRUE(rig.toolbarEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(rig.main->transfer().watchdog().Enabled());
    EXPECT_FALSE(rig.main->writeLog().bWriteLogActive());
    EXPECT_FALSE(rig.state().bSynchActive);
    EXPECT_FALSE(rig.main->comm().PortOpen());
    // Moves past the watchdog's limit. One left running would replace the error with "Profile
    // synch failed!!!".
    rig.timers().advance(60000);
    EXPECT_TRUE(rig.main->statusText().startsWith("Communication error: ")) << "no watchdog left";
}

// Repeats read, edit, synch and undo over a serial line made by socat instead of the network.
// Where socat is not installed the test is skipped, not failed.
TEST(ProfileSynch, TheMainRoadOverASerialLine) {
    if (QStandardPaths::findExecutable("socat").isEmpty())
        GTEST_SKIP() << "socat is not installed: the serial line cannot be made";
    TransferRig rig;
    test::SocatPair line;
    ASSERT_TRUE(line.ready());
    QString error;
    ASSERT_TRUE(rig.sim.openSerial(line.deviceSide(), &error)) << error.toStdString();
    // Serial port 9 is the line's host side; a new editor reads the settings.
    SettingsStore store;
    // The settings map port number 9 to the path of the host side, switch off the network link and
    // select port 9. They must be stored before File > New, which makes the editor that reads
    // them.
    const QString key = SettingsStore::DefaultRoot + "\\options";
    store.WriteString(SettingsStore::Hive::CurrentUser, key + "\\ports", "9", line.hostSide());
    store.WriteLong(SettingsStore::Hive::CurrentUser, key, "USEIP", 0);
    store.WriteLong(SettingsStore::Hive::CurrentUser, key, "port", 9);
    rig.main->state().DisableSave();  // nothing edited yet: File > New asks nothing
    rig.main->mnuFileNew_Click();
    rig.txtBusID().setText("05");
    // Guards the point of the test: over the network link the remaining checks could pass without
    // using the serial line.
    ASSERT_TRUE(rig.main->comm().RS232Connection());

    // Kept from before the edits, because the undo at the end has to bring exactly this value back
    // to the device.
    const double before = rig.device->profile()->LowFlowCutOff();
    readAndEdit(rig);
    EXPECT_EQ(rig.text("txtZEQSerialNumber"), TransferRig::kSerial);
    rig.state().bLoggedIn = true;
    synch(rig);
    EXPECT_TRUE(rig.stored(TransferRig::kDeviceGUID));
    EXPECT_TRUE(rig.stored(rig.profile().GUID()));
    EXPECT_EQ(rig.device->profile()->GUID(), rig.profile().GUID());
    EXPECT_DOUBLE_EQ(rig.device->profile()->LowFlowCutOff(), 0.75);
    ASSERT_TRUE(rig.press(kUndo, "Profile synch complete"));
    // Entry 0 is the backup made by the synch, so after the undo the device must hold its own
    // first profile again.
    EXPECT_EQ(rig.device->profile()->GUID(), rig.history().sGUIDHistory()[0]);
    EXPECT_DOUBLE_EQ(rig.device->profile()->LowFlowCutOff(), before);
    EXPECT_EQ(rig.errorRows(), 0);
}

}  // namespace
}  // namespace zeq
