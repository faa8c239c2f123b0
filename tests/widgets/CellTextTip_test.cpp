/*
 * Sends tool-tip events to cells and row headers of one table and compares the tip shown with the
 * text at that spot. The table mixes texts that fit with ones that are too long or have two lines.
 */
#include "widgets/CellTextTip.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTableWidget>

#include "tests/support/ToolTipAt.h"

using namespace zeq;

TEST(CellTextTip, ACellOrHeaderTooSmallForItsTextShowsItWhole) {
    const QString longText =
        QStringLiteral("P01=Erase All:0000 and a reply far longer than its column");
    const QString twoLines = QStringLiteral("Error in frmMain : Form_Load\r\nOverflow");
    QTableWidget table(3, 1);
    table.resize(400, 300);
    // Wrapping is off so that the long text cannot fit by breaking over several lines.
    table.setWordWrap(false);
    table.setColumnWidth(0, 120);
    table.setItem(0, 0, new QTableWidgetItem(QStringLiteral("short")));
    table.setItem(1, 0, new QTableWidgetItem(longText));
    table.setItem(2, 0, new QTableWidgetItem(twoLines));
    table.setVerticalHeaderItem(0, new QTableWidgetItem(longText));
    table.setVerticalHeaderItem(1, new QTableWidgetItem(QStringLiteral("1")));
    table.verticalHeader()->setFixedWidth(60);
    // This tip marks the cases where the text fits: it must still appear there and give way
    // elsewhere.
    table.setToolTip(QStringLiteral("the table's own"));
    new CellTextTip(table);
    table.show();

    QWidget& cells = *table.viewport();
    // The header has a viewport of its own, so its events and positions are separate from those of
    // the cells.
    QWidget& rows = *table.verticalHeader()->viewport();
    const auto rowCentre = [&](int row) {
        return QPoint(rows.width() / 2, table.verticalHeader()->sectionViewportPosition(row) + 2);
    };
    const struct {
        QWidget* surface;
        QPoint pos;
        QString tip;
    } cases[] = {
        {&cells, table.visualRect(table.model()->index(0, 0)).center(), "the table's own"},
        {&cells, table.visualRect(table.model()->index(1, 0)).center(), longText},
        {&cells, table.visualRect(table.model()->index(2, 0)).center(), twoLines},
        {&rows, rowCentre(0), longText},
        {&rows, rowCentre(1), "the table's own"},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(test::toolTipAt(*cases[i].surface, cases[i].pos), cases[i].tip) << "case " << i;
}
