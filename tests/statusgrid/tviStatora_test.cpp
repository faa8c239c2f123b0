/*
 * Drives a status grid control through its setters and checks the outcome twice: in the records it
 * hands back and in the cell texts of the grid inside it. Items are addressed by index from 0,
 * while grid rows start at 1 under the header, so an item's row changes as others are hidden but
 * its index does not. Tests that fill the grid list their items first, since a new list discards
 * the earlier records. Those that click by position also show the window and wait until it is
 * exposed, because cell positions are needed.
 */
#include "statusgrid/tviStatora.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "common/VbError.h"
#include "widgets/FlexGrid.h"

using namespace zeq;

namespace {

// GoogleTest builds a new fixture object for each test, so no list, format or selection carries
// over from one test to the next.
class StatusGrid : public ::testing::Test {
protected:
    FlexGrid& grd() { return *status.findChild<FlexGrid*>(); }

    // Column `col` of every grid row under the header, joined by "|".
    QString column(int col) {
        // There is one bar fewer than there are rows: "||7" is three rows with only the last
        // filled. An empty result can mean no rows or a single empty one, so such checks need
        // another on the row count.
        QStringList texts;
        for (int r = 1; r < grd().Rows(); ++r) texts << grd().TextMatrix(r, col);
        return texts.join('|');
    }
    QString names() { return column(0); }

    // ASSERT_TRUE leaves only this helper when it fails; the calling test is marked failed but
    // runs on.
    void list(const QStringList& items) { ASSERT_TRUE(status.setItemList(items)); }

    tviStatora status;
};

}  // namespace

TEST_F(StatusGrid, HeaderAndListedItems) {
    EXPECT_EQ(grd().Cols(), 4);
    EXPECT_EQ(grd().FixedRows(), 1);
    EXPECT_EQ(grd().TextMatrix(0, 0), "Item           ");
    EXPECT_EQ(grd().TextMatrix(0, 3), "Counts");
    list({"A", "B", "C"});
    EXPECT_EQ(names(), "A|B|C");
    // Count is the highest index, not the number of items: three items give 2, one gives 0 and no
    // list gives -1. Rows does count the header, hence 4.
    EXPECT_EQ(status.Count(), 2);
    EXPECT_EQ(status.Rows(), 4);
    EXPECT_EQ(status.Cols(), 4);
    const udtGrdItem b = status.Item(1);
    EXPECT_EQ(b.Name, "B");
    EXPECT_EQ(b.Row, 2);
    EXPECT_EQ(b.Index, 1);
    EXPECT_EQ(status.ItembyRow(3).Name, "C");
}

TEST_F(StatusGrid, HidingAndShowingKeepsIndexOrder) {
    list({"A", "B", "C"});
    status.setRowIsHidden(1, true);
    EXPECT_EQ(names(), "A|C");
    // C moves up from row 3 to row 2 when B goes, yet is still addressed as item 2.
    EXPECT_EQ(status.Item(2).Row, 2);
    EXPECT_TRUE(status.rowIsHidden(1));

    status.setItemValue(2, "7");  // drawn into C's new row
    status.setRowIsHidden(1, false);
    EXPECT_EQ(names(), "A|B|C");
    // B goes in before C, the next shown item with a higher index, which pushes C and its drawn
    // value from row 2 to row 3.
    EXPECT_EQ(status.Item(1).Row, 2);
    EXPECT_EQ(status.Item(2).Row, 3);
    EXPECT_EQ(column(1), "||7");  // the re-shown row holds only its name

    status.setRowIsHidden(2, true);
    status.setRowIsHidden(0, true);
    EXPECT_EQ(names(), "B");
    status.setRowIsHidden(2, false);  // no shown item after it: appended
    EXPECT_EQ(names(), "B|C");
    EXPECT_EQ(status.Item(2).Row, 2);
    EXPECT_EQ(status.Rows(), 3);
}

TEST_F(StatusGrid, HidingAHiddenRowOrShowingAShownOneChangesNothing) {
    list({"A", "B", "C"});
    status.setRowIsHidden(1, true);
    status.setRowIsHidden(1, true);
    // Item 2 is already shown in row 2; inserting it again would give "A|C|C".
    status.setRowIsHidden(2, false);
    EXPECT_EQ(names(), "A|C");
    EXPECT_EQ(status.Item(0).Row, 1);
    EXPECT_EQ(status.Item(2).Row, 2);
}

