/*
 * Drives the calibration data window against a simulated device and checks what ends up in the
 * grids, the profile's record cache, the clipboard, the status line and the request log. D01 lists
 * one identifier per index until the device has no more, D02 reads a record, D03 drops one and D04
 * empties its data points. The simulated link answers in real time and is awaited with waitUntil,
 * while the window's own wait runs on rig.services.timers, which a test moves by hand. Tests build
 * a fresh rig, so request counts start from zero; opening with three records costs five requests,
 * which is why later checks begin at mid(5).
 */
#include "app/reports/frmCalData.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>

#include "tests/app/reports/CalDataRig.h"
#include "tests/app/reports/ReportFixtures.h"
#include "tests/app/support/Screenshot.h"
#include "tests/support/GridText.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TestPaths.h"
#include "widgets/Twips.h"

using namespace zeq;
using test::CalDataRig;
using test::waitUntil;

namespace {

// Has to stay above kTagsA, kTagsB and kTagsC: globals in one file are initialised in the order
// they are defined, and tagReport reads this one while building them.
const QString kRule(80, u'=');

QString tagReport(const QStringList& lines) {
    // The date is taken when the function runs. The constants below call it before main, so they
    // hold the day and default locale of the program's start.
    return "Kestrix Calibration Report\r\n" +
           QLocale().toString(QDate::currentDate(), QLocale::LongFormat) + "\r\n\r\n" +
           lines.join("\r\n") + "\r\n\r\n" + kRule;
}

// What the device's three records read as, byte for byte.
const QString kTagsA = tagReport({"name\tCAL-A\tfile\tAB_12_3", "cust\tAcme Flow\tmodl\tZQ-100",
                                  "s/n\tSN5531\ttech\tJD", "cmt1\tFirst line\tcmt2\tSecond line",
                                  "date\t12/01/2026\t\t"});
// A tab follows each cell, the last one of a row included, so rows end in tab and line end and
// three columns give three tabs.
const QString kDataA =
    "Roshko\tStrouhal\tTemp\t\r\n1200.5\t0.2531\t20\t\r\n2400\t0.2544\t21.5\t\r\n";
// Tags stand two to a line. Four tags fill two lines and leave a last line holding a lone tab for
// the unused slot; the nine tags of kTagsA instead leave the second half of the date line empty.
const QString kTagsB = tagReport({"name\tCAL-B\tcust\tBeta", "modl\tZQ-200\ttech\tKL", "\t"});
const QString kDataB = "Hz\tK\t\r\n10\t1.5\t\r\n";
const QString kTagsC = tagReport({"name\tCAL-C\tcust\tGamma", "\t"});

// Cells are parted by a bar and rows by a slash, so the slashes inside 12/01/2026 belong to the
// cell and do not start new rows.
const QString kGridA =
    "Field|Value|Field|Value/name|CAL-A|file|AB_12_3/cust|Acme Flow|modl|ZQ-100/"
    "s/n|SN5531|tech|JD/cmt1|First line|cmt2|Second line/date|12/01/2026||";

// The clipboard is shared by the whole process, so a test reads it right after the click that
// fills it, before another copy replaces it.
QString clipboard() {
    return QGuiApplication::clipboard()->text();
}

}  // namespace

