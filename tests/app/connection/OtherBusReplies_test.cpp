// Replies from another bus id or for another meter than the one asked, through the real windows:
// the poll, the device clock's read and set, a console request and the scan each ignore them,
// the Errors window names them, and the asked device's own replies fill each window as before.
#include <gtest/gtest.h>

#include <functional>

#include "app/connection/frmListZEQs.h"
#include "app/console/frmCommand.h"
#include "app/settings/frmOptions.h"
#include "link/LinkFrame.h"
#include "tests/app/connection/PolledMainWindow.h"

using namespace zeq;

namespace {

const QByteArray kClock = "1970-01-01T00:00:00:000";

// Who the reply frames come from: the device asked (bus 05) as it names its meters, or frames
// naming another bus or meter.
struct Answerer {
    const char* name;
    QByteArray bus;    // "05" for the device asked
    QByteArray meter;  // the meter every frame names; empty: the meter each reply concerns
    QString ignored;   // the start of the Errors row that names such a frame
    bool own() const { return bus == "05" && meter.isEmpty(); }
    // The address of a frame of such an answer to a request for `asked`.
    QByteArray address(const QByteArray& asked) const {
        return bus + (meter.isEmpty() ? asked : meter);
    }
};

const Answerer kAnswerers[] = {
    {"the device asked", "05", {}, {}},
    {"another bus", "02", {}, "a frame from bus 02 while bus 05 was asked; ignored"},
    {"another meter", "05", "07", "a frame from bus 05 for meter 07 while meter 0"},
};

struct OtherBusRig : test::PolledMainWindow {
    OtherBusRig() {
        state().bLoggedIn = true;
        device->setValue(9, "01", "Rev 05");
        device->setValue(1, "01", "GUID-05");
    }
    // Reply frames as `a` sends them, for the requests that follow.
    void answerAs(const Answerer& a) {
        sim.faults().answerAsBus = a.bus == "05" ? "" : a.bus;
        sim.faults().answerAsMeter = a.meter;
    }
    template <class W>
    W& in(QWidget& window, const char* name) const {
        W* w = window.findChild<W*>(QString::fromUtf8(name));
        if (!w) throw std::runtime_error(name);
        return *w;
    }
    QString clockShown() { return in<QLineEdit>(options(), "txtRTCcurrent").text(); }
    frmOptions& options() const { return *main->openOptions(); }
    frmCommand& console() const { return *main->frmCommandWindow(); }
    frmListZEQs& scan() const { return *main->frmZEQs(); }
    // The Errors window's rows since the start.
    QStringList errors() const {
        QStringList rows;
        frmError* window = main->errorLog().frmErrorForm();
        for (int32_t r = 1 + startErrors; window && r < window->grdComm().Rows(); ++r)
            rows << window->grdComm().TextMatrix(r, 1);
        return rows;
    }
    // The program's timers run `steps` times `ms` on, the link's answers handled in between.
    void run(int steps, int ms) {
        for (int i = 0; i < steps; ++i) {
            timers().advance(ms);
            QTest::qWait(100);
        }
    }
    // A new Options window, shown: its clock is asked a second after it is made.
    void openOptions() {
        delete main->openOptions();
        main->Options().show();
    }
};

struct Path {
    const char* name;
    // Makes the request of the window; the replies come as `a` sends them.
    std::function<void(OtherBusRig&, const Answerer& a)> ask;
    // What the window shows of the replies.
    std::function<QString(OtherBusRig&)> shown;
    QString filled;  // what it shows of the asked device's own replies
};

const Path kPaths[] = {
    {"status poll",
     [](OtherBusRig& r, const Answerer& a) {
         r.loadThreeItems();
         r.answerAs(a);
         r.connect();
         r.run(1, 250);
     },
     [](OtherBusRig& r) { return r.cell(0, 2) + u'|' + r.main->statusText(); },
     "Hz|Connected to ZEQ (BusID:05)"},
    {"clock read",
     [](OtherBusRig& r, const Answerer& a) {
         r.device->setValue(229, "00", "2026-05-06T07:08:09:010");
         r.txtBusID().setText("05");
         r.answerAs(a);
         r.openOptions();
         r.run(1, 1000);
     },
     [](OtherBusRig& r) { return r.clockShown(); }, "2026-05-06T07:08:09:010"},
    {"clock set answered with a clock",
     [](OtherBusRig& r, const Answerer& a) {
         r.txtBusID().setText("05");
         r.openOptions();
         r.answerAs(a);
         QTest::mouseClick(&r.in<QPushButton>(r.options(), "cmdRTC"), Qt::LeftButton);
         test::waitUntil([&] { return r.framesReceived() > 0; });
         const QByteArray body = a.address("00") + "PE5=" + kClock + '}';
         r.sim.sendRaw('$' + body + LinkFrame::checksum(body) + '\r');
     },
     [](OtherBusRig& r) { return r.clockShown(); }, QString::fromLatin1(kClock)},
    {"console request",
     [](OtherBusRig& r, const Answerer& a) {
         r.main->findChild<QAction*>("mnuViewCommands")->trigger();
         r.in<QLineEdit>(r.console(), "txtSend").setText("0500P09=?");
         // The device answers in console lines; another answers with a frame of its own.
         if (!a.own()) {
             const QByteArray body = a.address("00") + "P09=Rev 02}";
             r.sim.setConsoleReply("0500P09=?", '$' + body + LinkFrame::checksum(body) + '\r');
         }
         QTest::mouseClick(&r.in<QPushButton>(r.console(), "cmdSendCommand"), Qt::LeftButton);
     },
     [](OtherBusRig& r) {
         const FlexGrid& grid = r.in<FlexGrid>(r.console(), "grdCmd");
         return grid.Rows() > 1 ? grid.TextMatrix(1, 1) : QString();
     },
     "P09=Rev 05"},
    {"device scan",
     [](OtherBusRig& r, const Answerer& a) {
         r.answerAs(a);
         r.main->findChild<QAction*>("mnuViewFindZEQ")->trigger();
         QTest::mouseClick(&r.in<QPushButton>(r.scan(), "cmdRefresh"), Qt::LeftButton);
         r.run(12, 20);  // bus ids 1 to 5, then the revision and the GUID of 05
     },
     [](OtherBusRig& r) {
         const FlexGrid& grid = r.scan().grdZEQ();
         QStringList rows;
         for (int32_t row = 1; row < grid.Rows(); ++row)
             rows << grid.TextMatrix(row, 0) + u' ' + grid.TextMatrix(row, 1) + u' ' +
                         grid.TextMatrix(row, 2);
         return rows.join(u';');
     },
     "05 Rev 05 GUID-05"},
};

}  // namespace

