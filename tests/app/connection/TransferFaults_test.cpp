#include <gtest/gtest.h>

#include <QTimer>

#include "app/connection/WriteLog.h"
#include "common/ValueText.h"
#include "link/ParameterRef.h"
#include "profile/WriteOrder.h"
#include "tests/app/connection/TransferRig.h"

// Reads and writes through the program's transfer toolbar against a device that stops answering,
// loses a reply frame, was changed since it was written or answers late: the status line and
// the Errors window say what the device holds.
namespace zeq {
namespace {

using test::TransferRig;

constexpr int kWrite = 1, kRead = 2;

// The last row of the Errors window.
QString lastError(const TransferRig& rig) {
    return rig.main->errorLog().frmErrorForm()->grdComm().TextMatrix(rig.errorCount(), 1);
}

// Runs `step` on the write's `n`-th step, as its frame is about to go.
void onWriteStep(TransferRig& rig, int n, std::function<void()> step) {
    auto steps = std::make_shared<int>(0);
    QObject::connect(&rig.main->comm(), &TVcomm::ProfileProgress,
                     [steps, n, step = std::move(step)](int16_t, const QString& message) {
                         if (message.startsWith(">>") && ++*steps == n) step();
                     });
}

void expectIdle(TransferRig& rig) {
    EXPECT_TRUE(rig.toolbarEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(rig.main->transfer().watchdog().Enabled());
    EXPECT_FALSE(rig.main->writeLog().bWriteLogActive());
    EXPECT_FALSE(rig.state().bSynchActive);
}

// A write that ended at parameter 1: the status line, the Errors window with what was not
// written, and a message box with what to do.
void expectEndAtTheFirstParameterTold(const TransferRig& rig, const QString& description) {
    EXPECT_EQ(rig.main->statusText(), "Communication error: " + description);
    EXPECT_TRUE(lastError(rig).startsWith(description + "\r\nNot written: parameter 1 of meter 00"))
        << lastError(rig).toStdString();
    EXPECT_EQ(rig.fixture.services.dialogs.prompts(),
              QStringList{description + "\r\n\r\nWrite the profile again, or press Undo to put "
                                        "the backup of the ZEQ back."});
}

TEST(TransferFaults, AWriteTheDeviceStopsAnsweringSaysWhatWasNotWritten) {
    TransferRig rig;
    rig.state().bLoggedIn = true;
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
    onWriteStep(rig, 30, [&] { rig.sim.faults().silentAfterRequests = 0; });
    ASSERT_TRUE(rig.press(kWrite, "Communication error: ")) << rig.main->statusText().toStdString();
    const QList<ParameterRef>& left = rig.main->comm().NotWrittenParameters();
    ASSERT_GT(left.size(), 3);
    // The three frames it gave up on may have been taken.
    const QString description =
        QString(
            "The ZEQ stopped answering at %1. It was erased and is partly written; %2 were sent "
            "but not acknowledged, so the ZEQ may hold them: %3 parameters were not written.")
            .arg(left.front().text(), ParameterRef::rangesText(left.mid(0, 3)))
            .arg(left.size());
    EXPECT_EQ(rig.main->statusText(), "Communication error: " + description);
    EXPECT_EQ(lastError(rig), description + "\r\nNot written: " + ParameterRef::listText(left));
    // Told in a message box as well, with what to do: the synch kept a backup first.
    EXPECT_EQ(rig.fixture.services.dialogs.prompts(),
              QStringList{description + "\r\n\r\nWrite the profile again, or press Undo to put "
                                        "the backup of the ZEQ back."});
    expectIdle(rig);
}

// A device that refuses every step after the erase: the write ends at its first refusal, quoting
// the device, and sends nothing more.
TEST(TransferFaults, AWriteTheDeviceRefusesEndsAtOnceQuotingTheDevice) {
    TransferRig rig;
    rig.state().bLoggedIn = true;
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
    rig.sim.faults().refusal = "ERR 12 rejected";
    ASSERT_TRUE(rig.press(kWrite, "Communication error: ")) << rig.main->statusText().toStdString();
    const QString description = QString(
                                    "The ZEQ refused parameter 1 of meter 00: \"ERR 12 rejected\". "
                                    "The ZEQ was erased and nothing was written after the erase: "
                                    "%1 parameters were not written.")
                                    .arg(rig.main->comm().NotWrittenParameters().size());
    expectEndAtTheFirstParameterTold(rig, description);
    EXPECT_EQ(rig.received("P1="), 1) << "refused, not resent";
    EXPECT_EQ(rig.received("P2="), 0);
    expectIdle(rig);
}

// A reply frame lost once: the read asks for its values singly, or reads again, and shows the
// device's profile whole. Lost from
// every read, of a device that does not answer a single read of what it lacks either: the last
// read is shown, with what it lacks.
TEST(TransferFaults, AReadMissingAReplyFrameIsShownWithTheIncompleteWarning) {
    {
        TransferRig rig;
        rig.sim.faults().dropReplyFrameAt = 0;
        ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"))
            << rig.main->statusText().toStdString();
        EXPECT_EQ(rig.main->comm().ReadAllWarning(), QString());
        // Its four values read singly or, as fast on a device as quick to stream as to answer,
        // the stream read again.
        qsizetype singles = 0;
        for (const char* single : {"P1=?", "P2=?", "P3=?", "P4=?"}) singles += rig.received(single);
        EXPECT_EQ(rig.received("P0=?") + singles / 4, 2) << singles;
        EXPECT_EQ(singles % 4, 0);
        EXPECT_EQ(rig.errorCount(), 0);
    }
    TransferRig rig;
    rig.sim.faults().dropFrameOfEveryRead = 0;  // the GUID, the model and the serial number
    rig.sim.faults().dropFirst[{'P', 1}] = 1000;  // nor the GUID read singly
    ASSERT_TRUE(rig.press(kRead, "The profile read is incomplete"))
        << rig.main->statusText().toStdString();
    const QString warning = rig.main->comm().ReadAllWarning();
    EXPECT_EQ(warning,
              "The profile read is incomplete: the ZEQ did not send parameter 1 of meter 00, "
              "parameter 2 of meter 00, parameter 3 of meter 00, parameter 4 of meter 00. Read "
              "again before you write.");
    EXPECT_EQ(rig.main->statusText(), warning);
    EXPECT_EQ(lastError(rig), "Error in frmSimpleView : ZEQReceiveDownload\r\n" + warning);
    // The read is shown all the same, without what was lost.
    EXPECT_EQ(rig.text("txtGUID"), "");
    EXPECT_EQ(rig.text("txtZEQSerialNumber"), "");
    expectIdle(rig);
}

// A device that streams its profile over and over without its end: the Read ends by itself,
// saying what the device did on the status line and in one row of the Errors window, and the
// editor keeps what it showed. Junk longer than any reply before the device's answer is dropped
// and named once, and the read comes whole.
TEST(TransferFaults, AReadThatNeverEndsEndsByItselfAndJunkIsNamedOnce) {
    const QString endless =
        "The ZEQ kept sending the profile without its end (parameter 255): "
        "it began the profile again after ";
    {
        TransferRig rig;
        rig.sim.faults().endlessReadAll = true;
        const QString shown = rig.text("txtZEQSerialNumber");
        ASSERT_TRUE(rig.press(kRead, "Communication error: " + endless))
            << rig.main->statusText().toStdString();
        EXPECT_EQ(rig.errorRows(), 1);
        EXPECT_TRUE(lastError(rig).startsWith(endless)) << lastError(rig).toStdString();
        EXPECT_EQ(rig.text("txtZEQSerialNumber"), shown);
        EXPECT_EQ(rig.received("P0=?"), 1) << "not read again";
        EXPECT_TRUE(rig.fixture.services.dialogs.prompts().isEmpty());
        expectIdle(rig);
    }
    TransferRig rig;
    rig.sim.faults().junkBeforeReplyAt = 0;
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"))
        << rig.main->statusText().toStdString();
    EXPECT_EQ(rig.main->comm().ReadAllWarning(), QString());
    EXPECT_EQ(rig.errorRows(), 1);
    EXPECT_EQ(lastError(rig), "Reply frame longer than 4096 bytes discarded.");
    EXPECT_EQ(rig.text("txtZEQSerialNumber"), TransferRig::kSerial);
    expectIdle(rig);
}

// The index, from 0, of the first reply frame of `device`'s read-all that begins with an item of
// `id`: for a table's rows, a frame of rows only, its count in a frame before.
int frameStartingWith(sim::SimDevice& device, int id) {
    const QByteArray item = "P" + QByteArray::number(id, 16).toUpper().rightJustified(2, '0') + "=";
    const auto replies = device.answer({device.bus(), "00", {{'P', 0, "?:0000"}}});
    for (int i = 0; i < replies.size(); ++i)
        if (replies[i].items.startsWith(item)) return i;
    return -1;
}

// A row frame that comes twice on its heels in every read is taken once: Read shows the rows the
// device holds, and a synch after it writes without asking.
TEST(TransferFaults, AReadWithARowFrameTwiceTakesItOnce) {
    // A device whose linearization table holds four rows, the last two in a frame of their own,
    // which comes twice.
    const auto fourRows = [](TransferRig& rig) {
        for (const char* row : {"0:100:1", "1:200:2", "2:300:3", "3:400:4"})
            rig.device->setValue(62, "01", row);
        rig.sim.faults().repeatFrameOfEveryRead = frameStartingWith(*rig.device, 62);
    };
    {
        TransferRig rig;
        fourRows(rig);
        ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"))
            << rig.main->statusText().toStdString();
        EXPECT_EQ(rig.main->comm().ReadAllWarning(), QString());
        EXPECT_EQ(rig.grid("grdLin").Rows(), 5) << "the four rows the device holds";
        expectIdle(rig);
    }
    TransferRig rig;
    rig.state().bLoggedIn = true;
    fourRows(rig);
    ASSERT_TRUE(rig.press(kWrite, "Profile synch complete"))
        << rig.main->statusText().toStdString();
    EXPECT_TRUE(rig.fixture.services.dialogs.prompts().isEmpty());
    EXPECT_EQ(rig.received("P0=Erase All"), 1);
    expectIdle(rig);
}

// The profile shown came from an incomplete read: Write, with Ctrl or without, asks before it
// goes, No the default; No writes nothing, Yes writes as a whole read is written. Another
// profile shown no longer asks.
TEST(TransferFaults, AWriteOfAProfileShownFromAnIncompleteReadAsksFirst) {
    const QString question =
        "The profile shown came from an incomplete read of the ZEQ: the ZEQ did not send "
        "parameter 1 of meter 00, parameter 2 of meter 00, parameter 3 of meter 00, parameter 4 "
        "of meter 00. Write it anyway?";
    const struct {
        const char* name;
        bool ctrl;
        int answer;
        QString end;
    } cases[] = {
        {"Write, No", false, MessageStyle::vbNo,
         "Profile synch stopped: the profile shown came from an incomplete read of the ZEQ; "
         "nothing was written to the ZEQ."},
        {"Ctrl+Write, No", true, MessageStyle::vbNo,
         "Profile write stopped: the profile shown came from an incomplete read of the ZEQ; "
         "nothing was written to the ZEQ."},
        {"Write, Yes", false, MessageStyle::vbYes, "Profile synch complete"},
    };
    for (const auto& c : cases) {
        TransferRig rig;
        rig.state().bLoggedIn = true;
        rig.sim.faults().dropFrameOfEveryRead = 0;  // the GUID, the model and the serial number
        rig.sim.faults().dropFirst[{'P', 1}] = 1000;  // nor the GUID read singly
        ASSERT_TRUE(rig.press(kRead, "The profile read is incomplete")) << c.name;
        rig.sim.faults().dropFrameOfEveryRead = -1;  // the synch's backup read comes whole
        rig.sim.faults().dropFirst.clear();
        const qsizetype reads = rig.received("P0=?");
        rig.fixture.services.dialogs.answer(c.answer);
        if (c.ctrl) rig.fixture.services.keyboard.setModifiers(Qt::ControlModifier);
        ASSERT_TRUE(rig.press(kWrite, c.end))
            << c.name << ": " << rig.main->statusText().toStdString();
        rig.fixture.services.keyboard.setModifiers(Qt::NoModifier);
        EXPECT_EQ(rig.main->statusText().left(c.end.size()), c.end) << c.name;
        EXPECT_EQ(rig.fixture.services.dialogs.prompts(), QStringList{question}) << c.name;
        EXPECT_EQ(rig.fixture.services.dialogs.questions().front().style,
                  MessageStyle::vbYesNo + MessageStyle::vbQuestion + MessageStyle::vbDefaultButton2)
            << c.name;
        const bool wrote = c.answer == MessageStyle::vbYes;
        EXPECT_EQ(rig.received("P0=?"), reads + (wrote ? 2 : 0))
            << c.name << ": the backup read and the write's read-back";
        EXPECT_EQ(rig.received("P0=Erase All"), wrote ? 1 : 0) << c.name;
        expectIdle(rig);
        if (wrote) continue;
        // A whole read shown in its place is written without a question.
        ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ")) << c.name;
        ASSERT_TRUE(rig.press(kWrite, "Profile synch complete"))
            << c.name << ": " << rig.main->statusText().toStdString();
        EXPECT_EQ(rig.fixture.services.dialogs.prompts(), QStringList{question}) << c.name;
    }
}

// The device answers the backup read, then neither the erase nor anything after it: the status
// line keeps what the write left on the device, not what to check of the bus id.
TEST(TransferFaults, AnUnansweredEraseLeavesTheWritesEndOnTheStatusLine) {
    TransferRig rig;
    rig.state().bLoggedIn = true;
    rig.sim.faults().silentAfterRequests = 1;  // the backup read's request
    ASSERT_TRUE(rig.press(kWrite, "Communication error: ", 60000))
        << rig.main->statusText().toStdString();
    const int left = rig.main->comm().NotWrittenParameters().size();
    ASSERT_GT(left, 100);
    const QString description =
        QString(
            "Profile Write All timed out: the ZEQ never answered. The ZEQ may have been erased: "
            "%1 parameters were not written.")
            .arg(left);
    expectEndAtTheFirstParameterTold(rig, description);
    expectIdle(rig);
}

// The device was changed since this program wrote it: the synch names what differs and asks
// before it erases it.
TEST(TransferFaults, ASynchWhoseBackupReadDiffersAsksBeforeTheErase) {
    for (const int answer : {MessageStyle::vbNo, MessageStyle::vbYes}) {
        TransferRig rig;
        rig.state().bLoggedIn = true;
        // What this program wrote, as the history keeps it.
        Profile written;
        written.LoadProfileFromXMLFile(
            QDir(test::MainWindowFixture::dataFolder()).filePath("default.tvp"));
        written.setBusID("05");
        written.setZEQSerialNumber(TransferRig::kSerial);
        written.setGUID(TransferRig::kDeviceGUID);
        ASSERT_TRUE(written.SaveProfileToDb(rig.database));
        ASSERT_EQ(written.GUID(), TransferRig::kDeviceGUID);
        rig.device->profile()->setLowFlowCutOff(3.5);
        const QString question =
            "The ZEQ holds other values than this program last wrote to it (GUID:" +
            TransferRig::kDeviceGUID + "): parameter 230 of meter 00 is \"3.5\", written \"" +
            ValueText::fromDouble(written.LowFlowCutOff()) + "\".\r\n\r\nWrite anyway?";
        rig.fixture.services.dialogs.answer(answer);
        const bool write = answer == MessageStyle::vbYes;
        ASSERT_TRUE(rig.press(kWrite, write ? "Profile synch complete" : "Profile synch stopped"))
            << rig.main->statusText().toStdString();
        EXPECT_EQ(rig.fixture.services.dialogs.prompts(), QStringList{question})
            << rig.fixture.services.dialogs.prompts().join("|").toStdString();
        EXPECT_EQ(rig.received("P0=Erase All"), write ? 1 : 0);
        if (!write) {
            EXPECT_EQ(rig.main->statusText(),
                      "Profile synch stopped: the ZEQ holds other values than this program last "
                      "wrote to it; nothing was written to the ZEQ. The edits are still in the "
                      "editor, not saved.");
            EXPECT_DOUBLE_EQ(rig.device->profile()->LowFlowCutOff(), 3.5);
            EXPECT_EQ(rig.history().iHistoryCount(), 0);
        }
        expectIdle(rig);
    }
}

// Late while the first table rows are written: the row sent twice has its table written again,
// the link waits longer for the device from then on, the synch is complete and a read-back is
// clean.
TEST(TransferFaults, AWriteToALateDeviceEndsCompleteWithTheDeviceHoldingTheProfile) {
    TransferRig rig;
    rig.state().bLoggedIn = true;
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
    ASSERT_GE(rig.grid("grdLin").Rows(), 2);  // a point: one row to write
    rig.grid("grdLin").setTextMatrix(1, 1, "100");
    rig.grid("grdLin").setTextMatrix(1, 2, "12.5");
    int slowRow = 0;
    QObject::connect(&rig.main->comm(), &TVcomm::ProfileProgress, [&](int16_t id, auto message) {
        if (!message.startsWith(">>")) return;  // the synch's backup read
        if (slowRow == 0 && WriteOrder::isRowId(id)) {
            slowRow = id;
            rig.sim.faults().replyDelayMs = 150;
        } else if (slowRow > 0 && id != slowRow && id != slowRow - 1) {
            slowRow = -1;
            rig.sim.faults().replyDelayMs = 0;
        }
    });
    ASSERT_TRUE(rig.press(kWrite, "Profile synch complete"))
        << rig.main->statusText().toStdString();
    EXPECT_EQ(rig.main->statusText(), "Profile synch complete (GUID:" + rig.profile().GUID() + ")");
    EXPECT_TRUE(rig.main->comm().DuplicatedRows().isEmpty());
    EXPECT_EQ(rig.received("P61="), 2) << "the table went again";
    EXPECT_EQ(rig.errorCount(), 0);
    expectIdle(rig);
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ")) << rig.main->statusText().toStdString();
    EXPECT_EQ(rig.errorCount(), 0);
}

}  // namespace
}  // namespace zeq

namespace zeq {
namespace {

using test::TransferRig;

// A read the link ends (the connection cut, a reply garbled) ends in the program at once with
// the link's reason: the window is free and nothing of the read re-arms its watchdog.
TEST(TransferFaults, AReadTheLinkEndsEndsAtOnceWithItsReason) {
    const struct {
        const char* name;
        std::function<void(sim::SimFaults&)> fault;
        QString status;
    } cases[] = {
        {"the connection cut", [](sim::SimFaults& f) { f.closeAfterBytes = 1000; },
         "Communication error: Connection closed by ZEQ"},
        {"every reply garbled",
         [](sim::SimFaults& f) { f.checksum = sim::SimCodec::ChecksumStyle::Wrong; },
         "Communication error: Failed reading all profile values from ZEQ."},
    };
    for (const auto& c : cases) {
        TransferRig rig;
        c.fault(rig.sim.faults());
        ASSERT_TRUE(rig.press(kRead, "Communication error: ", 10000))
            << c.name << ": " << rig.main->statusText().toStdString();
        QTest::qWait(100);  // anything of the read still due
        EXPECT_EQ(rig.main->statusText(), c.status)
            << c.name << ": " << rig.main->statusText().toStdString();
        expectIdle(rig);
        rig.timers().advance(TransferWatchdog::kInterval);
        EXPECT_EQ(rig.main->statusText(), c.status) << c.name;
        EXPECT_TRUE(rig.fixture.services.dialogs.prompts().isEmpty()) << c.name;
    }
}

// A garbled acknowledgement during a write is taken as none: the frame goes again and the write
// completes; a row frame sent twice has its table written again, since the device may have added
// the row twice.
TEST(TransferFaults, AGarbledAcknowledgementIsSentAgainAndTheWriteCompletes) {
    for (const int id : {6, 62}) {
        TransferRig rig;
        rig.state().bLoggedIn = true;
        ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
        rig.grid("grdLin").setTextMatrix(1, 1, "100");  // one row of table 61
        rig.grid("grdLin").setTextMatrix(1, 2, "12.5");
        bool garbled = false;
        QObject::connect(&rig.main->comm(), &TVcomm::ProfileProgress,
                         [&](int16_t at, auto message) {
                             if (message.startsWith(">>") && at == id && !garbled)
                                 rig.sim.faults().checksum = sim::SimCodec::ChecksumStyle::Wrong;
                         });
        QObject::connect(&rig.main->comm(), &TVcomm::commReceivedBad, [&] {
            garbled = true;
            rig.sim.faults().checksum = sim::SimCodec::ChecksumStyle::Correct;
        });
        const bool row = WriteOrder::isRowId(id);
        ASSERT_TRUE(rig.press(kWrite, "Profile synch complete"))
            << id << ": " << rig.main->statusText().toStdString();
        EXPECT_TRUE(garbled) << id;
        EXPECT_EQ(rig.received("P" + QByteArray::number(id) + "="), row ? 3 : 2) << id;
        EXPECT_TRUE(rig.main->comm().DuplicatedRows().isEmpty()) << id;
        EXPECT_TRUE(rig.fixture.services.dialogs.prompts().isEmpty()) << id;
        expectIdle(rig);
    }
}

// Stop Synch during a write asks first, No the default: No lets the write go on to its end; Yes
// stops it at once, and the status line, the Errors window and a message box say what it left.
TEST(TransferFaults, StopSynchDuringAWriteAsksFirst) {
    const QString question = "Stop the write? The ZEQ will be left partly written.";
    for (const int answer : {MessageStyle::vbNo, MessageStyle::vbYes}) {
        TransferRig rig;
        rig.state().bLoggedIn = true;
        ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
        rig.fixture.services.dialogs.answer(answer);
        QAction* stop = rig.main->findChild<QAction*>(QStringLiteral("mnuStopSynch"));
        onWriteStep(rig, 20, [stop] { QTimer::singleShot(0, stop, &QAction::trigger); });
        const bool stopped = answer == MessageStyle::vbYes;
        ASSERT_TRUE(rig.press(
            kWrite, stopped ? "Profile synch aborted by user." : "Profile synch complete"))
            << rig.main->statusText().toStdString();
        const QStringList prompts = rig.fixture.services.dialogs.prompts();
        ASSERT_FALSE(prompts.isEmpty());
        EXPECT_EQ(prompts.front(), question);
        EXPECT_EQ(
            rig.fixture.services.dialogs.questions().front().style,
            MessageStyle::vbYesNo + MessageStyle::vbQuestion + MessageStyle::vbDefaultButton2);
        expectIdle(rig);
        if (!stopped) {
            EXPECT_EQ(prompts.size(), 1);
            continue;
        }
        const QList<ParameterRef>& left = rig.main->comm().NotWrittenParameters();
        ASSERT_GT(left.size(), 10);
        // The step under way, when its frame reached the device unanswered, may have been taken.
        const QString mayHold = rig.lastReceivedIs(left.front())
                                    ? "; " + left.front().text() +
                                          " was sent but not acknowledged, so the ZEQ may hold it"
                                    : QString();
        const QString what = QString(
                                 "The ZEQ was erased and is partly written%1: %2 parameters "
                                 "were not written.")
                                 .arg(mayHold)
                                 .arg(left.size());
        EXPECT_EQ(rig.main->statusText(), "Profile synch aborted by user. " + what);
        EXPECT_EQ(lastError(rig), "Profile synch aborted by user. " + what +
                                      "\r\nNot written: " + ParameterRef::listText(left));
        EXPECT_EQ(prompts, QStringList({question, what + "\r\n\r\nWrite the profile again, or "
                                                         "press Undo to put the backup of the ZEQ "
                                                         "back."}));
        // Nothing more goes to the device.
        const qsizetype frames = rig.framesReceived();
        QTest::qWait(500);
        EXPECT_EQ(rig.framesReceived(), frames);
        EXPECT_TRUE(rig.button(4).isEnabled()) << "Undo puts the backup back";
    }
}

}  // namespace
}  // namespace zeq