TEST(frmCalData, ListsTheRecordsAndShowsTheFirstOne) {
    CalDataRig rig;
    ASSERT_TRUE(rig.openAndList());
    EXPECT_EQ(rig.window.windowTitle(), "Kestrix Calibration Data");
    // Three records take four D01 requests, because the answer to index 3 is what tells the window
    // that the list has ended. Only then is record 0 read.
    EXPECT_EQ(rig.requests(), QStringList({"D01=0", "D01=1", "D01=2", "D01=3", "D02=0"}));
    // The shown entry takes the record's name; the others keep the device's identifier.
    EXPECT_EQ(rig.entries(),
              QStringList({"0 - CAL-A", "1 - CAL-B          ", "2 - CAL-C          "}));
    EXPECT_EQ(rig.list().currentText(), "0 - CAL-A");
    EXPECT_EQ(test::cells(rig.tags()), kGridA);
    EXPECT_EQ(rig.tags().FixedRows(), 1);
    EXPECT_EQ(test::cells(rig.data()), "Roshko|Strouhal|Temp/1200.5|0.2531|20/2400|0.2544|21.5");
    EXPECT_EQ(rig.data().FixedRows(), 1);
    EXPECT_FALSE(rig.window.tmrWaitRunning());
    EXPECT_EQ(rig.services.timers.runningCount(), 0u);
    EXPECT_TRUE(rig.status.contains("Received Kestrix Cal Data ID (2 - CAL-C          )"));
    EXPECT_EQ(rig.status.last(), "Received Kestrix Cal Data (0 - CAL-A)");
    EXPECT_EQ(rig.profile->CalData(0).FieldTags.Report, kTagsA);
    EXPECT_EQ(rig.profile->CalData(0).DataPoints.Report, kDataA);

    rig.click("cmdCopy");
    // One line end joins the two reports. The tag report ends with its rule and no line end, so
    // the data headers start on the line right below it.
    EXPECT_EQ(clipboard(), kTagsA + "\r\n" + kDataA);
    // No answer came too late: the wait has nothing left to report.
    rig.services.timers.advance(frmCalData::WaitMs);
    EXPECT_TRUE(rig.services.dialogs.questions().isEmpty());
}

TEST(frmCalData, EveryButtonReadsWholeInTheWindowsFaceAndStandsApart) {
    CalDataRig rig;
    QList<const QPushButton*> shown;
    // The window is never shown here, so isVisible() would be false for all buttons. isHidden() is
    // true just for those hidden on purpose.
    for (const QPushButton* button : rig.window.findChildren<QPushButton*>())
        if (!button->isHidden()) shown << button;
    for (const QPushButton* button : shown) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_EQ(button->font().pointSizeF(), rig.window.font().pointSizeF()) << "not shrunk";
        for (const QPushButton* other : shown) {
            if (other == button) continue;
            // Growing one rectangle by a pixel on each side demands a free pixel between buttons:
            // one covering x 0 to 9 grows to -1 to 10, which meets a neighbour starting at 10 but
            // not one starting at 11.
            EXPECT_FALSE(
                button->geometry().marginsAdded({1, 1, 1, 1}).intersects(other->geometry()))
                << "touches " << other->objectName().toStdString();
        }
    }
}

TEST(frmCalData, SelectingReadsOnceThenServesTheCacheAndRefreshAllSweeps) {
    CalDataRig rig;
    ASSERT_TRUE(rig.openAndList());
    rig.pick(1);
    // The name shows that the record has reached the grid, and the busy check that the window has
    // finished with it; the next pick needs both.
    ASSERT_TRUE(waitUntil([&] { return rig.tags().TextMatrix(1, 1) == "CAL-B" && !rig.busy(); }));
    // The spare tag slot alone on the last line is not shown; every received tag is.
    EXPECT_EQ(test::cells(rig.tags()),
              "Field|Value|Field|Value/name|CAL-B|cust|Beta/modl|ZQ-200|tech|KL");
    EXPECT_EQ(test::cells(rig.data()), "Hz|K/10|1.5");
    rig.pick(0);
    EXPECT_EQ(test::cells(rig.tags()), kGridA);
    // Five requests came from opening. Picking 1 adds a read, while going back to 0 adds none
    // because that record is cached.
    EXPECT_EQ(rig.requests().mid(5), QStringList({"D02=1"}));

    // Record 1 is cached by now, so this pick sends nothing and the sweep's requests start at
    // position 6.
    rig.pick(1);
    rig.click("cmdRefreshAll");
    EXPECT_TRUE(rig.busy());
    ASSERT_TRUE(waitUntil([&] { return rig.status.last() == "Finished loading cal data"; }));
    // Record 0 comes from the cache, every later one from the device, to the end mark.
    EXPECT_EQ(rig.requests().mid(6),
              QStringList({"D01=0", "D01=1", "D01=2", "D01=3", "D02=1", "D02=2", "D02=3"}));
    // Entry 1 has the record's name because it was shown. The sweep read record 2 without showing
    // it, so its entry still carries the padded identifier.
    EXPECT_EQ(rig.entries(), QStringList({"0 - CAL-A", "1 - CAL-B", "2 - CAL-C          "}));
    // The sweep lists from scratch, yet the selection made before it has to survive, along with
    // the record in the grids.
    EXPECT_EQ(rig.list().currentIndex(), 1);
    EXPECT_EQ(rig.tags().TextMatrix(1, 1), "CAL-B");
    EXPECT_FALSE(rig.busy());
    EXPECT_FALSE(rig.window.tmrWaitRunning());
    EXPECT_EQ(rig.profile->CalData(2).FieldTags.Report, kTagsC);

    rig.click("cmdCopyAll");
    const QString gap = "\r\n\r\n\r\n";
    // Records follow one another as tags, line end, data and gap, with the gap after the last one
    // too. Record 2 has no columns, so a bare line end stands where its table would be.
    EXPECT_EQ(clipboard(), kTagsA + "\r\n" + kDataA + gap + kTagsB + "\r\n" + kDataB + gap +
                               kTagsC + "\r\n\r\n" + gap);
}