TEST(OtherBusReplies, AreIgnoredAndNamedWhileTheAskedDeviceStillFillsEachWindow) {
    for (const Path& path : kPaths) {
        for (const Answerer& answerer : kAnswerers) {
            SCOPED_TRACE(std::string(path.name) + " answered from " + answerer.name);
            OtherBusRig rig;
            path.ask(rig, answerer);
            if (answerer.own()) {
                EXPECT_TRUE(test::waitUntil([&] { return path.shown(rig) == path.filled; }))
                    << path.shown(rig).toStdString();

                EXPECT_TRUE(rig.errors().isEmpty()) << rig.errors().join('\n').toStdString();
            } else {
                ASSERT_TRUE(test::waitUntil([&] { return !rig.errors().isEmpty(); }));
                QTest::qWait(100);
                EXPECT_TRUE(rig.errors().first().startsWith(answerer.ignored))
                    << rig.errors().first().toStdString();
                EXPECT_EQ(rig.errors().size(), 1) << "a run of them is one row";
                const QString shown = path.shown(rig);
                EXPECT_NE(shown, path.filled);
                EXPECT_FALSE(shown.contains("Rev 02") || shown.contains(kClock) ||
                             shown.contains("Hz") || shown.startsWith("02"))
                    << shown.toStdString();
                EXPECT_NE(rig.busColour(), QColor(0x00, 0xFF, 0x00));
            }
            EXPECT_TRUE(rig.fixture.services.dialogs.questions().isEmpty());
        }
    }
}
