/*
 * Drives an in-cell editor, a line edit laid over one FlexGrid cell, with simulated mouse and key
 * events. A Form puts grid, box and editor in a shown window; click() opens the box, key() and
 * type() send input to it, and TextMatrix() or cells() reads the result from the grid. The text
 * exists twice, in the box and in the cell, and a commit copies the first to the second. Several
 * tests call box->insert(), which sends no key event, to make the two differ and so tell a commit
 * from a mere close. Rows and columns count the header, so data starts at (1, 1).
 */
#include "app/editor/GridCellEditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "tests/app/editor/GridCells.h"

using namespace zeq;
using zeq::test::cells;
using zeq::test::setCells;

namespace {

// A table grid and its hidden edit box in one container, with another control to move the
// focus to, on screen.
struct Form {
    // Declared first because the widgets below take its address as their parent. It also deletes
    // them when the Form goes, so the raw pointers need no delete.
    QWidget window;
    FlexGrid* grid = new FlexGrid(&window);
    QLineEdit* box = new QLineEdit(&window);
    QLineEdit* other = new QLineEdit(&window);
    // Set in the constructor's initialiser list, once grid and box exist, since it takes both by
    // reference. It is therefore attached before the grid has its name, size or cells.
    GridCellEditor* editor;

    // The default text gives three filled rows of two data columns: "1|10|100" puts 10 in cell (1,
    // 1) and 100 in cell (1, 2).
    explicit Form(const QString& text = QStringLiteral("IDX|GPM|Hz/1|10|100/2|20|200/3|30|300"))
        : editor(new GridCellEditor(*grid, *box)) {
        grid->setName(QStringLiteral("grdLin"));
        grid->setGeometry(10, 10, 300, 160);
        box->setObjectName(QStringLiteral("txtgrdLin"));
        box->hide();
        other->setGeometry(10, 200, 100, 24);
        setCells(*grid, text);
        window.resize(340, 240);
        window.show();
        // Clicks and focus need a window that is really up. A constructor cannot use the ASSERT_
        // macros, as they return, so a timeout here is recorded and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // hasFocus() is true only inside the active window, so without this boxOpenAt() would fail
        // even with the box open.
        QApplication::setActiveWindow(&window);
    }

    // The model leaves out the header row and the number column, so grid cell (2, 2) is model
    // index (1, 1). The point is in viewport coordinates.
    QPoint cellCentre(int row, int col) const {
        return grid->visualRect(grid->model()->index(row - 1, col - 1)).center();
    }
    // The cell must be in view: for a row scrolled away, visualRect() gives a point outside the
    // viewport. Scroll first, as the test with nine rows does.
    void click(int row, int col, Qt::KeyboardModifiers mods = {}) {
        QTest::mouseMove(grid->viewport(), cellCentre(row, col));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, cellCentre(row, col));
    }
    // Row numbers live in the vertical header, not in the cells, so a click there selects whole
    // rows. The point is the middle of the section: if row 2 starts at y 20 and is 20 high, y is
    // 20 + 10 = 30.
    void clickRowNumber(int row, Qt::KeyboardModifiers mods = {}) {
        QHeaderView* numbers = grid->verticalHeader();
        const QPoint at(numbers->width() / 2, numbers->sectionViewportPosition(row - 1) +
                                                  numbers->sectionSize(row - 1) / 2);
        QTest::mouseMove(numbers->viewport(), at);
        QTest::mouseClick(numbers->viewport(), Qt::LeftButton, mods, at);
    }
    // The event goes straight to the box, whichever widget has the focus.
    void key(Qt::Key key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(box, key, mods); }
    void type(const char* text) { QTest::keyClicks(box, QString::fromLatin1(text)); }
    // Looks at the grid's current cell, not at where the box is drawn; the tests that care about
    // its position compare pos() themselves.
    bool boxOpenAt(int row, int col) const {
        return box->isVisible() && grid->Row() == row && grid->Col() == col && box->hasFocus();
    }
};

}  // namespace

