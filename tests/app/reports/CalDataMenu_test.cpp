#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>

#include "app/reports/frmCalData.h"
#include "app/shell/frmMain.h"
#include "tests/app/reports/CalDataRig.h"
#include "tests/app/shell/MainWindowFixture.h"
#include "tests/app/support/Screenshot.h"
#include "tests/support/QStringPrinter.h"

using namespace zeq;
using test::waitUntil;

namespace {

// The real main window on the program's manual timers, its link talking over TCP to a
// simulated device on bus "01" that holds three calibration records.
struct CalDataMenu {
    CalDataMenu() {
        device.calRecords = test::threeRecords();
        main = fixture.start();
        test::connectToSim(sim, main->comm());
        main->frmS()->setBusID(QStringLiteral("01"));
        main->show();
        item = main->findChild<QAction*>(QStringLiteral("mnuViewCalData"));
    }

    QComboBox& list() const { return main->frmCData()->cmbIndex(); }
    FlexGrid& tags() const { return *main->frmCData()->findChild<FlexGrid*>("grdTags"); }
    bool busy() const { return main->frmCData()->cursor().shape() == Qt::WaitCursor; }
    bool listed() const { return list().count() == 3 && tags().Rows() > 1 && !busy(); }
    qsizetype requests() { return sim.recorder().receivedFrames().size(); }

    test::MainWindowFixture fixture;
    sim::SimServer sim;
    sim::SimDevice& device = sim.addDevice("01");
    std::unique_ptr<frmMain> main;
    QAction* item = nullptr;
};

}  // namespace

TEST(CalDataMenu, OpensTheOneWindowThatListsAndShowsTheDevicesRecords) {
    CalDataMenu f;
    ASSERT_NE(f.item, nullptr);
    EXPECT_EQ(f.item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_EQ(f.main->frmCData(), nullptr);
    f.item->trigger();
    frmCalData* window = f.main->frmCData();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(window->windowTitle(), "Kestrix Calibration Data");
    ASSERT_TRUE(waitUntil([&] { return f.listed(); }));
    EXPECT_EQ(f.list().itemText(0), "0 - CAL-A");
    EXPECT_EQ(f.tags().TextMatrix(1, 1), "CAL-A");
    EXPECT_EQ(f.main->statusText(), "Received Kestrix Cal Data (0 - CAL-A)");
    // The record is kept in the editor's profile.
    EXPECT_EQ(f.main->frmS()->oProfile()->CalData(0).FieldTags.Item.value(0).Data, "CAL-A");

    // Another record chosen is read and shown.
    f.list().setCurrentIndex(1);
    emit f.list().activated(1);
    ASSERT_TRUE(waitUntil([&] { return f.tags().TextMatrix(1, 1) == "CAL-B" && !f.busy(); }));
    test::saveScreenshot(*window, QStringLiteral("cal-data"));

    // Cal Data again while the window is open: the same window, its record list focused.
    const qsizetype before = f.requests();
    f.item->trigger();
    EXPECT_EQ(f.main->frmCData(), window);
    EXPECT_EQ(window->focusWidget(), &f.list());
    EXPECT_EQ(f.requests(), before);

    // Closed, an answer for it changes nothing but the status line.
    window->close();
    EXPECT_FALSE(window->isVisible());
    emit f.main->comm().CalDataEOF(0);
    EXPECT_EQ(f.main->statusText(), "Finished loading cal data");
    EXPECT_FALSE(window->isVisible());

    // Shown again, it is the same window, loaded anew: the records are listed again.
    f.item->trigger();
    EXPECT_EQ(f.main->frmCData(), window);
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(waitUntil([&] { return f.listed() && f.requests() > before; }));
    EXPECT_EQ(f.list().itemText(0), "0 - CAL-A");
}

TEST(CalDataMenu, TheWaitOnTheProgramsTimersReportsASilentDevice) {
    CalDataMenu f;
    f.sim.faults().dropFirst[{'D', 1}] = 1000;
    f.fixture.services.dialogs.clear();
    f.item->trigger();
    ASSERT_TRUE(waitUntil([&] { return f.requests() > 0; }));
    EXPECT_TRUE(f.busy());
    f.fixture.services.timers.advance(frmCalData::WaitMs - 1);
    EXPECT_TRUE(f.fixture.services.dialogs.prompts().isEmpty());
    f.fixture.services.timers.advance(1);
    EXPECT_EQ(f.fixture.services.dialogs.prompts(),
              QStringList{"No response received for cal data request."});
    EXPECT_FALSE(f.busy());
}