// A device slower than the link's resend interval answers every request twice.
TEST(frmCalData, ASlowDeviceListsAndSweepsEachRecordOnce) {
    CalDataRig rig;
    // The delay has to be longer than the link's resend interval, or no request would be repeated
    // and no second answer would arrive.
    rig.sim.faults().replyDelayMs = 150;
    ASSERT_TRUE(rig.openAndList());
    EXPECT_EQ(rig.entries(),
              QStringList({"0 - CAL-A", "1 - CAL-B          ", "2 - CAL-C          "}));
    EXPECT_EQ(test::cells(rig.tags()), kGridA);
    rig.click("cmdRefreshAll");
    ASSERT_TRUE(waitUntil([&] { return rig.status.last() == "Finished loading cal data"; }));
    // Record 1 was never picked in this test, so unlike after the sweep in the test above its
    // entry keeps the padded identifier.
    EXPECT_EQ(rig.entries(),
              QStringList({"0 - CAL-A", "1 - CAL-B          ", "2 - CAL-C          "}));
    EXPECT_EQ(rig.profile->CalData(1).FieldTags.Report, kTagsB);
    EXPECT_EQ(rig.profile->CalData(2).FieldTags.Report, kTagsC);
    // A second answer must not push the listing or the sweep one index further. That leaves five
    // requests for opening and seven for the sweep, twelve in all with no index skipped.
    EXPECT_EQ(rig.requests(), QStringList({"D01=0", "D01=1", "D01=2", "D01=3", "D02=0", "D01=0",
                                           "D01=1", "D01=2", "D01=3", "D02=1", "D02=2", "D02=3"}));
}