// Both index cells start blank. After the click row 2 reads "2" while row 1 stays blank, so
// opening the box numbers just the row it opens on.
TEST(GridCellEditor, ClickOpensTheBoxOverTheCellWithItsTextSelected) {
    Form form(QStringLiteral("IDX|GPM|Hz/|10|100/|20|200"));
    form.click(2, 2);
    ASSERT_TRUE(form.boxOpenAt(2, 2));
    // The box covers the cell with its grid line.
    const QRect cell = form.grid->visualRect(form.grid->model()->index(1, 1));
    // The box is a child of the window, not of the grid, so the cell's corner has to be mapped
    // from the viewport to the window before the two can be compared.
    EXPECT_EQ(form.box->pos(), form.grid->viewport()->mapTo(&form.window, cell.topLeft()));
    EXPECT_EQ(form.box->size(), QSize(form.grid->columnWidth(1), form.grid->rowHeight(1)));
    EXPECT_EQ(form.box->text(), "200");
    EXPECT_EQ(form.box->selectedText(), "200");
    EXPECT_EQ(form.grid->TextMatrix(2, 0), "2");  // the row is numbered
    EXPECT_EQ(form.grid->TextMatrix(1, 0), "");

    // Typing replaces the whole text; the cell follows every number character.
    form.type("7");
    EXPECT_EQ(form.box->text(), "7");
    EXPECT_EQ(form.grid->TextMatrix(2, 2), "7");
}

TEST(GridCellEditor, OnlyNumberCharactersReachTheCell) {
    Form form;
    form.click(1, 1);
    // A "," is a number character: the editor's entry rule makes it the decimal point.
    form.type("-1.5e3 ,/a+x");
    // The blank, "/", "a" and "x" are dropped. The filter judges single characters, not the number
    // as a whole, so "-1.5e3,+" passes although it is no valid number.
    EXPECT_EQ(form.box->text(), "-1.5e3,+");
    EXPECT_EQ(form.grid->TextMatrix(1, 1), "-1.5e3,+");
    form.key(Qt::Key_V, Qt::ControlModifier);  // a control character: dropped
    EXPECT_EQ(form.box->text(), "-1.5e3,+");

    // A character above 127 shows in the box and reaches the cell with the next commit.
    QTest::sendKeyEvent(QTest::Click, form.box, Qt::Key_unknown, QStringLiteral("\u00e9"), {});
    EXPECT_TRUE(form.box->text().endsWith(QStringLiteral("\u00e9")));
    EXPECT_EQ(form.grid->TextMatrix(1, 1), "-1.5e3,+");
    form.key(Qt::Key_Return);
    // A commit copies the box text as it stands, without the character filter that typing goes
    // through.
    EXPECT_TRUE(form.grid->TextMatrix(1, 1).endsWith(QStringLiteral("\u00e9")));
}

// The box deletes at the caret, the cell at its end. With the caret between 2 and 3, Backspace
// turns the box from "123" into "13" but the cell from "123" into "12"; they agree again only
// after Return has copied the box.
TEST(GridCellEditor, BackspaceShortensTheCellFromItsEnd) {
    Form form;
    form.click(1, 1);
    form.type("123");
    form.key(Qt::Key_Left);  // the caret moves in the box, nothing else
    ASSERT_TRUE(form.boxOpenAt(1, 1));
    form.key(Qt::Key_Backspace);
    EXPECT_EQ(form.box->text(), "13");
    EXPECT_EQ(form.grid->TextMatrix(1, 1), "12");
    form.key(Qt::Key_Return);  // the commit makes them equal
    EXPECT_EQ(form.grid->TextMatrix(1, 1), "13");
}