TEST_F(StatusGrid, UnitsAndCountsOfHiddenItemsAreKeptButNotDrawn) {
    list({"A", "B"});
    status.setItemEU(0, "GPM");
    status.setItemCounts(0, "1234");
    EXPECT_EQ(column(2), "GPM|");
    EXPECT_EQ(column(3), "1234|");
    status.setRowIsHidden(1, true);
    // B has no row now, so the setters may change only its record.
    status.setItemEU(1, "Hz");
    status.setItemCounts(1, "55");
    EXPECT_EQ(status.Item(1).EU, "Hz");
    EXPECT_EQ(status.Item(1).Counts, "55");
    EXPECT_EQ(column(2), "GPM");
    EXPECT_EQ(grd().TextMatrix(0, 2), "EU       ");  // the header row is never written
    EXPECT_EQ(grd().TextMatrix(0, 3), "Counts");
}

TEST_F(StatusGrid, ValueFormats) {
    struct Case {
        int16_t format;
        QString value;
        QString shown;
    };
    // A format of 0 or more is a fixed number of decimals. With -1 the text stays as typed unless
    // it is a number that needs shortening or an exponent put in the "E+3" style, so "5." and
    // "abc" pass through. The empty value with format 2 follows "0.001" in the same cell, which
    // shows that an empty value clears it.
    const std::vector<Case> cases = {
        {2, "3.14159", "3.14"},
        {2, ".5", "0.50"},
        {2, "-0.25", "-0.25"},
        {2, "1234.5", "1234.50"},  // no thousands separator
        {0, "2.5", "3"},  // halves away from zero
        {0, "99.6", "100"},
        {3, "1e-3", "0.001"},
        {2, "", ""},
        {-1, "123.456", "123.456"},
        {-1, ".5", ".5"},  // no leading zero added
        {-1, "0.5", "0.5"},
        {-1, "0.0000123456789", "1.23457E-05"},
        {-1, "0.00012", "0.00012"},
        {-1, "1.5e3", "1.5E+3"},
        {-1, "2.5E-7", "2.5E-7"},
        {-1, "1234567.891", "1234568"},  // seven significant digits
        {-1, "-42", "-42"},
        {-1, "5.", "5."},
        {-1, "3e", "3e"},
        {-1, "abc", "abc"},
        {-1, "", ""},
    };
    list({"A"});
    for (const Case& c : cases) {
        // The format goes first, so the value is drawn with it. The change also redraws the
        // previous case's value, which the next call then replaces.
        status.setItemFormat(0, c.format);
        status.setItemValue(0, c.value);
        EXPECT_EQ(grd().TextMatrix(1, 1), c.shown) << c.format << " " << c.value.toStdString();
    }
}

TEST_F(StatusGrid, ValueThatIsNoNumberKeepsTheCell) {
    list({"A"});
    status.setItemFormat(0, 2);
    status.setItemValue(0, "1");
    // The record takes the new text although the cell goes on showing the last number drawn.
    status.setItemValue(0, "n/a");
    EXPECT_EQ(grd().TextMatrix(1, 1), "1.00");
    EXPECT_EQ(status.Item(0).Value, "n/a");
    status.setItemValue(0, "1e999");  // beyond a double: no number either
    EXPECT_EQ(grd().TextMatrix(1, 1), "1.00");
    status.setItemFormat(0, 1);  // a new format redraws the stored value
    status.setItemValue(0, "2");
    // No value is set after this, so "2.000" can come only from redrawing the stored "2" with
    // three decimals.
    status.setItemFormat(0, 3);
    EXPECT_EQ(grd().TextMatrix(1, 1), "2.000");
}