TEST(frmCalData, ClearsNeedALoginAndReadTheRecordAgain) {
    CalDataRig rig;
    ASSERT_TRUE(rig.openAndList());
    rig.click("cmbClearData");
    rig.click("cmbClearRecord");
    // Gives a request sent by mistake time to reach the device before the count is compared;
    // without the pause the check could pass too early.
    QTest::qWait(50);
    EXPECT_EQ(rig.requests().size(), 5);
    EXPECT_EQ(rig.status.last(), "Please login to clear calibration records in the ZEQ.");
    EXPECT_FALSE(rig.busy());

    rig.state.bLoggedIn = true;
    rig.click("cmbClearData");
    EXPECT_TRUE(rig.busy());
    // One row is the header row alone, so this waits until the emptied record has been read back,
    // not merely until the clear is acknowledged.
    ASSERT_TRUE(waitUntil([&] { return rig.data().Rows() == 1 && !rig.busy(); }));
    // A clear is followed by a fresh read of the same index, so that the window shows what the
    // device holds and not what it is assumed to hold.
    EXPECT_EQ(rig.requests().mid(5), QStringList({"D04=0", "D02=0"}));
    EXPECT_TRUE(rig.status.contains("Received Kestrix Cal Data Points cleared (0)"));
    EXPECT_EQ(test::cells(rig.data()), "");
    EXPECT_EQ(test::cells(rig.tags()), kGridA);  // the tags stay in the device
    EXPECT_EQ(rig.profile->CalData(0).DataPoints.Rows, 0);

    // The device drops the whole record; what it holds at that index now is read.
    rig.pick(1);
    ASSERT_TRUE(waitUntil([&] { return rig.tags().TextMatrix(1, 1) == "CAL-B" && !rig.busy(); }));
    rig.click("cmbClearRecord");
    ASSERT_TRUE(waitUntil([&] { return rig.tags().TextMatrix(1, 1) == "CAL-C" && !rig.busy(); }));
    // Seven requests came before: five for opening and two for the first clear. The first D02=1
    // here is the pick; the second follows the clear and brings CAL-C, which moved from index 2 to
    // 1 when CAL-B was dropped.
    EXPECT_EQ(rig.requests().mid(7), QStringList({"D02=1", "D03=1", "D02=1"}));
    EXPECT_TRUE(rig.status.contains("Received Kestrix Cal ALL Data cleared (1)"));
    EXPECT_EQ(rig.entries()[1], "1 - CAL-C");
    EXPECT_EQ(rig.device.calRecords.size(), 2);
    EXPECT_FALSE(rig.window.tmrWaitRunning());
}

TEST(frmCalData, DeviceWithoutRecordsEndsTheListingAtOnce) {
    CalDataRig rig;
    rig.device.calRecords.clear();
    rig.window.show();
    ASSERT_TRUE(waitUntil([&] { return !rig.busy(); }));
    // The answer to the very first index already ends the list, so no D02 may follow.
    EXPECT_EQ(rig.requests(), QStringList({"D01=0"}));
    EXPECT_EQ(rig.list().count(), 0);
    EXPECT_FALSE(rig.window.tmrWaitRunning());
    rig.services.timers.advance(frmCalData::WaitMs);
    EXPECT_TRUE(rig.services.dialogs.questions().isEmpty());
    // With nothing listed the commands do nothing.
    rig.state.bLoggedIn = true;
    // The login set above keeps the clears from being turned away for want of one, which leaves
    // the empty list as what stops them.
    for (const char* button : {"cmdCopy", "cmdCopyAll", "cmdCreateReport", "cmbClearData",
                               "cmbClearRecord", "cmdExportToExcel", "cmdExportToExcelAll"})
        rig.click(button);
    QTest::qWait(50);
    EXPECT_EQ(rig.requests(), QStringList({"D01=0"}));
    EXPECT_TRUE(rig.services.fileDialog.requests().isEmpty());
    EXPECT_TRUE(rig.services.launcher.opened().isEmpty());
}