TEST(GridCellEditor, EnterMovesOnAndAppendsANumberedRowBelowAFilledLastRow) {
    Form form;
    form.click(3, 1);
    form.key(Qt::Key_Return);
    ASSERT_TRUE(form.boxOpenAt(3, 2));
    form.type("5");
    form.key(Qt::Key_Return);
    EXPECT_TRUE(form.boxOpenAt(4, 1));
    EXPECT_EQ(cells(*form.grid), "IDX|GPM|Hz/1|10|100/2|20|200/3|30|5/4||");
    // Runs whatever the move left in the event queue, so that a late focus or scroll event that
    // closes the box would show up here.
    QApplication::processEvents();
    EXPECT_TRUE(form.box->isVisible());

    // On the blank last row neither Enter on its last column nor Down goes anywhere.
    form.key(Qt::Key_Return);
    ASSERT_TRUE(form.boxOpenAt(4, 2));
    form.key(Qt::Key_Return);
    EXPECT_TRUE(form.boxOpenAt(4, 2));
    form.key(Qt::Key_Down);
    EXPECT_TRUE(form.boxOpenAt(4, 2));
    form.key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(form.boxOpenAt(4, 2));
    // The header and four data rows: none of the keys above added a second blank row.
    EXPECT_EQ(form.grid->Rows(), 5);
}

