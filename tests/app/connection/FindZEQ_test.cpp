/*
 * Drives the bus scan window through the real main window: opening it from the menu, scanning a
 * simulated bus, fetching the chosen device's profile, and cutting a scan short. The first test
 * runs on the fixture's manual timers, so its scan never gets past the start. The others build a
 * LiveBus, whose real timers let the scan run, and so wait with waitUntil before reading the grid
 * or caption. Scans and transfers share one link owner in the program state, which is why a
 * transfer ends a running scan. Captions read 09:05:07 in every test because the time still comes
 * from the fixture's clock.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include "app/connection/frmListZEQs.h"
#include "app/editor/frmSimpleView.h"
#include "app/services/QtTimerService.h"
#include "link/TVcomm.h"
#include "profile/Profile.h"
#include "tests/app/shell/MainWindowFixture.h"
#include "tests/app/support/Screenshot.h"
#include "tests/app/support/SimLink.h"
#include "tests/app/support/WaitUntil.h"
#include "tests/support/QStringPrinter.h"
#include "tools/zeqsim/SimServer.h"
#include "widgets/FlexGrid.h"

using namespace zeq;

TEST(FindZEQ, OpensTheOneScanWindowAndKeepsItWhenClosed) {
    test::MainWindowFixture fixture;
    const std::unique_ptr<frmMain> main = fixture.start();
    // The window is made on demand: null here shows that the menu item below is what creates it.
    EXPECT_EQ(main->frmZEQs(), nullptr);
    QAction* item = main->findChild<QAction*>("mnuViewFindZEQ");
    ASSERT_NE(item, nullptr);
    item->trigger();
    frmListZEQs* scan = main->frmZEQs();
    ASSERT_NE(scan, nullptr);
    EXPECT_TRUE(scan->isVisible());
    EXPECT_EQ(scan->windowTitle(), "Locate ZEQ");
    EXPECT_EQ(scan->focusWidget(), scan->findChild<QPushButton*>("cmdRefresh"));
    // Closing hides it; the next Find ZEQ shows the same window again.
    scan->close();
    EXPECT_FALSE(scan->isVisible());
    item->trigger();
    EXPECT_EQ(main->frmZEQs(), scan);
    EXPECT_TRUE(scan->isVisible());
    // A transfer starting stops a running scan, here before it asked any bus id.
    scan->cmdRefresh_Click();
    // Nothing advances the fixture's timers, so the scan is active but has asked no id yet; that
    // is why the caption says "before BusID: 1" and not "at".
    ASSERT_TRUE(scan->Active());
    main->AbortDeviceScan(LinkJob::ProfileRead);
    EXPECT_FALSE(scan->Active());
    EXPECT_EQ(scan->windowTitle(),
              "Locate ZEQ (Scan cut short 09:05:07 before BusID: 1 by a profile read)");
}

namespace {

// The real main window on the program's real timers, its link talking over TCP to a simulated
// bus with devices at 02, 1F and A0, each with its own revision and GUID.
struct LiveBus {
    LiveBus() {
        for (const QByteArray bus : {"02", "1F", "A0"}) {
            sim::SimDevice& device = sim.addDevice(bus);
            device.setValue(1, "01", "GUID-" + bus);
            // The order matters: the device's profile is taken while it holds the GUID but before
            // item 9 is set, so the revision is not part of what counts as written.
            device.holdWritten(device.profile());    // as the tool last wrote it
            device.setValue(9, "01", "Rev " + bus);  // the firmware's, never written
        }
        // The window gets `live` rather than the fixture's own services, which is what puts it on
        // real timers.
        main = StartUp::Main(live, SettingsStore::DefaultRoot,
                             test::MainWindowFixture::dataFolder(), {});
        test::connectToSim(sim, main->comm());
        main->show();
    }
    // The window goes first, while the simulator, timers and services it works with still exist.
    ~LiveBus() { main.reset(); }

    // The scan window must have been opened from the menu before this is called, as frmZEQs() is
    // null until then.
    QPushButton& button(const char* name) const {
        return *main->frmZEQs()->findChild<QPushButton*>(name);
    }
    // Bus id, revision and GUID of one device; row 0 is the heading, so devices start at row 1.
    QStringList row(int32_t r) const {
        const FlexGrid& grid = main->frmZEQs()->grdZEQ();
        return {grid.TextMatrix(r, 0), grid.TextMatrix(r, 1), grid.TextMatrix(r, 2)};
    }
    // The read-all requests the bus carried, by bus id.
    QList<QByteArray> readAllBuses() {
        QList<QByteArray> buses;
        for (const auto& frame : sim.recorder().receivedFrames()) {
            // A frame starts with '$' and then two digits of bus id, so "$1F..." gives "1F".
            if (frame.frame.contains("P00=?")) buses << frame.frame.mid(1, 2);
        }
        return buses;
    }

    test::MainWindowFixture fixture;
    QtTimerService timers;
    // Must stay below `fixture` and `timers`, since members are initialized in declaration order
    // and this one is built from both.
    Services live{fixture.services.dialogs,  fixture.services.fileDialog, timers,
                  fixture.services.keyboard, fixture.services.clock,      fixture.services.launcher,
                  fixture.services.secrets};
    sim::SimServer sim;
    std::unique_ptr<frmMain> main;
};

}  // namespace

TEST(FindZEQ, ScansTheBusFromTheMenuAndGetsTheChosenDevicesProfile) {
    LiveBus bus;
    bus.main->findChild<QAction*>("mnuViewFindZEQ")->trigger();
    frmListZEQs* scan = bus.main->frmZEQs();
    ASSERT_NE(scan, nullptr);
    QTest::mouseClick(&bus.button("cmdRefresh"), Qt::LeftButton);
    EXPECT_TRUE(scan->Active());
    ASSERT_TRUE(test::waitUntil([&] { return !scan->Active(); }, 30000));
    // The heading and three devices.
    ASSERT_EQ(scan->grdZEQ().Rows(), 4);
    EXPECT_EQ(bus.row(1), QStringList({"02", "Rev 02", "GUID-02"}));
    EXPECT_EQ(bus.row(2), QStringList({"1F", "Rev 1F", "GUID-1F"}));
    EXPECT_EQ(bus.row(3), QStringList({"A0", "Rev A0", "GUID-A0"}));
    EXPECT_EQ(scan->windowTitle(), "Locate ZEQ (Scan ended 09:05:07: BusIDs 1 to FE checked)");
    test::saveScreenshot(*scan, QStringLiteral("locate-zeq"));

    // Row 2 is the device at 1F; Get Profile works on the selected row and puts its bus id into
    // the editor.
    scan->grdZEQ().setRow(2);
    QTest::mouseClick(&bus.button("cmdGetProfile"), Qt::LeftButton);
    EXPECT_EQ(bus.main->frmS()->busID(), "1F");
    ASSERT_TRUE(test::waitUntil(
        [&] { return bus.main->statusText().startsWith("Uploaded profile from ZEQ"); }, 60000))
        << bus.main->statusText().toStdString();
    // Exactly one read-all went out, to the chosen device: the scan itself asks for single items
    // and never for a whole profile.
    EXPECT_EQ(bus.readAllBuses(), QList<QByteArray>{"1F"});
    EXPECT_EQ(bus.main->frmS()->oProfile()->BusID(), "1F") << "the device's profile in the editor";
}

TEST(FindZEQ, ADeviceThatStopsAnsweringIsMarkedAndTheScanGoesOn) {
    LiveBus bus;
    // The device at 02 answers its bus id, never its revision.
    bus.sim.faults().dropFirst[{'P', 9}] = 1;
    bus.main->findChild<QAction*>("mnuViewFindZEQ")->trigger();
    frmListZEQs* scan = bus.main->frmZEQs();
    QTest::mouseClick(&bus.button("cmdRefresh"), Qt::LeftButton);
    // The scan holds the link while it runs and must give it back at the end, which the last check
    // of this test confirms; otherwise no owner would be left to tell apart from a finished scan.
    EXPECT_EQ(bus.main->state().linkOwner.holder(), LinkJob::DeviceScan);
    ASSERT_TRUE(test::waitUntil([&] { return !scan->Active(); }, 30000));
    ASSERT_EQ(scan->grdZEQ().Rows(), 4);
    EXPECT_EQ(bus.row(1), QStringList({"02", "no answer", ""}));
    EXPECT_EQ(bus.row(2), QStringList({"1F", "Rev 1F", "GUID-1F"}));
    EXPECT_EQ(bus.row(3), QStringList({"A0", "Rev A0", "GUID-A0"}));
    EXPECT_EQ(scan->windowTitle(), "Locate ZEQ (Scan ended 09:05:07: BusIDs 1 to FE checked)");
    EXPECT_FALSE(bus.main->state().linkOwner.holder().has_value());
}

TEST(FindZEQ, AWriteDuringTheScanCutsItShortAndTheCaptionSaysAtWhichBusIdAndByWhat) {
    LiveBus bus;
    bus.main->findChild<QAction*>("mnuViewFindZEQ")->trigger();
    frmListZEQs* scan = bus.main->frmZEQs();
    QTest::mouseClick(&bus.button("cmdRefresh"), Qt::LeftButton);
    // Id 0x27 lies past the devices at 02 and 1F and well short of A0, so the scan is surely under
    // way and not near its end.
    ASSERT_TRUE(test::waitUntil([&] { return scan->LastID() >= 0x27; }, 30000));
    bus.main->frmS()->setBusID(QStringLiteral("02"));
    bus.main->state().bLoggedIn = true;
    bus.main->findChild<QCheckBox*>("chkLockWrite")->click();
    // Read right before the write starts, because the scan may have moved beyond 0x27 since the
    // wait ended. The caption shows it in upper-case hex: 42 becomes "2A".
    const int16_t at = scan->LastID();
    bus.main->tbConnectionsButton(1)->trigger();
    EXPECT_FALSE(scan->Active());
    EXPECT_EQ(scan->windowTitle(),
              QStringLiteral("Locate ZEQ (Scan cut short 09:05:07 at BusID: ") +
                  QString::number(at, 16).toUpper() + QStringLiteral(" by a profile write)"));
    // The write now owns the link; its final status text is there to check only once it has let
    // go.
    ASSERT_TRUE(
        test::waitUntil([&] { return !bus.main->state().linkOwner.holder().has_value(); }, 60000));
    EXPECT_TRUE(bus.main->statusText().startsWith("Profile synch complete"))
        << bus.main->statusText().toStdString();
}
