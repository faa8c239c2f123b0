#include "app/connection/frmListZEQs.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "AnswerTimeSetting.h"
#include "app/base/ProgramState.h"
#include "app/services/QtTimerService.h"
#include "link/TVcomm.h"
#include "tests/app/support/SimLink.h"
#include "tests/app/support/TestServices.h"
#include "tests/app/support/WaitUntil.h"
#include "tests/support/QStringPrinter.h"
#include "tools/zeqsim/SimServer.h"
#include "widgets/FlexGrid.h"
#include "widgets/Twips.h"

using namespace zeq;

namespace {

using P = ProfileParameterID;

using test::waitUntil;

// The scan window as the main window holds it, on real timers (or, `byHand`, on a manual clock
// the test moves), its link talking over TCP to a simulated bus with devices at the given ids,
// each with its own revision and GUID.
struct Scan {
    explicit Scan(const QList<QByteArray>& buses, bool stepsByHand = false) : byHand(stepsByHand) {
        for (const QByteArray& bus : buses) {
            sim::SimDevice& device = sim.addDevice(bus);
            device.setValue(9, "01", "Rev " + bus);
            device.setValue(1, "01", "GUID-" + bus);
        }
        test::connectToSim(sim, comm);
        steps().setCallback([this](int32_t id) {
            if (id != state.lLocateTimer) return;
            steps().stop(id);
            window.CheckNextID();
        });
        QObject::connect(&comm, &TVcomm::Profile, &window,
                         [this](const QString& bus, const QString& meter, const QString& value,
                                P ipid) { window.ProfileAnswer(bus, meter, value, ipid); });
        window.show();
    }
    ~Scan() { steps().setCallback({}); }

    TimerService& steps() { return byHand ? static_cast<TimerService&>(services.timers) : timers; }
    QPushButton& button(const char* name) const { return *window.findChild<QPushButton*>(name); }
    FlexGrid& grid() const { return window.grdZEQ(); }
    QStringList row(int32_t r) const {
        return {grid().TextMatrix(r, 0), grid().TextMatrix(r, 1), grid().TextMatrix(r, 2)};
    }
    bool rowsComplete(int32_t count) const {
        if (grid().Rows() != count + 1) return false;
        for (int32_t r = 1; r <= count; ++r) {
            if (grid().TextMatrix(r, 2).isEmpty()) return false;
        }
        return true;
    }
    // The bus ids the scan asked for their bus id, as framed on the wire.
    QList<QByteArray> busIdRequests() {
        QList<QByteArray> asked;
        for (const auto& frame : sim.recorder().receivedFrames()) {
            if (frame.frame.mid(5, 3) == "P05") asked << frame.frame.mid(1, 2);
        }
        return asked;
    }

    TestServices services;
    QtTimerService timers;
    bool byHand;
    Services live{services.dialogs, services.fileDialog, steps(),         services.keyboard,
                  services.clock,   services.launcher,   services.secrets};
    ProgramState state;
    sim::SimServer sim;
    TVcomm comm;
    QStringList status;
    QStringList readsAsked;
    frmListZEQs window{ScanHost{{state, live, [this](const QString& t) { status << t; }},
                                comm,
                                [this](const QString& bus) { readsAsked << bus; }}};
};

}  // namespace

TEST(frmListZEQs, FindsEveryDeviceOnTheBusWithRevisionAndGuid) {
    Scan scan({"02", "1F", "A0"});
    ASSERT_TRUE(scan.comm.PortOpen());
    EXPECT_EQ(scan.grid().TextMatrix(0, 1).trimmed(), "Firmware Revision");
    QTest::mouseClick(&scan.button("cmdRefresh"), Qt::LeftButton);
    EXPECT_TRUE(scan.window.Active());
    EXPECT_EQ(scan.button("cmdRefresh").text(), "Abort");
    ASSERT_TRUE(waitUntil([&] { return !scan.window.Active(); }, 20000));
    ASSERT_EQ(scan.grid().Rows(), 4);
    EXPECT_EQ(scan.row(1), QStringList({"02", "Rev 02", "GUID-02"}));
    EXPECT_EQ(scan.row(2), QStringList({"1F", "Rev 1F", "GUID-1F"}));
    EXPECT_EQ(scan.row(3), QStringList({"A0", "Rev A0", "GUID-A0"}));
    EXPECT_EQ(scan.window.windowTitle(),
              "Locate ZEQ (Scan ended 09:05:07: BusIDs 1 to FE checked)");
    EXPECT_EQ(scan.button("cmdRefresh").text(), "Refresh");
    EXPECT_EQ(scan.window.LastID(), 0);
    // Every id from 1 to 254 was asked once, as two digits on the wire.
    const QList<QByteArray> asked = scan.busIdRequests();
    ASSERT_EQ(asked.size(), 254);
    EXPECT_EQ(asked.first(), "01");
    EXPECT_EQ(asked[0x1E], "1F");
    EXPECT_EQ(asked.last(), "FE");
}