TEST(frmCalData, UnansweredRequestsAreReportedAfterTheWait) {
    // The letter and id together are the key under which the simulator drops requests: D1 silences
    // the listing, D2 the reading of records.
    struct Case {
        const char* name;
        char letter;
        int id;
    };
    // A silent device at the listing, and a record lost in the middle of a sweep.
    for (const Case& c : {Case{"listing", 'D', 1}, Case{"sweep", 'D', 2}}) {
        SCOPED_TRACE(c.name);
        CalDataRig rig;
        if (c.id == 2) {
            // Opening needs an answer to D02=0, so the fault goes in afterwards. Record 0 is then
            // cached and the sweep first meets the silence at record 1.
            ASSERT_TRUE(rig.openAndList());
            // The count is set far above the number of resends to expect, so that no repeat of the
            // request gets an answer.
            rig.sim.faults().dropFirst[{c.letter, c.id}] = 1000;
            rig.click("cmdRefreshAll");
            ASSERT_TRUE(waitUntil([&] { return rig.requests().contains("D02=1"); }));
        } else {
            rig.sim.faults().dropFirst[{c.letter, c.id}] = 1000;
            rig.window.show();
            ASSERT_TRUE(waitUntil([&] { return !rig.requests().isEmpty(); }));
        }
        // Real time passes here but the window's timers stand still, so it must stay busy however
        // often the link tries again.
        QTest::qWait(100);
        EXPECT_TRUE(rig.busy());
        // Stops one millisecond short of the limit, then takes the last step, which pins the
        // report to exactly WaitMs.
        rig.services.timers.advance(frmCalData::WaitMs - 1);
        EXPECT_TRUE(rig.services.dialogs.questions().isEmpty());
        rig.services.timers.advance(1);
        EXPECT_EQ(rig.services.dialogs.prompts(),
                  QStringList({"No response received for cal data request."}));
        EXPECT_FALSE(rig.busy());
        EXPECT_FALSE(rig.window.tmrWaitRunning());
    }
}

TEST(frmCalData, HoldsTheLinkFromEachRequestToTheEndOfItsWait) {
    CalDataRig rig;
    // Sends the link owner's messages to the same list as the window's, so that the refusal below
    // can be read as the last status.
    rig.state.linkOwner.setStatusLine([&](const QString& t) { rig.status << t; });
    const auto held = [&] { return rig.state.linkOwner.holder() == LinkJob::CalibrationRecords; };
    // While another job has the link the window asks nothing.
    ASSERT_TRUE(rig.state.linkOwner.take(LinkJob::StatusPoll));
    rig.window.show();
    QTest::qWait(50);
    EXPECT_TRUE(rig.requests().isEmpty());
    EXPECT_EQ(rig.status.last(), "Busy: status poll in progress");
    EXPECT_FALSE(rig.busy());
    rig.state.linkOwner.release(LinkJob::StatusPoll);

    rig.click("cmdRefresh");
    EXPECT_TRUE(held());
    // More than one tag row means that record 0 is in the grid. The list count alone could be met
    // between the listing and that first read.
    ASSERT_TRUE(
        waitUntil([&] { return rig.list().count() == 3 && !rig.busy() && rig.tags().Rows() > 1; }));
    EXPECT_FALSE(rig.state.linkOwner.holder().has_value()) << "listed and shown";
    // A clear the device never answers ends with the wait's report, as a read does.
    rig.state.bLoggedIn = true;
    rig.sim.faults().dropFirst[{'D', 4}] = 1000;
    rig.click("cmbClearData");
    EXPECT_TRUE(held());
    rig.services.timers.advance(frmCalData::WaitMs);
    EXPECT_EQ(rig.services.dialogs.prompts(),
              QStringList({"No response received for cal data request."}));
    EXPECT_FALSE(rig.busy());
    EXPECT_FALSE(rig.state.linkOwner.holder().has_value());
    // Closed while it waits.
    rig.sim.faults().dropFirst[{'D', 2}] = 1000;
    // The window is closed with its request still open and no timer advanced, so the link has to
    // be given back by the closing itself and not by the end of the wait.
    rig.click("cmdRefresh");
    EXPECT_TRUE(held());
    rig.window.close();
    EXPECT_FALSE(rig.state.linkOwner.holder().has_value());
}

