/*
 * Drives the editor's output calibration through its buttons, tables and boxes and checks the
 * frames that reach simulated devices over TCP. The fixture logs in, connects the link to the
 * simulator and records which frames were resends. A test acts on the editor and then calls
 * frames(), which waits for its own end mark and returns what has arrived since the fixture was
 * built, so a second call repeats the earlier frames. The cell, caption and status line are
 * checked beside them.
 */
#include "app/editor/OutputCalibration.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <vector>

#include "app/shell/MainStatusBar.h"
#include "link/TVcomm.h"
#include "tests/app/editor/EditorFixture.h"
#include "tests/app/editor/GridCells.h"
#include "tests/app/support/SimLink.h"
#include "tests/app/support/WaitUntil.h"
#include "tools/zeqsim/SimServer.h"

namespace zeq {
namespace {

using test::cells;
using test::setCells;

// The editor with its link talking to simulated devices 01 (edited) and 3 (test) over TCP,
// an operator logged in.
struct Outputs : test::EditorFixture {
    Outputs() {
        sim.addDevice("01");
        sim.addDevice("03");
        TVcomm& comm = main->comm();
        comm.setPortOpen(false);
        // Hooked up before the link connects, because isResend() matches this record to the
        // simulator's frames by position, and a frame missed at the start would shift the later
        // entries.
        QObject::connect(&comm, &TVcomm::WatchComm, &watching, [this, &comm](const QString& text) {
            if (!text.startsWith('{')) return;  // a byte received
            // A resend has raised the link's count of unanswered tries; a new frame clears it.
            const int16_t tries = comm.iNoResponse();
            // Counts of 0, 1, 2, 0 over four frames are recorded as new, resend, resend, new.
            resent.push_back(tries > triesAfterLast);
            // A new frame sets this back to 0, so that its own first resend, with a count of 1, is
            // again seen as a rise.
            triesAfterLast = resent.back() ? tries : 0;
        });
        EXPECT_TRUE(test::connectToSim(sim, comm));
        EXPECT_TRUE(test::waitUntil([this] { return sim.connected(); }));
        get<QLineEdit>("txtBusID").setText("01");
        main->state().bLoggedIn = true;
    }
    // Every frame the editor has sent so far, each up to its closing brace (the checksum is the
    // link's), without the link's own resends. A clock read sent behind them on the same
    // connection marks the end: once the device has it, it has every frame before it.
    QStringList frames() {
        // The marks of earlier calls stay in the recorder, so a second call has to wait for the
        // second mark; waiting for just any mark would end at once.
        const qsizetype marks = marksReceived() + 1;
        main->comm().RequestProfileRead("01", "00", ProfileParameterID::pid_RTC);
        EXPECT_TRUE(test::waitUntil([&] { return marksReceived() >= marks; }))
            << "the device never got the end mark";
        QStringList out;
        const auto& received = sim.recorder().receivedFrames();
        for (qsizetype k = 0; k < received.size(); ++k) {
            if (isMark(received[k]) || isResend(k)) continue;
            const QString frame = QString::fromLatin1(received[k].frame);
            out << frame.left(frame.indexOf('}') + 1);
        }
        return out;
    }
    static bool isMark(const sim::SimRecorder::Received& r) {
        // The order of the checks matters: the request may be absent and its item list empty, so
        // both are ruled out before items[0] is read.
        return r.request && !r.request->items.isEmpty() && r.request->items[0].letter == 'P' &&
               r.request->items[0].id == int(ProfileParameterID::pid_RTC);
    }
    qsizetype marksReceived() {
        const auto& received = sim.recorder().receivedFrames();
        return std::count_if(received.begin(), received.end(), isMark);
    }
    bool isResend(qsizetype k) const { return k < qsizetype(resent.size()) && resent[k]; }

    void press(const QString& button) {
        QPushButton& b = get<QPushButton>(button);
        reveal(b);
        QTest::mouseClick(&b, Qt::LeftButton);
    }
    QString caption(int n) { return get<QLabel>(QString("lblAnalOut_%1").arg(n)).text(); }
    QString status() const { return main->statusText(); }