TEST_F(StatusGrid, SetItemKeepsRowIndexAndNameCell) {
    list({"A", "B"});
    udtGrdItem given;
    given.Name = "Renamed";
    // Row 9 and index 7 differ from the item's real 2 and 1, so copying them over would show in
    // the checks below.
    given.Row = 9;
    given.Index = 7;
    given.Format = 1;
    given.Value = "2.25";
    given.EU = "psi";
    given.Counts = "17";
    status.setItem(1, given);
    const udtGrdItem stored = status.Item(1);
    EXPECT_EQ(stored.Name, "Renamed");
    EXPECT_EQ(stored.Row, 2);
    EXPECT_EQ(stored.Index, 1);
    EXPECT_EQ(stored.Format, 1);
    // The new name reaches the record only; the name cell keeps the listed text.
    EXPECT_EQ(grd().TextMatrix(2, 0), "B");
    // 2.25 is exact in binary and so a true tie: rounding halves away from zero gives 2.3, where
    // rounding to even would give 2.2.
    EXPECT_EQ(grd().TextMatrix(2, 1), "2.3");
    EXPECT_EQ(grd().TextMatrix(2, 2), "psi");
    EXPECT_EQ(grd().TextMatrix(2, 3), "17");
}

TEST_F(StatusGrid, OutOfRangeIndexesGiveEmptyRecords) {
    list({"A", "B"});
    const udtGrdItem empty;
    EXPECT_EQ(status.Item(-1), empty);
    EXPECT_EQ(status.Item(2), empty);
    EXPECT_EQ(status.ItembyRow(0), empty);
    // Two items fill rows 1 and 2, so Rows() is 3 and is itself the first row past the end.
    EXPECT_EQ(status.ItembyRow(status.Rows()), empty);
    EXPECT_FALSE(status.rowIsHidden(5));
    status.setItemValue(2, "1");
    status.setItemEU(-1, "x");
    status.setRowIsHidden(2, true);
    EXPECT_EQ(names(), "A|B");
    EXPECT_EQ(column(2), "|");
}

TEST_F(StatusGrid, BeforeAnyListEveryMemberActsOnAnEmptyList) {
    EXPECT_EQ(status.Count(), -1);
    EXPECT_EQ(status.Rows(), 1);
    EXPECT_EQ(status.Item(0), udtGrdItem{});
    EXPECT_EQ(status.ItembyRow(1), udtGrdItem{});
    EXPECT_FALSE(status.rowIsHidden(0));
    // With no records to address, the setters and the calls on the whole list must return without
    // adding a row.
    status.setItemValue(0, "1");
    status.setItemFormat(0, 2);
    status.setRowIsHidden(0, false);
    status.ShowAll();
    status.HideAll();
    EXPECT_EQ(status.Rows(), 1);
}

TEST_F(StatusGrid, FormatsSurviveHideAllAndShowAllButNotANewList) {
    list({"A", "B", "C"});
    status.setItemFormat(1, 2);
    status.setItemEU(1, "GPM");
    status.HideAll();
    EXPECT_EQ(status.Rows(), 1);
    EXPECT_TRUE(status.rowIsHidden(0) && status.rowIsHidden(1) && status.rowIsHidden(2));
    status.ShowAll();
    EXPECT_EQ(names(), "A|B|C");
    EXPECT_EQ(column(2), "||");  // not redrawn
    // The cell reads "1.00" only if format 2 outlived the hiding; ShowAll brought back the names
    // alone.
    status.setItemValue(1, "1");
    EXPECT_EQ(grd().TextMatrix(2, 1), "1.00");
    EXPECT_EQ(status.Item(1).EU, "GPM");

    list({"X", "Y"});
    EXPECT_EQ(status.Item(1).Format, 0);
    EXPECT_EQ(status.Item(1).EU, "");
    EXPECT_EQ(names(), "X|Y");
}

