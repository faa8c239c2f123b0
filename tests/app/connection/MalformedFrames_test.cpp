// A flood of frames too short to check while the editor polls: no box, one row of the Errors
// window counting them, and the poll goes on with the device's answers.
#include <gtest/gtest.h>

#include "tests/app/connection/PolledMainWindow.h"

using namespace zeq;

TEST(MalformedFrames, AFloodDuringAPollIsOneCountedRowAndThePollGoesOn) {
    test::PolledMainWindow w;
    w.loadThreeItems();
    w.connect();
    w.advance(250);
    ASSERT_EQ(w.main->statusText(), "Connected to ZEQ (BusID:05)");
    QByteArray flood;
    for (int i = 0; i < 500; ++i) flood += QByteArray("$01").left(1 + i % 3) + '\r';
    w.sim.sendRaw(flood);
    ASSERT_TRUE(test::waitUntil([&] {
        const frmError* errors = w.main->errorLog().frmErrorForm();
        return errors && w.errorRows() == 1 && errors->LastDescription().contains("(500 times");
    })) << w.errorRows();
    FlexGrid& errors = w.main->errorLog().frmErrorForm()->grdComm();
    EXPECT_TRUE(errors.TextMatrix(errors.Rows() - 1, 1)
                    .startsWith("a frame too short to check; dropped (500 times, the last at "));
    EXPECT_TRUE(w.fixture.services.dialogs.questions().isEmpty());
    // The poll goes on: the next cycles are the device's.
    w.device->reportItems = {"R01=13.5:Hz:101:100}", "R01=70.5:F:201:1}", "R02=14.9:PSIA:301:4}"};
    w.advance(250);
    w.advance(250);
    EXPECT_EQ(w.cell(0, 3), "101");
    EXPECT_EQ(w.main->statusText(), "Connected to ZEQ (BusID:05)");
    EXPECT_EQ(w.errorRows(), 1);
    // The window is usable: Disconnect stops the poll.
    QTest::mouseClick(&w.cmdConnect(), Qt::LeftButton);
    EXPECT_FALSE(w.editor().Connected());
}
