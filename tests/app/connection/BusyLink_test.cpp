/*
 * Runs the main window against a simulated device and checks that its windows share one link.
 * While a profile write or the status poll holds it, requests from the other windows must be
 * refused on the status line and send nothing; once it is free, the same buttons must work again.
 * The recorder of the simulated device shows what was really sent. The last test covers a read
 * that gets no answer.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileInfo>

#include "app/connection/StatusLog.h"
#include "app/connection/StatusLogControls.h"
#include "app/connection/frmCommWatch.h"
#include "app/connection/frmListZEQs.h"
#include "app/console/frmCommand.h"
#include "app/reports/frmCalData.h"
#include "app/settings/frmOptions.h"
#include "tests/app/connection/TransferRig.h"
#include "tests/app/support/Screenshot.h"

namespace zeq {
namespace {

using test::TransferRig;

constexpr int kWrite = 1, kRead = 2;
const QString kBusy = QStringLiteral("Busy: profile write in progress");

// The transfer rig with the windows that send ready: the console with a line the device
// answers, the scan window listing bus 05, and the status log block filled in.
struct BusyRig : TransferRig {
    BusyRig() {
        // The menu action comes first, because the window and its fields are looked up right after
        // it.
        main->findChild<QAction*>("mnuViewCommands")->trigger();
        console().findChild<QLineEdit*>("txtSend")->setText("PING");
        sim.setConsoleReply("PING", "PONG\r\n");
        main->findChild<QAction*>("mnuViewFindZEQ")->trigger();
        main->frmZEQs()->grdZEQ().AddItem("05");
        // Selects the row just added, so Get Profile has a bus to read from.
        main->frmZEQs()->grdZEQ().setRow(1);
        setText("txtLogPath", logPath);
        setText("txtLogSampleRate", "250");
    }
    frmCommand& console() const { return *main->frmCommandWindow(); }
    void click(QWidget& window, const char* button) {
        // findChild looks the button up by its object name and gives null if none matches, so the
        // names used here must follow the forms.
        QTest::mouseClick(window.findChild<QPushButton*>(button), Qt::LeftButton);
    }
    // Each request a technician can make of the device, with what it left on the status line.
    QStringList requestAll() {
        // The status line is read straight after each request, so every entry belongs to one
        // request and the list has five, in the order of the clicks.
        QStringList left;
        const auto tried = [&] { left << main->statusText(); };
        click(*main->frmZEQs(), "cmdGetProfile");
        tried();
        click(editor(), "cmdConnect");
        tried();
        click(editor(), "cmdLogStart");
        tried();
        click(console(), "cmdSendCommand");
        tried();
        // The clock is asked a second after a new Options window is made.
        delete main->openOptions();
        main->Options();
        // These timers are moved by hand; without this step the delayed clock request would not be
        // made at all.
        timers().advance(1000);
        tried();
        return left;
    }
    std::optional<LinkJob> holder() const { return state().linkOwner.holder(); }
    // The raw bytes, so that console lines such as PING can be found too and not just requests the
    // simulator can parse.
    QList<QByteArray> frames() {
        QList<QByteArray> all;
        for (const auto& received : sim.recorder().receivedFrames()) all << received.frame;
        return all;
    }
    bool logging() const { return editor().logControls().log().bLogging(); }

    // Set by its own initializer, which runs before the constructor's body, so the path is ready
    // when it is put into the box there.
    QString logPath = QDir(fixture.home).filePath("log/status.txt");
};

TEST(BusyLink, DuringAWriteEveryRequestIsRefusedAndWorksAgainAfterIt) {
    BusyRig rig;
    // The read gives the editor a profile to change; the edit below then leaves something to
    // write.
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
    rig.setText("txtLowFlowCutOff", "0.75");
    rig.loginAtPrompt();
    QStringList refusals;
    QStringList shownAfter;  // the status line at the next steps of the write
    // Stays at -1 until the requests have been made; after that it is the index of the first frame
    // to check.
    qsizetype framesBefore = -1;
    QObject::connect(&rig.main->comm(), &TVcomm::ProfileProgress, rig.main.get(),
                     [&](int16_t id, const QString&) {
                         // Looks at the three progress steps after the one that made the requests,
                         // to see whether the write covers the refusal with its own texts.
                         if (framesBefore >= 0 && shownAfter.size() < 3)
                             shownAfter << rig.main->statusText();
                         // Once, well into the write phase of the synch.
                         if (framesBefore >= 0 || rig.state().bSynchActive || id < 40) return;
                         // Set before the requests are made, so a progress signal that arrives
                         // during them does not start them a second time.
                         framesBefore = rig.framesReceived();
                         refusals = rig.requestAll();
                         // A firmware checksum answer that comes meanwhile asks nothing more.
                         emit rig.main->comm().StatusReport("05", "01", "1A2B", "", "", 2, "8000");
                         test::saveScreenshot(*rig.main, QStringLiteral("busy-link-refused"));
                     });
    ASSERT_TRUE(rig.press(kWrite, "Profile synch complete"))
        << rig.main->statusText().toStdString();
    // Has to stop the test on failure, since this number is the first index of the loop below.
    ASSERT_GE(framesBefore, 0) << "the write was reached";
    EXPECT_EQ(refusals, QStringList(5, kBusy));
    EXPECT_EQ(shownAfter, QStringList(3, kBusy)) << "the write's steps leave the refusal readable";
    // Nothing but the write went to the device meanwhile: its steps, and its read-back.
    const auto& frames = rig.sim.recorder().receivedFrames();
    for (qsizetype i = framesBefore; i < frames.size(); ++i) {
        ASSERT_TRUE(frames[i].request) << frames[i].frame.toStdString();
        const auto& item = frames[i].request->items.first();
        // The read-back asks for item 0 and must be the last frame. Elsewhere a value starting
        // with "?" is a question from another window: the clock's P229=? has the letter P but
        // would fail here by its value and its id.
        const bool readBack = i + 1 == frames.size() && item.id == 0;
        EXPECT_TRUE(item.letter == 'P' && (readBack || !item.value.startsWith('?')))
            << frames[i].frame.toStdString();
    }
    EXPECT_EQ(rig.device->profile()->ChecksumActual(), rig.profile().ChecksumActual());
    EXPECT_DOUBLE_EQ(rig.device->profile()->LowFlowCutOff(), 0.75);
    // A refused request must leave nothing half done: no connection shown, no log running and no
    // log file created.
    EXPECT_FALSE(rig.editor().Connected());
    EXPECT_FALSE(rig.logging());
    EXPECT_FALSE(QFileInfo::exists(rig.logPath));
    EXPECT_FALSE(rig.holder().has_value());

    // Afterwards each works again, one at a time.
    delete rig.main->openOptions();
    rig.main->Options();
    rig.timers().advance(1000);
    // Exactly one clock request in the whole test, so the one refused during the write was not
    // kept and sent later.
    EXPECT_TRUE(test::waitUntil([&] { return rig.received("P229=?") == 1; }));
    EXPECT_TRUE(test::waitUntil([&] { return !rig.holder(); })) << "the clock's reply frees it";
    rig.click(rig.console(), "cmdSendCommand");
    EXPECT_TRUE(test::waitUntil([&] { return rig.frames().contains("PING\r"); }));
    EXPECT_TRUE(test::waitUntil([&] { return !rig.holder(); })) << "the console's reply frees it";
    rig.click(rig.editor(), "cmdConnect");
    EXPECT_TRUE(rig.editor().Connected());
    // Get Profile stops the poll as Read does.
    rig.statuses.clear();
    // The poll started by cmdConnect still holds the link here. The statuses were cleared just
    // before, so the disconnect text found below comes from this click.
    rig.click(*rig.main->frmZEQs(), "cmdGetProfile");
    EXPECT_FALSE(rig.editor().Connected());
    EXPECT_TRUE(rig.statuses.contains("Disconnected from ZEQ (BusID:05)"));
    ASSERT_TRUE(rig.waitStatus("Uploaded profile from ZEQ"))
        << rig.main->statusText().toStdString();
    EXPECT_EQ(rig.text("txtLowFlowCutOff"), "0.75");
    // Get Profile ended the connection and nobody pressed Connect since, so the log has to connect
    // by itself.
    rig.click(rig.editor(), "cmdLogStart");
    EXPECT_TRUE(rig.logging());
    EXPECT_TRUE(rig.editor().Connected());
    EXPECT_TRUE(QFileInfo::exists(rig.logPath));
    rig.click(rig.editor(), "cmdLogStop");
    // Stopping the log gives up the link as well, although the log was what had opened it.
    EXPECT_FALSE(rig.holder().has_value());
    // Being refused is not an error: the refusals above add no row to the error log.
    EXPECT_EQ(rig.errorRows(), 0);
}

TEST(BusyLink, WhileThePollRunsTheOtherWindowsSendNothingAndAfterItTheySend) {
    BusyRig rig;
    rig.state().bLoggedIn = true;
    rig.main->findChild<QAction*>("mnuViewCommWatch")->trigger();
    FlexGrid& output = rig.grid("grdFreqOut_1");
    // The value that cmdFreqOut_1 sends for the selected row; it reaches the device as C24=100,
    // counted at the end.
    output.setTextMatrix(1, 2, "100");
    output.setRow(1);
    frmListZEQs& scan = *rig.main->frmZEQs();
    // Each window's request, with what it left on the status line.
    const auto requestAll = [&] {
        QStringList left;
        // The answer is set before the click, because the click asks for the text and goes on with
        // it at once.
        rig.fixture.services.dialogs.answerText("PING");
        rig.main->frmCWatch()->mnuSendCommand_Click();
        left << rig.main->statusText();
        rig.click(rig.editor(), "cmdFreqOut_1");
        left << rig.main->statusText();
        rig.click(scan, "cmdRefresh");
        left << rig.main->statusText();
        rig.main->findChild<QAction*>("mnuViewCalData")->trigger();
        left << rig.main->statusText();
        return left;
    };
    rig.click(rig.editor(), "cmdConnect");
    ASSERT_TRUE(rig.editor().Connected());
    const qsizetype before = rig.framesReceived();
    EXPECT_EQ(requestAll(), QStringList(4, "Busy: status poll in progress"));
    EXPECT_FALSE(scan.Active());
    // Gives a request that was sent late the time to arrive before the frames are counted.
    QTest::qWait(200);
    EXPECT_EQ(rig.framesReceived(), before);

    // The same button ends the poll, which frees the link.
    rig.click(rig.editor(), "cmdConnect");
    ASSERT_FALSE(rig.holder().has_value());
    rig.fixture.services.dialogs.answerText("PING");
    rig.main->frmCWatch()->mnuSendCommand_Click();
    // Each request must have given up the link before the next click, or that click would be
    // refused.
    EXPECT_TRUE(test::waitUntil([&] { return !rig.holder(); })) << "the reply frees it";
    rig.click(rig.editor(), "cmdFreqOut_1");
    EXPECT_TRUE(test::waitUntil([&] { return !rig.holder(); }));
    // The window was opened by the menu while the poll ran; its listing was refused then, so it is
    // asked for here.
    rig.click(*rig.main->frmCData(), "cmdRefresh");
    EXPECT_TRUE(test::waitUntil([&] { return !rig.holder(); })) << "the listing ends";
    rig.click(scan, "cmdRefresh");
    EXPECT_TRUE(scan.Active());
    // While a scan is running the same button aborts it, and that must free the link too.
    rig.click(scan, "cmdRefresh");
    EXPECT_FALSE(rig.holder().has_value()) << "aborted";
    EXPECT_TRUE(rig.frames().contains("PING\r"));
    // One frame for two clicks: the click refused during the poll was dropped and not sent later.
    // The same holds for the listing below.
    EXPECT_EQ(rig.received("C24=100"), 1);
    EXPECT_EQ(rig.received("D1=0"), 1);
    EXPECT_EQ(rig.errorRows(), 0);
}

TEST(BusyLink, AReadNoDeviceAnswersSaysWhatToCheck) {
    TransferRig rig;
    // A bus id the simulated device does not answer to; it is on 05 in these tests.
    rig.txtBusID().setText("07");
    const QString text =
        "No answer from bus 07: check the bus id, the access token and the connection";
    // The long limit leaves room for the link to ask again before it gives up.
    ASSERT_TRUE(rig.press(kRead, "No answer", 60000)) << rig.main->statusText().toStdString();
    EXPECT_EQ(rig.main->statusText(), text);
    FlexGrid& errors = rig.main->errorLog().frmErrorForm()->grdComm();
    // The text must also be the newest row of the error log, since the status line shows the next
    // message in its place.
    EXPECT_EQ(errors.TextMatrix(errors.Rows() - 1, 1), text);
    EXPECT_TRUE(rig.toolbarEnabled());
    // A read that fails must free the link like one that ends well, or each later request would be
    // refused.
    EXPECT_FALSE(rig.state().linkOwner.holder().has_value());
}

}  // namespace
}  // namespace zeq