TEST_F(StatusGrid, RightClickSelectsRowsAndReachesTheHost) {
    list({"A", "B", "C", "D", "E", "F", "G"});
    status.resize(400, 300);
    status.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&status));
    QSignalSpy clicks(&status, &tviStatora::RightClick);
    // Takes a row numbered as the control does, header included. The grid's own items leave the
    // header out, so row 4 is item(3, 0).
    const auto rowCentre = [&](int row) {
        return grd().visualItemRect(grd().item(row - 1, 0)).center();
    };

    QTest::mouseClick(grd().viewport(), Qt::RightButton, {}, rowCentre(4));
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks[0][0].value<int16_t>(), 4);
    EXPECT_EQ(clicks[0][1].value<int16_t>(), 4);
    EXPECT_EQ(status.Row(), 4);

    // Shift keeps the row of the earlier click as the start and moves only the end, giving 4 to 6.
    QTest::mouseClick(grd().viewport(), Qt::RightButton, Qt::ShiftModifier, rowCentre(6));
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks[1][0].value<int16_t>(), 4);
    EXPECT_EQ(clicks[1][1].value<int16_t>(), 6);
    EXPECT_EQ(clicks[1][2].value<int16_t>(), status.Col());
    EXPECT_EQ(clicks[1][3].value<int16_t>(), status.ColSel());

    // Ctrl with Shift is not Shift alone: a plain selection of the row.
    QTest::mouseClick(grd().viewport(), Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier,
                      rowCentre(2));
    EXPECT_EQ(status.Row(), 2);
    EXPECT_EQ(status.RowSel(), 2);

    QTest::mouseClick(grd().viewport(), Qt::LeftButton, {}, rowCentre(5));
    // The three signals are those of the right clicks above, the one with Ctrl and Shift included.
    EXPECT_EQ(clicks.count(), 3);  // other buttons raise nothing
}

TEST_F(StatusGrid, RightClickWithOnlyTheHeaderKeepsTheSelection) {
    status.resize(300, 200);
    status.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&status));
    QSignalSpy clicks(&status, &tviStatora::RightClick);
    // The list is empty, so no row lies under this point; the signal is still raised, with row 0
    // at both ends.
    QTest::mouseClick(grd().viewport(), Qt::RightButton, {}, QPoint(20, 20));
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks[0][0].value<int16_t>(), 0);
    EXPECT_EQ(clicks[0][1].value<int16_t>(), 0);
}

TEST_F(StatusGrid, GridFillsTheControl) {
    status.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&status));
    // Resizing after the control is shown checks that the grid follows later changes, not just the
    // first layout.
    status.resize(333, 222);
    EXPECT_EQ(grd().geometry(), QRect(0, 0, 333, 222));
}

TEST_F(StatusGrid, MoreItemsThanRowsCanNumberRaiseOverflowAndKeepTheList) {
    list({"A"});
    QStringList many;
    // Row numbers travel as int16_t, which ends at 32767; the last of 32768 items would need row
    // 32768.
    for (int i = 0; i < 32768; ++i) many << QString::number(i);
    try {
        status.setItemList(many);
        ADD_FAILURE() << "no error";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), VbError::Overflow);
    }
    // The error must leave the earlier list whole, both in the grid and in the records.
    EXPECT_EQ(names(), "A");
    EXPECT_EQ(status.Count(), 0);
}

// The format string sets the first widths; longer names, values and units widen their columns so
// they read whole, and a shorter text later does not narrow them again.
TEST_F(StatusGrid, ColumnsWidenToShowLongTextsWhole) {
    // Taken before any list is set, as the widths that short texts must leave alone.
    const int itemWidth = grd().columnWidth(0), valueWidth = grd().columnWidth(1);
    list({"Flow"});
    status.setItemValue(0, "1.5");
    EXPECT_EQ(grd().columnWidth(0), itemWidth);
    EXPECT_EQ(grd().columnWidth(1), valueWidth);

    list({"Flow", "Frequency Out 1", "Frequency Out 1 (scaled)"});
    status.setItemFormat(1, -1);
    status.setItemValue(1, "-1.234567e-12");
    status.setItemEU(2, "pulses per gallon");
    // Going through the base class matters: sizeHintForColumn is public in QAbstractItemView but
    // protected in QTableView.
    const QAbstractItemView& view = grd();
    for (int col : {0, 1, 2})
        EXPECT_GE(grd().columnWidth(col), view.sizeHintForColumn(col)) << "column " << col;
    EXPECT_GT(grd().columnWidth(0), itemWidth);
    const int widened = grd().columnWidth(1);
    status.setItemValue(1, "1");
    EXPECT_EQ(grd().columnWidth(1), widened);
    // Glyphs outside Latin-1 may come from a wider fallback font: they are measured too.
    status.setItemEU(0, QString(12, QChar(0x0BF5)));
    EXPECT_GE(grd().columnWidth(2), view.sizeHintForColumn(2));
}