TEST(frmCalData, ClosedWindowIsLeftAloneAndListsAgainWhenShown) {
    CalDataRig rig;
    ASSERT_TRUE(rig.openAndList());
    rig.window.close();
    EXPECT_FALSE(rig.window.isVisible());
    // Asks through the link directly, past the closed window. Index 1 exists; index 5 lies beyond
    // the last record and brings the end mark.
    rig.comm.RequestCalData("01", "01", 1);
    // DataPoints.Rows counts data rows without the headers, so CAL-B has 1 here, whereas the
    // grid's Rows() would give 2.
    ASSERT_TRUE(waitUntil([&] { return rig.profile->CalData(1).DataPoints.Rows == 1; }));
    rig.comm.RequestCalData("01", "01", 5);
    ASSERT_TRUE(waitUntil([&] { return rig.status.last() == "Finished loading cal data"; }));
    // The record is cached all the same; the window neither shows it nor comes back.
    EXPECT_EQ(rig.profile->CalData(1).DataPoints.Report, kDataB);
    EXPECT_EQ(rig.tags().TextMatrix(1, 1), "CAL-A");
    EXPECT_FALSE(rig.window.isVisible());
    EXPECT_EQ(rig.list().count(), 3);

    rig.window.show();
    ASSERT_TRUE(waitUntil([&] { return rig.list().count() == 3 && !rig.busy(); }));
    // Opening sent five requests and the two direct ones make seven. Showing the window again
    // lists anew but reads no record.
    EXPECT_EQ(rig.requests().mid(7), QStringList({"D01=0", "D01=1", "D01=2", "D01=3"}));
    // Record 0 is cached now: shown without asking.
    EXPECT_EQ(test::cells(rig.tags()), kGridA);
}

TEST(frmCalData, HiddenColumnIsLeftOutOfTheReport) {
    CalDataRig rig;
    ASSERT_TRUE(rig.openAndList());
    FlexGrid& data = rig.data();
    // CellLeft, CellTop and the cell sizes refer to the current cell, so row and column are set
    // first. They are in twips and become pixels of the viewport, and half the size aims at the
    // middle of the cell.
    data.setRow(1);
    data.setCol(1);
    const QPoint strouhal(Twips::toPixelsX(data, data.CellLeft() + data.CellWidth() / 2),
                          Twips::toPixelsY(data, data.CellTop() + data.CellHeight() / 2));
    QTest::mouseClick(data.viewport(), Qt::RightButton, {}, strouhal);
    auto* menu = rig.find<QMenu>("mnuRightClick");
    ASSERT_TRUE(menu && menu->isVisible());
    menu->findChild<QAction*>("mnuHideColumn")->trigger();
    // Triggering an action from code does not close the popup, so it is hidden here before the
    // next click.
    menu->hide();
    // A hidden column has width 0 and keeps its former width in ColData, from which showing all
    // columns restores it at the end.
    EXPECT_EQ(data.ColWidth(1), 0);
    EXPECT_GT(data.ColData(1), 0);

    const QString pdf = QDir(test::freshFolder()).filePath("R-100.pdf");
    // The answer is queued before the click, because the dialog is asked while the click is being
    // handled.
    rig.services.fileDialog.answer(pdf);
    rig.click("cmdCreateReport");
    ASSERT_EQ(rig.services.fileDialog.requests().size(), 1);
    EXPECT_EQ(rig.services.fileDialog.requests()[0].options.DialogTitle, "Save Cal Data Report As");
    // The suggested name matches the record's file tag AB_12_3 with the underscores taken out.
    EXPECT_EQ(rig.services.fileDialog.requests()[0].fileName, "AB123");
    EXPECT_TRUE(rig.services.dialogs.questions().isEmpty())
        << rig.services.dialogs.prompts().join('\n').toStdString();
    ASSERT_EQ(rig.services.launcher.opened().size(), 1);
    EXPECT_EQ(rig.services.launcher.opened()[0].toLocalFile(), pdf);
    // The report leaves its table on the clipboard, one cell to a line and row by row: two visible
    // columns in three rows make six lines.
    EXPECT_EQ(clipboard(), "Roshko\r\nTemp\r\n1200.5\r\n20\r\n2400\r\n21.5\r\n");
    const QString text = test::runTool("pdftotext", {"-layout", pdf, "-"});
    for (const char* value : {"Acme Flow", "ZQ-100", "SN5531", "12/01/2026", "JD", "First line",
                              "Second line", "Roshko", "Temp", "1200.5", "21.5"})
        EXPECT_TRUE(text.contains(value)) << value;
    EXPECT_EQ(text.count("R-100.pdf"), 2) << text.toStdString();
    EXPECT_FALSE(text.contains("Strouhal"));
    EXPECT_FALSE(text.contains("0.2531"));
    EXPECT_FALSE(text.contains("[["));

    menu->findChild<QAction*>("mnuShowAllColumns")->trigger();
    EXPECT_EQ(data.ColWidth(1), data.ColData(1));
}