// An answer that comes once the next bus id is asked answers nothing asked: the link names it
// and the scan lists only the devices that answered in their step. The steps go by hand, so
// device 03 is asked before device 02 answers however busy the machine is.
TEST(frmListZEQs, AnAnswerAfterTheNextBusIdWasAskedIsNamedNotListed) {
    // The device's late answer holds up 03's behind it; neither request is sent again meanwhile.
    const test::AnswerTimeSetting answerTime(2000);
    Scan scan({"02", "03"}, true);
    QStringList ignored;
    QObject::connect(&scan.comm, &TVcomm::replyIgnored,
                     [&](const QString& bus, const QString& why) { ignored << bus + u':' + why; });
    scan.sim.faults().replyDelayOfBus["02"] = 300;
    scan.window.cmdRefresh_Click();
    for (int id = 1; id <= 3; ++id) scan.services.timers.advance(20);
    ASSERT_TRUE(waitUntil([&] { return scan.busIdRequests().size() == 3; }));
    EXPECT_EQ(scan.busIdRequests(), QList<QByteArray>({"01", "02", "03"}));
    // Device 03's bus id, revision and GUID, each asked on its answer; then 02's late answer.
    ASSERT_TRUE(waitUntil([&] { return scan.rowsComplete(1) && !ignored.isEmpty(); }, 5000));
    EXPECT_EQ(scan.row(1), QStringList({"03", "Rev 03", "GUID-03"}));
    EXPECT_EQ(ignored, QStringList({"02:a frame from bus 02 while bus 03 was asked; ignored"}));
    scan.window.cmdRefresh_Click();  // abort: the rows found stay
    EXPECT_FALSE(scan.window.Active());
    EXPECT_EQ(scan.grid().Rows(), 2);
    // The next Refresh starts over with an empty list.
    scan.window.cmdRefresh_Click();
    EXPECT_EQ(scan.grid().Rows(), 1);
    scan.window.Abort(QStringLiteral("Abort"));
}

TEST(frmListZEQs, AbortAndCloseStopTheScanWhereItIs) {
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "close" : "abort");
        Scan scan({"02"});
        scan.window.cmdRefresh_Click();
        ASSERT_TRUE(waitUntil([&] { return scan.window.LastID() >= 5; }, 5000));
        const int16_t last = scan.window.LastID();
        if (close) {
            scan.window.close();
        } else {
            QTest::mouseClick(&scan.button("cmdRefresh"), Qt::LeftButton);
        }
        EXPECT_FALSE(scan.window.Active());
        EXPECT_EQ(scan.window.LastID(), 0);
        EXPECT_FALSE(scan.timers.isRunning(scan.state.lLocateTimer));
        EXPECT_EQ(scan.button("cmdRefresh").text(), "Refresh");
        // The caption says that the scan did not run to its end, where it stopped and why.
        EXPECT_EQ(scan.window.windowTitle(),
                  QStringLiteral("Locate ZEQ (Scan cut short 09:05:07 at BusID: %1 by %2)")
                      .arg(QString::number(last, 16).toUpper(),
                           close ? QStringLiteral("closing the window") : QStringLiteral("Abort")));
        // No id after the last one asked goes out (the link may still repeat that one).
        QTest::qWait(150);
        int highest = 0;
        for (const QByteArray& id : scan.busIdRequests())
            highest = std::max(highest, id.toInt(nullptr, 16));
        EXPECT_EQ(highest, last);
        EXPECT_EQ(scan.row(1), QStringList({"02", "Rev 02", "GUID-02"}));
        // An answer after the abort changes nothing.
        scan.window.ProfileAnswer("07", "01", "07", P(5));
        EXPECT_EQ(scan.grid().Rows(), 2);
    }
}

TEST(frmListZEQs, GetProfileTakesTheChosenRowsBusId) {
    Scan scan({});
    scan.window.cmdGetProfile_Click();  // no device listed
    EXPECT_TRUE(scan.readsAsked.isEmpty());
    scan.grid().AddItem("1F\tRev\t{G}");
    scan.grid().AddItem("x7\tRev\t{G}");  // an answer that is no bus id
    struct Case {
        int32_t row;
        const char* read;  // empty: no read
    };
    for (const Case& c : {Case{2, ""}, Case{1, "1F"}, Case{0, "01"}}) {
        SCOPED_TRACE(c.row);
        scan.readsAsked.clear();
        scan.grid().setRow(c.row);
        QTest::mouseClick(&scan.button("cmdGetProfile"), Qt::LeftButton);
        EXPECT_EQ(scan.readsAsked, QString(c.read).isEmpty() ? QStringList() : QStringList{c.read});
    }
    EXPECT_EQ(scan.status, QStringList{"Not a bus id: \"x7\""});
}

TEST(frmListZEQs, LayoutFollowsTheWindowAndKeepsItsLeastSize) {
    Scan scan({});
    QWidget& w = scan.window;
    w.resize(100, 60);
    QTest::qWait(20);
    // 3000 x 2000 twips outside, frame and caption included.
    EXPECT_NEAR(Twips::fromPixelsX(w, w.width()) + 120, 3000, 15);
    EXPECT_NEAR(Twips::fromPixelsY(w, w.height()) + 480, 2000, 15);
    w.resize(700, 400);
    QTest::qWait(20);
    const int32_t width = Twips::fromPixelsX(w, 700) + 120;
    const int32_t height = Twips::fromPixelsY(w, 400) + 480;
    EXPECT_EQ(scan.grid().width(), Twips::toPixelsX(w, width - 160));
    EXPECT_EQ(scan.grid().height(), Twips::toPixelsY(w, height - 1000));
    EXPECT_EQ(scan.button("cmdRefresh").x(), Twips::toPixelsX(w, width - 1195));
    EXPECT_EQ(scan.button("cmdRefresh").y(), Twips::toPixelsY(w, height - 940));
    EXPECT_EQ(scan.button("cmdGetProfile").y(), scan.button("cmdRefresh").y());
    // Every control stays inside the window.
    EXPECT_LE(scan.button("cmdRefresh").geometry().right(), w.width());
    EXPECT_LE(scan.button("cmdRefresh").geometry().bottom(), w.height());
}