// A scroll normally closes the box, as a later test shows. Here the editor itself causes the
// scroll by appending row 10, and the box has to stay open and end up over the new cell.
TEST(GridCellEditor, ARowAppendedOutOfViewScrollsWithoutClosingTheBox) {
    Form form(QStringLiteral("IDX|GPM|Hz/1|1|1/2|2|2/3|3|3/4|4|4/5|5|5/6|6|6/7|7|7/8|8|8/9|9|9"));
    // Nine rows do not fit in the grid's height, so row 9 has to be scrolled into view before it
    // can be clicked.
    form.grid->verticalScrollBar()->setValue(form.grid->verticalScrollBar()->maximum());
    form.click(9, 2);
    const int scrolled = form.grid->verticalScrollBar()->value();
    form.key(Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(form.boxOpenAt(10, 1));
    // Makes sure that the append did scroll; otherwise the checks on the box would prove nothing.
    EXPECT_GT(form.grid->verticalScrollBar()->value(), scrolled);
    const QRect cell = form.grid->visualRect(form.grid->model()->index(9, 0));
    EXPECT_EQ(form.box->pos(), form.grid->viewport()->mapTo(&form.window, cell.topLeft()));
}

TEST(GridCellEditor, MoveKeysCommitAndMoveTheBox) {
    struct Case {
        int row, col;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int toRow, toCol;
    };
    // Column 2 is the last one, so Shift+Right from (1, 2) wraps to (2, 1) and Shift+Left from (3,
    // 1) wraps back to (2, 2). Each case starts from a new Form, because typing and appended rows
    // change the grid.
    const Case cases[] = {
        {1, 1, Qt::Key_Left, Qt::ShiftModifier, 1, 1},  // first cell: stays
        {3, 1, Qt::Key_Left, Qt::ShiftModifier, 2, 2},  // to the row above's last column
        {2, 2, Qt::Key_Left, Qt::ShiftModifier, 2, 1},
        {1, 2, Qt::Key_Up, Qt::NoModifier, 1, 2},        // row 1: stays
        {3, 2, Qt::Key_Up, Qt::ControlModifier, 2, 2},   // any shift state
        {1, 2, Qt::Key_Right, Qt::ShiftModifier, 2, 1},  // last column: the next row
        {1, 1, Qt::Key_Down, Qt::NoModifier, 2, 1},
        {3, 1, Qt::Key_Down, Qt::NoModifier, 4, 1},  // below the filled last row: appended
        {2, 1, Qt::Key_Left, Qt::NoModifier, 2, 1},  // plain Left and Right move the caret
        {2, 1, Qt::Key_Right, Qt::NoModifier, 2, 1},
    };
    for (const Case& c : cases) {
        Form form;
        form.click(c.row, c.col);
        form.type("9");
        form.key(c.key, c.mods);
        EXPECT_TRUE(form.boxOpenAt(c.toRow, c.toCol)) << c.row << c.col << " key " << c.key;
        EXPECT_EQ(form.grid->TextMatrix(c.row, c.col), "9");
        if (c.toRow == 4) {
            EXPECT_EQ(form.grid->TextMatrix(4, 0), "4");
        }
        // The box holds the new cell's text, all selected, so typing replaces it.
        const bool caretKey =
            c.mods == Qt::NoModifier && (c.key == Qt::Key_Left || c.key == Qt::Key_Right);
        // A plain Left or Right stays in the same box with the typed "9" and only moves the caret,
        // so nothing is selected then.
        if (!caretKey) {
            EXPECT_EQ(form.box->selectedText(), form.grid->Text());
        }
    }
}

TEST(GridCellEditor, LeavingTheBoxCommitsUnlessTheFocusGoesToTheGrid) {
    Form form;
    form.click(1, 1);
    form.box->insert(QStringLiteral("42"));  // pasted: not in the cell yet
    EXPECT_EQ(form.grid->TextMatrix(1, 1), "10");
    form.grid->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(form.box->isVisible());
    EXPECT_EQ(form.grid->TextMatrix(1, 1), "10");

    // The focus goes back to the box first, so that the next step is a move from the box to
    // another control and not from the grid to it.
    form.box->setFocus();
    form.other->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(form.box->isVisible());
    EXPECT_EQ(form.grid->TextMatrix(1, 1), "42");
}

// Members of a grid array share the name before the "_". Moving to a sibling counts like moving to
// the grid itself: the box stays open and the inserted "42" is not committed.
TEST(GridCellEditor, FocusOnAnotherMemberOfTheGridArrayKeepsTheBoxOpen) {
    Form form;
    form.grid->setName(QStringLiteral("grdAnalogCal_1"));
    auto* second = new FlexGrid(&form.window);
    second->setName(QStringLiteral("grdAnalogCal_2"));
    second->setGeometry(200, 190, 100, 40);
    // A child added after its window was shown stays hidden until it is shown itself, and a hidden
    // widget cannot take the focus.
    second->show();
    form.click(1, 1);
    form.box->insert(QStringLiteral("42"));
    second->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(form.box->isVisible());
    EXPECT_EQ(form.grid->TextMatrix(1, 1), "10");
}

// The same move to another control commits "42" in the test above for leaving the box; with the
// callback answering true the text is dropped and the cell keeps "10".
TEST(GridCellEditor, DuringATransferLeavingTheBoxOnlyHidesIt) {
    Form form;
    form.editor->setHideOnlyOnLostFocus([] { return true; });
    form.click(1, 1);
    form.box->insert(QStringLiteral("42"));
    form.other->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(form.box->isVisible());
    EXPECT_EQ(form.grid->TextMatrix(1, 1), "10");
}

// Text that arrives without key events is in the box alone until a commit, so code that reads the
// grid while the box is open has to call CommitPending() first. The call leaves the box open.
TEST(GridCellEditor, StoresCommitAPendingEditExplicitly) {
    Form form;
    form.editor->CommitPending();  // nothing open: no change
    EXPECT_EQ(form.grid->TextMatrix(1, 1), "10");
    form.click(2, 1);
    form.box->insert(QStringLiteral("77"));
    form.editor->CommitPending();
    EXPECT_EQ(form.grid->TextMatrix(2, 1), "77");
    EXPECT_TRUE(form.box->isVisible());
}

TEST(GridCellEditor, HeaderClickAndScrollCloseTheBoxWithoutCopying) {
    Form form(QStringLiteral("IDX|GPM|Hz/1|1|1/2|2|2/3|3|3/4|4|4/5|5|5/6|6|6/7|7|7/8|8|8/9|9|9"));
    form.click(1, 1);
    form.type("5");
    // The box now holds "56" and the cell "5", as the typed character went through at once and the
    // inserted one did not. Closing without a copy must leave "5".
    form.box->insert(QStringLiteral("6"));
    form.clickRowNumber(2);
    EXPECT_FALSE(form.box->isVisible());
    EXPECT_EQ(form.grid->TextMatrix(1, 1), "5");

    form.click(2, 2);
    ASSERT_TRUE(form.box->isVisible());
    form.box->insert(QStringLiteral("3"));
    form.grid->verticalScrollBar()->setValue(form.grid->verticalScrollBar()->maximum());
    EXPECT_FALSE(form.box->isVisible());
    EXPECT_TRUE(form.grid->hasFocus());
    EXPECT_EQ(form.grid->TextMatrix(2, 2), "2");
}

// Whole rows picked by their numbers are removed and the rest renumbered: without rows 2 to 4, the
// old row 5 becomes "2|5|5". Removing every row leaves one blank row numbered 1. Selected cells
// are only emptied, and their rows and numbers stay.
TEST(GridCellEditor, DeleteRemovesWholeRowsEitherWayOrEmptiesCells) {
    const QString start = QStringLiteral("IDX|GPM|Hz/1|1|1/2|2|2/3|3|3/4|4|4/5|5|5");
    struct Case {
        const char* name;
        std::function<void(Form&)> select;
        const char* after;
    };
    const Case cases[] = {
        {"rows 2 to 4 downwards",
         [](Form& f) {
             f.clickRowNumber(2);
             f.clickRowNumber(4, Qt::ShiftModifier);
         },
         "IDX|GPM|Hz/1|1|1/2|5|5"},
        {"rows 4 to 2 upwards",
         [](Form& f) {
             f.clickRowNumber(4);
             f.clickRowNumber(2, Qt::ShiftModifier);
         },
         "IDX|GPM|Hz/1|1|1/2|5|5"},
        {"every row",
         [](Form& f) {
             f.clickRowNumber(1);
             f.clickRowNumber(5, Qt::ShiftModifier);
         },
         "IDX|GPM|Hz/1||"},
        {"one cell", [](Form& f) { f.click(3, 2); }, "IDX|GPM|Hz/1|1|1/2|2|2/3|3|/4|4|4/5|5|5"},
        {"cells across rows, not whole rows",
         [](Form& f) {
             f.click(2, 2);
             f.click(3, 2, Qt::ShiftModifier);
         },
         "IDX|GPM|Hz/1|1|1/2|2|/3|3|/4|4|4/5|5|5"},
    };
    for (const Case& c : cases) {
        Form form(start);
        c.select(form);
        // Clicking a cell has opened the box and given it the focus. Moving the focus to the grid
        // commits nothing, so Delete meets the selection with the cells unchanged.
        form.grid->setFocus();
        QTest::keyClick(form.grid, Qt::Key_Delete);
        EXPECT_EQ(cells(*form.grid), c.after) << c.name;
    }
}

TEST(GridCellEditor, LeftOutHandlersAreLeftToTheWindow) {
    Form form;
    auto* own = new QLineEdit(&form.window);
    auto* pcbOsc = new FlexGrid(&form.window);
    setCells(*pcbOsc, "IDX|Counts|Hertz/1|5|6");
    new GridCellEditor(*pcbOsc, *own,
                       GridCellEditor::Handlers(GridCellEditor::AllHandlers)
                           .setFlag(GridCellEditor::GridKeyDownHandler, false));
    // Picks the cell holding 5 without a click. With the key handler on, Delete would empty it, as
    // in the "one cell" case above.
    pcbOsc->setRow(1);
    pcbOsc->setCol(1);
    pcbOsc->setFocus();
    QTest::keyClick(pcbOsc, Qt::Key_Delete);
    EXPECT_EQ(cells(*pcbOsc), "IDX|Counts|Hertz/1|5|6");
}

TEST(GridCellEditor, RightButtonGivesTheGridTheFocusAndPopsUpItsMenu) {
    Form form;
    QMenu menu;
    menu.addAction(QStringLiteral("Copy Grid"));
    form.editor->setPopupMenu(&menu);
    form.click(1, 1);
    ASSERT_TRUE(form.box->hasFocus());
    // The menu is closed again by the time the click returns, so its appearance has to be
    // remembered here.
    bool shown = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (!menu.isVisible()) return;
        shown = true;
        menu.close();
    });
    // A menu that runs its own event loop holds up the mouse click until it closes. The timer
    // still fires inside that loop and closes it, so it must be started before the click.
    closer.start(10);
    QTest::mouseClick(form.grid->viewport(), Qt::RightButton, {}, form.cellCentre(2, 2));
    EXPECT_TRUE(shown);
    // The offscreen platform leaves the closed menu active; the form's focus is on the grid.
    EXPECT_EQ(form.window.focusWidget(), form.grid);
}