TEST(frmCalData, ExportsWriteOneSheetPerRecord) {
    CalDataRig rig;
    ASSERT_TRUE(rig.openAndList());
    // Records 0 and 1 are read by now and record 2 is only listed, which gives the export both
    // kinds.
    rig.pick(1);
    ASSERT_TRUE(waitUntil([&] { return rig.tags().TextMatrix(1, 1) == "CAL-B" && !rig.busy(); }));
    rig.click("cmdExportToExcelAll");
    ASSERT_EQ(rig.services.launcher.opened().size(), 1);
    const QString book = rig.services.launcher.opened()[0].toLocalFile();
    EXPECT_TRUE(book.endsWith(".xlsx"));
    // An xlsx file is a zip archive, and unzip -p prints one member of it, so the parts can be
    // searched as text.
    const QString workbook = test::runTool("unzip", {"-p", book, "xl/workbook.xml"});
    EXPECT_TRUE(workbook.contains(R"(name="0 - CAL-A")"));
    EXPECT_TRUE(workbook.contains(R"(name="1 - CAL-B")"));
    EXPECT_TRUE(workbook.contains(R"(name="2 - CAL-C          ")"));
    const QString strings = test::runTool("unzip", {"-p", book, "xl/sharedStrings.xml"});
    for (const char* text : {"Kestrix Calibration Report", "Acme Flow", "Roshko", "CAL-B"})
        EXPECT_TRUE(strings.contains(text)) << text;
    // Record 2 was never read: its sheet is there, without its texts.
    EXPECT_FALSE(strings.contains("Gamma"));
    const QString first = test::runTool("unzip", {"-p", book, "xl/worksheets/sheet1.xml"});
    // Numbers have to be stored as numbers. A text cell would hold a whole-number index into the
    // shared strings here, never 1200.5.
    EXPECT_TRUE(first.contains("<v>1200.5</v>")) << first.toStdString();

    rig.click("cmdExportToExcel");
    ASSERT_EQ(rig.services.launcher.opened().size(), 2);
    const QString one = rig.services.launcher.opened()[1].toLocalFile();
    // The blank after the word keeps the enclosing sheets element out of the count.
    EXPECT_EQ(test::runTool("unzip", {"-p", one, "xl/workbook.xml"}).count("<sheet "), 1);

    // The exported workbooks go with the window that wrote them.
    rig.window.close();
    EXPECT_FALSE(QFile::exists(book));
    EXPECT_FALSE(QFile::exists(one));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(book).absolutePath()));
}

