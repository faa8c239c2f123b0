/*
 * Checks the text made from the status grid: a title, a line with serial number and time, a
 * header, then one tab-separated line for each shown item. The clipboard copy has to be that same
 * text, with the time formatted by GeneralDate.
 */
#include "app/connection/StatusCopy.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "common/GeneralDate.h"
#include "statusgrid/tviStatora.h"

using namespace zeq;

TEST(StatusCopy, TitleHeaderAndOneLinePerShownItem) {
    tviStatora grid;
    grid.setItemList({"Frequency Out 1", "Frequency Out 2", "Temperature"});
    // Hides everything first, so just the rows shown below are copied. Item 2 is shown before item
    // 0, yet the lines follow the item order.
    grid.HideAll();
    grid.setRowIsHidden(2, false);
    grid.setItemValue(2, "21.5");
    grid.setItemEU(2, "C");
    grid.setItemCounts(2, "812");
    grid.setItemFormat(2, 2);  // the raw value is copied, not the shown 21.50
    grid.setRowIsHidden(0, false);
    grid.setItemValue(0, "1E-05");

    EXPECT_EQ(StatusCopy::Text(grid, "ZQ1234", "12/15/26 8:13:11 AM").toStdString(),
              "Status\r\n\tSN: ZQ1234\t12/15/26 8:13:11 AM\r\n"
              "Item\tValue\tCount\tEU\t\r\n"
              "Frequency Out 1\t1E-05\t\t\r\n"
              "Temperature\t21.5\t812\tC\r\n");

    // With no item shown, the title and header lines remain.
    grid.HideAll();
    EXPECT_EQ(StatusCopy::Text(grid, "", "x").toStdString(),
              "Status\r\n\tSN: \tx\r\nItem\tValue\tCount\tEU\t\r\n");
}

TEST(StatusCopy, CopyPutsTheTextOnTheClipboard) {
    tviStatora grid;
    grid.setItemList({"A"});
    const QDateTime now(QDate(2026, 12, 15), QTime(8, 13, 11));
    QGuiApplication::clipboard()->setText("old");
    StatusCopy::CopyStatusToClipboard(grid, "7", now);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              StatusCopy::Text(grid, "7", GeneralDate::Text(now)));
}
