/*
 * Runs the copy, paste and clear commands for the editor's grids and checks their effect on cells,
 * clipboard, focus and error log. The commands take no grid as an argument: the focused control
 * decides which one they work on, so tests set the focus or open an edit box before triggering an
 * action. The clipboard is shared by the whole process, so the fixture puts a known text there
 * first. The all-grids commands go by the titles written in the copied text instead.
 */
#include "app/shell/GridCommands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>

#include "app/shell/ErrorLog.h"
#include "app/shell/frmError.h"
#include "common/GeneralDate.h"
#include "tests/app/editor/EditorFixture.h"
#include "tests/app/editor/GridCells.h"

namespace zeq {
namespace {

using test::cells;
using test::setCells;

const QString kUntouched = QStringLiteral("untouched");

struct Commands : test::EditorFixture {
    // The marker text shows afterwards whether a command wrote to the clipboard at all. Errors
    // logged while the window was starting are counted here, so lastError() can leave them out.
    Commands() : startErrors(errorCount()) { QGuiApplication::clipboard()->setText(kUntouched); }
    void run(const char* action) { main->findChild<QAction*>(action)->trigger(); }
    static QString clipboard() { return QGuiApplication::clipboard()->text(); }
    // Opens the edit box of a grid over its cell (1, 1).
    QLineEdit& openBox(const QString& gridName, const QString& boxName) {
        FlexGrid& g = grid(gridName);
        // The grid gets the focus and its current cell first and the box after it, the order in
        // which a user would come to edit a cell.
        focus(g);
        g.setRow(1);
        g.setCol(1);
        QLineEdit& b = box(boxName);
        b.setText(g.Text());
        b.show();
        b.setFocus();
        // Lets the pending show and focus events arrive, so the command finds the box as the
        // focused control.
        QApplication::processEvents();
        return b;
    }
    int32_t errorCount() const {
        frmError* errors = main->errorLog().frmErrorForm();
        // The form may not exist yet, which counts as no errors; otherwise the heading row is
        // taken off.
        return errors ? errors->grdComm().Rows() - 1 : 0;
    }
    // The newest error logged since the start, which may report a serial port this machine
    // lacks.
    QString lastError() const {
        if (errorCount() <= startErrors) return {};
        FlexGrid& rows = main->errorLog().frmErrorForm()->grdComm();
        // Entries are added at the end, so the last row is the newest.
        return rows.TextMatrix(rows.Rows() - 1, 1);
    }
    int32_t startErrors;
};

TEST(GridCommands, CtrlGCopiesTheFocusedGrid) {
    Commands f;
    FlexGrid& lin = f.grid("grdLin");
    setCells(lin, "IDX|GPM|Hz/1|0.5|10/2|1.0|20");
    f.focus(lin);
    QTest::keyClick(&lin, Qt::Key_G, Qt::ControlModifier);
    // Neither the heading nor the index column is copied: row "1|0.5|10" gives "0.5", a tab and
    // "10".
    EXPECT_EQ(Commands::clipboard(), "0.5\t10\r\n1.0\t20\r\n");
}

TEST(GridCommands, KeyCommandsFromEditBoxes) {
    struct Case {
        const char* grid;
        const char* box;
        const char* action;
        // A command that is taken does its work, hides the box and gives the focus to the grid.
        // One that is not leaves the box open, and grid or clipboard as they were. Copy and paste
        // can differ for the same grid, as they do for grdPressCoeff.
        bool taken;
    } cases[] = {
        {"grdLin", "txtgrdLin", "mnuGridCopy", true},
        {"grdLin", "txtgrdLin", "mnuGridPaste", true},
        {"grdAnalogCal_3", "txtgrdAnalogCal_3", "mnuGridCopy", true},
        {"grdPressCoeff", "txtgrdPressCoeff", "mnuGridCopy", true},
        {"grdPressCoeff", "txtgrdPressCoeff", "mnuGridPaste", false},
        {"grdAnalogIn_2", "txtgrdAnalogIn_2", "mnuGridCopy", false},
        {"grdAnalogCalTest_1", "txtgrdAnalogCalTest_1", "mnuGridCopy", false},
        {"grdAnalogCalTest_1", "txtgrdAnalogCalTest_1", "mnuGridPaste", false},
    };
    for (const Case& c : cases) {
        Commands f;
        FlexGrid& g = f.grid(c.grid);
        // Keeps the grid's own headings over one row of 7 and 8. The clipboard gets 3 and 4, so a
        // copy and a paste both leave a visible difference.
        setCells(g, QString(g.TextMatrix(0, 0)) + "|" + g.TextMatrix(0, 1) + "|" +
                        (g.Cols() > 2 ? g.TextMatrix(0, 2) : QString()) + "/1|7|8");
        const QString before = cells(g);
        QGuiApplication::clipboard()->setText("3\t4\r\n");
        QLineEdit& b = f.openBox(c.grid, c.box);
        f.run(c.action);
        const bool paste = QByteArray(c.action) == "mnuGridPaste";
        const bool changed = paste ? cells(g) != before : Commands::clipboard() != "3\t4\r\n";
        EXPECT_EQ(changed, c.taken) << c.box << ' ' << c.action;
        EXPECT_EQ(b.isVisible(), !c.taken) << c.box << ' ' << c.action;
        if (c.taken) {
            EXPECT_TRUE(g.hasFocus()) << c.box;
        }
    }
}

TEST(GridCommands, OtherControlsTakeNoGridCommand) {
    Commands f;
    // A plain text field has the focus, so neither the key command nor the popup one has a grid to
    // work on.
    f.focus(f.get<QLineEdit>("txtBusID"));
    f.run("mnuGridCopy");
    f.run("mnuVorCopy");
    EXPECT_EQ(Commands::clipboard(), kUntouched);
}

TEST(GridCommands, PopupCommandsWorkOnTheFocusedGrid) {
    Commands f;
    FlexGrid& lin = f.grid("grdLin");
    setCells(lin, "IDX|GPM|Hz/1|1|2/2|3|4/3|5|6");
    f.focus(lin);
    f.run("mnuVorClear");
    // Clearing three rows leaves the heading and a single blank row.
    EXPECT_EQ(cells(lin), "IDX|GPM|Hz/||");
    QGuiApplication::clipboard()->setText("0.5\t10\r\n1.0\t20\r\n");
    f.run("mnuVorPaste");
    // The clipboard has two columns; the index column is numbered 1 and 2 by the paste.
    EXPECT_EQ(cells(lin), "IDX|GPM|Hz/1|0.5|10/2|1.0|20");
    FlexGrid& vor = f.grid("grdVor");
    f.focus(vor);
    f.run("mnuVorPaste");
    // This grid has no heading or index column, so two clipboard lines make exactly two rows and
    // the first value lands in cell (0, 0).
    EXPECT_EQ(vor.Rows(), 2);
    EXPECT_EQ(vor.TextMatrix(0, 0), "0.5");
    f.run("mnuVorCopy");
    // The copy covers the whole width of the row, with the blank cells after 10 as bare tabs.
    EXPECT_TRUE(Commands::clipboard().startsWith("0.5\t10\t\t\t\t\t\t\t\t\t\r\n"));
}

TEST(GridCommands, AllGridsRoundTripOnTheEditor) {
    Commands f;
    setCells(f.grid("grdAnalogCalTest_1"), "IDX|Desired VDC|Counts/1|5|2048");
    setCells(f.grid("grdAnalogIn_3"), "IDX|GPM|Hz/1|3|30/2|4|40");
    setCells(f.grid("grdTemp"), "IDX|Counts|Fahrenheit/1|100|32");
    // The shown default profile's meter has an empty viscosity table, and an empty grid is
    // neither copied nor pasted.
    setCells(f.grid("grdVisc"), "IDX|Fahrenheit|Viscosity/1|60|1.5");
    f.run("mnuCopyAllGrids");
    const QString copied = Commands::clipboard();
    EXPECT_TRUE(copied.startsWith("Copied on " + GeneralDate::Text(f.services.clock.now()) +
                                  "\r\n\r\n\r\ngrdAnalogCalTest\t1\r\n"));
    // Takes in every grid of the editor, so a block pasted into the wrong one is noticed too.
    auto everyGrid = [&f] {
        QString all;
        for (FlexGrid* g : f.editor->findChildren<FlexGrid*>())
            all += g->objectName() + ": " + cells(*g) + "\n";
        return all.toStdString();
    };
    const std::string before = everyGrid();

    // Overwrites the four grids with 9s under their own headings, so the paste has something to
    // restore and cannot pass by doing nothing.
    for (const char* name : {"grdAnalogCalTest_1", "grdAnalogIn_3", "grdTemp", "grdVisc"})
        setCells(f.grid(name), QString(f.grid(name).TextMatrix(0, 0)) + "|" +
                                   f.grid(name).TextMatrix(0, 1) + "|" +
                                   f.grid(name).TextMatrix(0, 2) + "/1|9|9");
    f.run("mnuGridPasteAll");
    EXPECT_EQ(everyGrid(), before);
    EXPECT_EQ(f.lastError(), QString());
}

TEST(GridCommands, APasteOfWhatIsNotOneNumberIsToldAndChangesNothing) {
    Commands f;
    FlexGrid& density = f.grid("grdDensity");
    const auto row1 = [&density] {
        return density.TextMatrix(1, 1) + u'|' + density.TextMatrix(1, 2);
    };
    density.setTextMatrix(1, 1, "60");
    density.setTextMatrix(1, 2, "7");
    f.focus(density);
    // The 70 is a good number, yet it must not go in either: the row stays "60|7" when its second
    // value is refused.
    QGuiApplication::clipboard()->setText("70\t1.234,5\r\n");
    f.run("mnuVorPaste");
    EXPECT_EQ(density.Rows(), 2);
    EXPECT_EQ(row1(), "60|7");
    const QString refused =
        "Density row 1, Pounds/Gal: \"1.234,5\" is not one number, so it was not put in. A number "
        "takes one decimal point (\".\" or \",\") and no thousands separator.";
    EXPECT_EQ(f.services.dialogs.prompts(), QStringList{refused});
    // The same text is both shown and logged, the log putting the name of the handler in front.
    EXPECT_EQ(f.lastError(), "Error in frmMain : mnuVorPaste_Click\r\n" + refused);
    QGuiApplication::clipboard()->setText("70\t0,9\r\n");
    f.run("mnuVorPaste");
    // A comma alone is read as the decimal point and stored as a point, so "0,9" becomes "0.9".
    EXPECT_EQ(row1(), "70|0.9");
}

TEST(GridCommands, PasteAllWithAnUnknownTitleIsReported) {
    Commands f;
    // The block with a known title comes first. It is pasted and stays, and the unknown title
    // after it is what gets reported.
    QGuiApplication::clipboard()->setText(
        "Copied on "
        "x\r\n\r\n\r\ngrdPress\t1\r\nH\r\n1\t2\t3\r\n\r\n\r\ncmdConnect\t1\r\nH\r\n1\t2\r\n");
    f.run("mnuGridPasteAll");
    EXPECT_EQ(f.lastError(),
              "Error in frmMain : mnuGridPasteAll_Click\r\nControl 'cmdConnect' not found");
    EXPECT_EQ(cells(f.grid("grdPress")).section('/', 1), "1|2|3");
    // The override cursor belongs to the whole application, so a paste that ends in an error must
    // not leave one set.
    EXPECT_FALSE(QApplication::overrideCursor());
}

}  // namespace
}  // namespace zeq