    std::vector<bool> resent;  // per frame the link wrote: whether it was a resend
    int16_t triesAfterLast = 0;
    QObject watching;  // the record of the link's frames ends with it, before `resent` goes
    sim::SimServer sim;
};

TEST(OutputCalibration, SetOutputSendsTheSelectedRowsCounts) {
    // Outputs 1 to 4 differ in the letter A to D before the equals sign. Counts of -12 become 0 in
    // the cell, the frame and the caption. Empty or non-numeric counts send nothing and leave the
    // cell as it is; the empty caption in those cases means that the label must not change.
    struct Case {
        int n;
        const char* table;
        const char* cellAfter;
        QStringList frames;
        const char* caption;
    } cases[] = {
        {2, "IDX|Desired VDC|Counts/1|1|-12", "0", {"{0100C1B=0}"}, "DAC counts 0 = 1Vdc"},
        {1, "IDX|Desired MA|Counts/1|4|812", "812", {"{0100C1A=812}"}, "DAC counts 812 = 4ma"},
        {4,
         "IDX|Desired VDC|Counts/1|10|4095",
         "4095",
         {"{0100C1D=4095}"},
         "DAC counts 4095 = 10Vdc"},
        {3, "IDX|Desired VDC|Counts/1|1|", "", {}, ""},
        {3, "IDX|Desired VDC|Counts/1|1|abc", "abc", {}, ""},
    };
    for (const Case& c : cases) {
        // A fresh editor and simulator per case, since frames() would otherwise also return the
        // frames of earlier cases.
        Outputs f;
        const QString before = f.caption(c.n);
        FlexGrid& grid = f.grid(QString("grdAnalogCal_%1").arg(c.n));
        setCells(grid, c.table);
        grid.setRow(1);
        f.press(QString("cmdSendAnalCal_%1").arg(c.n));
        EXPECT_EQ(grid.TextMatrix(1, 2), c.cellAfter) << c.table;
        EXPECT_EQ(f.frames(), c.frames) << c.table;
        EXPECT_EQ(f.caption(c.n), *c.caption ? QString(c.caption) : before) << c.table;
        if (!c.frames.isEmpty()) {
            // The row is selected whole and the table has the focus.
            EXPECT_EQ(grid.Col(), 0);
            EXPECT_EQ(grid.ColSel(), 2);
            EXPECT_TRUE(grid.hasFocus());
        }
    }
}

TEST(OutputCalibration, WithoutALoginNothingIsSentAndTheStatusLineSaysSo) {
    Outputs f;
    f.main->state().bLoggedIn = false;
    FlexGrid& grid = f.grid("grdAnalogCal_2");
    // Negative counts show that the cell is corrected to 0 even though the missing login stops the
    // send.
    setCells(grid, "IDX|Desired VDC|Counts/1|1|-12");
    grid.setRow(1);
    const QString before = f.caption(2);
    f.press("cmdSendAnalCal_2");
    f.press("cmdFreqOuttst_1");
    EXPECT_EQ(f.frames(), QStringList());
    EXPECT_EQ(f.status(), OutputCalibration::LoginNeeded());
    EXPECT_EQ(grid.TextMatrix(1, 2), "0");  // the edit stays
    EXPECT_EQ(f.caption(2), before);
    EXPECT_TRUE(f.services.dialogs.questions().isEmpty());
}

TEST(OutputCalibration, TypingCountsSendsEveryKeystroke) {
    Outputs f;
    FlexGrid& grid = f.grid("grdAnalogCal_1");
    QLineEdit& box = f.box("txtgrdAnalogCal_1");
    setCells(grid, "IDX|Desired VDC|Counts/1|5|2048");
    f.click(grid, 1, 2);  // opening the box over the counts sends them
    ASSERT_TRUE(box.isVisible());
    // The first key replaces the 2048 in the box, so the four keys give 1, 12, 123 and 1234.
    QTest::keyClicks(&box, "1234");
    EXPECT_EQ(f.frames(), QStringList({"{0100C1A=2048}", "{0100C1A=1}", "{0100C1A=12}",
                                       "{0100C1A=123}", "{0100C1A=1234}"}));
    EXPECT_EQ(f.caption(1), "DAC counts 1234 = 5Vdc");
    // A negative number becomes 0, sent twice.
    box.setText("-5");
    EXPECT_EQ(box.text(), "0");
    EXPECT_EQ(f.frames().mid(5), QStringList({"{0100C1A=0}", "{0100C1A=0}"}));
    // The box over the level column sends nothing.
    f.click(grid, 1, 1);
    QTest::keyClicks(&box, "7");
    // Five frames from opening and typing plus two from the negative number; the key in the level
    // column adds none.
    EXPECT_EQ(f.frames().size(), 7);
}

TEST(OutputCalibration, NudgesRoundToEvenAndSendTwice) {
    // The bar rests at 1; 0 nudges down and 2 up, by 1, by 10 with Shift and by 100 with Control,
    // which wins when both are held. Rounding follows the step: 12.5 + 1 = 13.5 gives 14 and 11.5
    // + 1 = 12.5 gives 12. Results below 0 stop at 0, as 50 - 100 does.
    struct Case {
        const char* counts;
        int bar;
        Qt::KeyboardModifiers keys;
        const char* after;
    } cases[] = {
        {"12.5", 2, Qt::NoModifier, "14"},
        {"11.5", 2, Qt::NoModifier, "12"},
        {"0", 0, Qt::NoModifier, "0"},
        {"500", 0, Qt::ShiftModifier, "490"},
        {"500", 2, Qt::ShiftModifier | Qt::ControlModifier, "600"},
        {"50", 0, Qt::ControlModifier, "0"},
    };
    for (const Case& c : cases) {
        Outputs f;
        FlexGrid& grid = f.grid("grdAnalogCal_3");
        setCells(grid, QString("IDX|Desired VDC|Counts/1|2|") + c.counts);
        grid.setRow(1);
        // The modifiers must be in place before the bar moves, since setValue signals the change
        // at once.
        f.services.keyboard.setModifiers(c.keys);
        QScrollBar& bar = f.get<QScrollBar>("scrlAnal_3");
        bar.setValue(c.bar);
        EXPECT_EQ(bar.value(), 1) << c.counts;
        EXPECT_EQ(grid.TextMatrix(1, 2), c.after) << c.counts;
        const QString frame = QString("{0100C1C=") + c.after + "}";
        EXPECT_EQ(f.frames(), QStringList({frame, frame})) << c.counts;
    }
}

TEST(OutputCalibration, TestPanelDrivesTheTestDevice) {
    Outputs f;
    ASSERT_TRUE(f.get<QGroupBox>("frameCalTest").isHidden());
    f.get<QPushButton>("cmdAnalTest").click();
    EXPECT_FALSE(f.get<QGroupBox>("frameCalTest").isHidden());
    FlexGrid& test = f.grid("grdAnalogCalTest_2");
    setCells(test, "IDX|Desired VDC|Counts/1|1|300");
    test.setRow(1);
    const QString before = f.caption(2);
    f.press("cmdSendAnalCalTest_2");
    QLineEdit& freq = f.get<QLineEdit>("txtFOtst_1");
    freq.setText("-3");
    f.press("cmdFreqOuttst_1");
    EXPECT_EQ(freq.text(), "0");
    EXPECT_EQ(f.status(), "Setting Frequency Output 1 to 0");
    f.get<QLineEdit>("txtFOtst_2").setText("250.5");
    f.press("cmdFreqOuttst_2");
    // The frames go to device 03 instead of 01, with the same letter B for output 2 as in the main
    // table. A negative frequency becomes 0, while 250.5 keeps its fraction.
    EXPECT_EQ(f.frames(), QStringList({"{0300C1B=300}", "{0300C18=0}", "{0300C19=250.5}"}));
    EXPECT_EQ(f.caption(2), before);
    f.get<QPushButton>("cmdAnalTest").click();
    EXPECT_TRUE(f.get<QGroupBox>("frameCalTest").isHidden());
}

TEST(OutputCalibration, FrequencyOutputsSendTheSelectedRow) {
    Outputs f;
    FlexGrid& grid = f.grid("grdFreqOut_2");
    setCells(grid, "IDX|GPM|Hz/1|10|100/2|20|-200");
    // Row 2 goes first to show that the selected row is sent and not simply the first; its -200
    // turns into 0 in both the cell and the frame.
    grid.setRow(2);
    f.press("cmdFreqOut_2");
    EXPECT_EQ(grid.TextMatrix(2, 2), "0");
    EXPECT_EQ(f.status(), "Setting Frequency Output 2 to 0");
    grid.setRow(1);
    f.press("cmdFreqOut_2");
    EXPECT_EQ(f.frames(), QStringList({"{0100C19=0}", "{0100C19=100}"}));
}

TEST(OutputCalibration, ARowNumberClickSendsThatRow) {
    Outputs f;
    FlexGrid& grid = f.grid("grdAnalogCal_4");
    setCells(grid, "IDX|Desired MA|Counts/1|4|800/2|20|4000");
    // A click on column 0 does the work of selecting the row and pressing the send button.
    f.click(grid, 2, 0);
    EXPECT_EQ(f.frames(), QStringList({"{0100C1D=4000}"}));
    EXPECT_EQ(f.caption(4), "DAC counts 4000 = 20ma");
}

TEST(OutputCalibration, CopyCalToTestCopiesEveryCell) {
    Outputs f;
    const char* tables[] = {
        "IDX|Desired VDC|Counts/1|0|0/2|1|800/3|2|1600/4|3|2400/5|4|3200",
        "IDX|Desired MA|Counts/1|4|800",
        "IDX|Desired MA|Counts/1|20|4000",
        "IDX|Desired VDC|Counts/1|0|0/2|10|4095",
    };
    for (int n = 1; n <= 4; ++n) setCells(f.grid(QString("grdAnalogCal_%1").arg(n)), tables[n - 1]);
    // The target starts with seven rows and other headings, so the copy has to replace the
    // headings and drop six rows to match the single row of table 2.
    setCells(f.grid("grdAnalogCalTest_2"), "IDX|X|Y/1|9|9/2|9|9/3|9|9/4|9|9/5|9|9/6|9|9/7|9|9");
    f.press("cmdCopyAnalCaltoTest");
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(cells(f.grid(QString("grdAnalogCalTest_%1").arg(n))), tables[n - 1]) << n;
    EXPECT_TRUE(f.grid("grdAnalogCalTest_1").hasFocus());
}

}  // namespace
}  // namespace zeq
