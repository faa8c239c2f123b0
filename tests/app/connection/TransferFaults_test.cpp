#include <gtest/gtest.h>

#include "app/connection/WriteLog.h"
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

TEST(TransferFaults, AWriteTheDeviceStopsAnsweringSaysWhatWasNotWritten) {
    TransferRig rig;
    rig.state().bLoggedIn = true;
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
    onWriteStep(rig, 30, [&] { rig.sim.faults().silentAfterRequests = 0; });
    ASSERT_TRUE(rig.press(kWrite, "Communication error: ")) << rig.main->statusText().toStdString();
    const QList<ParameterRef>& left = rig.main->comm().NotWrittenParameters();
    ASSERT_GT(left.size(), 3);
    const QString description =
        QString(
            "The ZEQ stopped answering at parameter %1 (meter %2). It was erased and is "
            "partly written: %3 parameters were not written.")
            .arg(int32_t(left.front().ipid))
            .arg(left.front().meterID)
            .arg(left.size());
    EXPECT_EQ(rig.main->statusText(), "Communication error: " + description);
    EXPECT_EQ(lastError(rig), description + "\r\nNot written: " + ParameterRef::listText(left));
    expectIdle(rig);
}

TEST(TransferFaults, AReadMissingAReplyFrameIsShownWithTheChecksumWarning) {
    TransferRig rig;
    rig.sim.faults().dropReplyFrameAt = 0;  // the GUID, the model and the serial number
    ASSERT_TRUE(rig.press(kRead, "The profile read does not match the ZEQ's checksum"))
        << rig.main->statusText().toStdString();
    const QString warning = rig.main->comm().ReadAllWarning();
    EXPECT_TRUE(warning.startsWith("The profile read does not match the ZEQ's checksum (ZEQ " +
                                   rig.device->profile()->CheckSumOfAllValues() + ", read "));
    EXPECT_TRUE(warning.endsWith("Read again before you write."));
    EXPECT_EQ(rig.main->statusText(), warning);
    EXPECT_EQ(lastError(rig), "Error in frmSimpleView : ZEQReceiveDownload\r\n" + warning);
    // The read is shown all the same, without what was lost.
    EXPECT_EQ(rig.text("txtGUID"), "");
    EXPECT_EQ(rig.text("txtZEQSerialNumber"), "");
    expectIdle(rig);
}

// The device was changed since it was last written: the synch asks before it erases it.
TEST(TransferFaults, ASynchWhoseBackupReadDiffersAsksBeforeTheErase) {
    const QString question = "The backup read does not match the ZEQ's checksum. Write anyway?";
    for (const int answer : {MessageStyle::vbNo, MessageStyle::vbYes}) {
        TransferRig rig;
        rig.state().bLoggedIn = true;
        rig.device->profile()->setLowFlowCutOff(3.5);
        rig.fixture.services.dialogs.answer(answer);
        const bool write = answer == MessageStyle::vbYes;
        ASSERT_TRUE(rig.press(kWrite, write ? "Profile synch complete" : "Profile synch stopped"))
            << rig.main->statusText().toStdString();
        EXPECT_EQ(rig.fixture.services.dialogs.prompts(), QStringList{question});
        EXPECT_EQ(rig.received("P0=Erase All"), write ? 1 : 0);
        if (!write) {
            EXPECT_EQ(rig.main->statusText(),
                      "Profile synch stopped: the backup read does not match the ZEQ's "
                      "checksum; nothing was written to the ZEQ.");
            EXPECT_DOUBLE_EQ(rig.device->profile()->LowFlowCutOff(), 3.5);
            EXPECT_EQ(rig.history().iHistoryCount(), 0);
        }
        expectIdle(rig);
    }
}

// Late while the first table rows are written: the write is not reported complete, it names the
// rows the device took twice, and a read-back shows the device differs from what was written.
TEST(TransferFaults, AWriteToALateDeviceNamesTheRowsItMayHoldTwice) {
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
        } else if (slowRow > 0 && id != slowRow) {
            slowRow = -1;
            rig.sim.faults().replyDelayMs = 0;
        }
    });
    ASSERT_TRUE(rig.press(kWrite, "Profile synch incomplete"))
        << rig.main->statusText().toStdString();
    const QList<ParameterRef>& rows = rig.main->comm().DuplicatedRows();
    ASSERT_EQ(rows.size(), 1);
    const QString text = "Profile synch incomplete (GUID:" + rig.profile().GUID() +
                         "): the ZEQ may hold duplicated rows of " + rows.front().text() +
                         " (read it back and write it again)";
    EXPECT_EQ(rig.main->statusText(), text);
    EXPECT_EQ(lastError(rig), "Error in frmSimpleView : ZEQuploadComplete\r\n" + text);
    expectIdle(rig);
    ASSERT_TRUE(rig.press(kRead, "The profile read does not match the ZEQ's checksum"))
        << rig.main->statusText().toStdString();
}

}  // namespace
}  // namespace zeq
