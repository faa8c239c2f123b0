#include <gtest/gtest.h>

#include <QMenu>
#include <QPushButton>

#include "app/connection/frmListZEQs.h"
#include "tests/app/shell/MainWindowFixture.h"

using namespace zeq;

TEST(FindZEQ, OpensTheOneScanWindowAndKeepsItWhenClosed) {
    test::MainWindowFixture fixture;
    const std::unique_ptr<frmMain> main = fixture.start();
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
    // A transfer starting stops a running scan.
    scan->cmdRefresh_Click();
    ASSERT_TRUE(scan->Active());
    main->AbortDeviceScan();
    EXPECT_FALSE(scan->Active());
}