// A record the device did not send whole: a cell that is no number stays empty in the window,
// in the copy and in the export, a table that stops short shows the rows that came, and the
// window and the status line say which cells could not be read and how many points came.
TEST(frmCalData, ARecordNotSentWholeShowsOnlyWhatCameAndSaysWhatIsMissing) {
    // Still a valid number, about 1.23E+38. It is shown with 15 significant digits, so the tail is
    // rounded to 1.23456789012346.
    const QByteArray digits39 = "123456789012345678901234567890123456789";
    QList<QByteArray> headers200;
    for (int i = 0; i < 200; ++i) headers200 << "h" + QByteArray::number(i);
    const struct {
        const char* what;
        // Holds the id, the tags, the column count, the cells with the headers first and, where
        // given, the cell count the device announces. That count includes the headers: 10 cells in
        // 2 columns are 8 data points, and 6553400 in 200 columns are 32767 rows, or 6553200
        // points without the header row.
        sim::SimDevice::CalRecord record;
        QString grid;  // the data grid; empty: not compared
        QString data;  // the record's data report
        // Rows are numbered from 1 below the headers. In the first case 1e999 and NaN are both
        // cells of row 1 and the empty text is K of row 2, while -0 counts as a number and reads
        // 0.
        QString note;
    } cases[] = {
        {"cells that are no number",
         {"f1", {"name:f1"}, 2, {"Freq", "K", "1e999", "NaN", "-0", "", digits39, "1.5"}},
         "Freq|K/|/0|/1.23456789012346E+38|1.5",
         "Freq\tK\t\r\n\t\t\r\n0\t\t\r\n1.23456789012346E+38\t1.5\t\r\n",
         "Cells that could not be read: row 1 Freq, row 1 K, row 2 K"},
        {"points that stop short of the count",
         {"f2", {"name:f2"}, 2, {"h1", "h2", "1", "2", "3"}, 10},
         "h1|h2/1|2/3|",
         "h1\th2\t\r\n1\t2\t\r\n3\t\t\r\n",
         "Incomplete: 3 of 8 data points came"},
        {"200 columns of 32766 rows announced, the headers sent",
         {"f3", {"name:f3"}, 200, headers200, 6553400},
         "",
         "",
         "Incomplete: 0 of 6553200 data points came"},
        {"a whole record",
         {"f4", {"name:f4"}, 2, {"Hz", "K", "10", "1.5"}},
         "Hz|K/10|1.5",
         "Hz\tK\t\r\n10\t1.5\t\r\n",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CalDataRig rig;
        rig.device.calRecords = {c.record};
        rig.window.show();
        ASSERT_TRUE(waitUntil(
            [&] { return !rig.busy() && rig.list().count() == 1 && rig.tags().Rows() > 1; }));
        if (!c.grid.isEmpty()) {
            EXPECT_EQ(test::cells(rig.data()), c.grid);
        }
        // The width follows the announced columns even when no data row came.
        EXPECT_EQ(rig.data().Cols(), c.record.columns);
        const udtCalData record = rig.profile->CalData(0);
        if (!c.data.isEmpty()) {
            EXPECT_EQ(record.DataPoints.Report, c.data);
        }
        const QLabel& note = *rig.find<QLabel>("lblRecordNote");
        EXPECT_EQ(note.text(), c.note);
        // isVisible() is true only while the window itself is shown, so this check depends on the
        // show() above.
        EXPECT_EQ(note.isVisible(), !c.note.isEmpty());
        const QString entry =
            "Received Kestrix Cal Data (0 - " + record.FieldTags.Item[0].Data + ")";
        // The note follows the usual message after a colon, so a record that came whole leaves the
        // status line as it was.
        EXPECT_EQ(rig.status.last(), c.note.isEmpty() ? entry : entry + ": " + c.note);
        rig.click("cmdCopy");
        EXPECT_EQ(clipboard(), record.FieldTags.Report + "\r\n" + record.DataPoints.Report);
        test::saveScreenshot(rig.window,
                             QStringLiteral("cal-data-") + QString::fromLatin1(c.record.id));
        if (c.record.id != "f1") continue;
        // The export leaves the cells that could not be read empty: rows 8 to 10 hold the data,
        // and the one 0 is the device's -0.
        rig.click("cmdExportToExcel");
        ASSERT_EQ(rig.services.launcher.opened().size(), 1);
        const QString sheet = test::runTool(
            "unzip",
            {"-p", rig.services.launcher.opened()[0].toLocalFile(), "xl/worksheets/sheet1.xml"});
        // An empty cell is left out of the sheet altogether. Data row 1 is sheet row 8, so A8 and
        // B8 are 1e999 and NaN, and B9 is the empty K of row 2.
        for (const char* empty : {"r=\"A8\"", "r=\"B8\"", "r=\"B9\""})
            EXPECT_FALSE(sheet.contains(empty)) << empty << sheet.toStdString();
        EXPECT_TRUE(sheet.contains("<c r=\"A9\"><v>0</v>")) << sheet.toStdString();
        EXPECT_TRUE(sheet.contains("<c r=\"B10\"><v>1.5</v>")) << sheet.toStdString();
    }
}
