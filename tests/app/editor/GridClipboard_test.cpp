/*
 * Checks how table grids are turned into tab-separated text and read back. GridText() and
 * PasteGrid() handle the bare data of one grid; AllGridsText() and PasteAllGrids() handle the
 * whole set, as a "Copied on" line followed by blocks made of a title (name, TAB, member number),
 * a header line and numbered data lines. Pasting skips a block's header line, so the target keeps
 * its own. Refused input arrives as a VbError. Results are compared through cells(), which writes
 * a grid as rows joined by "/" and cells by "|".
 */
#include "app/editor/GridClipboard.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "common/VbError.h"
#include "tests/app/editor/GridCells.h"
#include "widgets/FlexGrid.h"

namespace zeq {
namespace {

using test::cells;
using test::setCells;

// The editor's 30 table grids under one parent, as plain grids: header "IDX|X|Y", no data.
struct Tables {
    // Member 0 marks a grid that stands alone and keeps its plain name, such as "grdLin"; a member
    // of an array gets its number added, such as "grdFreqOut_2". The parent widget owns the grids.
    Tables() {
        for (const GridClipboard::Entry& entry : GridClipboard::Grids()) {
            auto* grid = new FlexGrid(&editor);
            grid->setObjectName(entry.member == 0 ? QString::fromLatin1(entry.name)
                                                  : QString::fromLatin1(entry.name) + '_' +
                                                        QString::number(entry.member));
            setCells(*grid, "IDX|X|Y");
        }
        // Without fixed rows and columns the former header "IDX|X|Y" becomes ordinary data in row
        // 0, which is why later tests can write to it and find "Y" still in its third cell.
        FlexGrid& vor = grid("grdVor");
        vor.setFixedRows(0);
        vor.setFixedCols(0);
    }
    // The name must be the full object name with its member number, as in "grdFreqOut_1". An
    // unknown name makes findChild() return null, which is dereferenced here.
    FlexGrid& grid(const char* name) { return *editor.findChild<FlexGrid*>(name); }

    QWidget editor;
};

TEST(GridClipboard, OneGridLeavesHeaderAndNumbersOut) {
    FlexGrid grid;
    setCells(grid, "IDX|GPM|Hz/1|0.5|10/2||20/3|1.5|");
    // Empty cells keep their place: "2||20" becomes TAB and 20, and "3|1.5|" becomes 1.5 and TAB.
    // Each line ends in CR LF, the last one too, and a grid with a header alone gives no text at
    // all.
    EXPECT_EQ(GridClipboard::GridText(grid), "0.5\t10\r\n\t20\r\n1.5\t\r\n");
    setCells(grid, "IDX|GPM|Hz");
    EXPECT_EQ(GridClipboard::GridText(grid), "");
}

TEST(GridClipboard, SteamGridTravelsWhole) {
    FlexGrid vor;
    vor.setObjectName("grdVor");
    vor.setRows(3);
    vor.setCols(3);
    // With nothing fixed, all four cells of the 2 by 2 grid count as data, so GridText() includes
    // row 0 and column 0.
    vor.setFixedRows(0);
    vor.setFixedCols(0);
    vor.setRows(2);
    vor.setCols(2);
    vor.setTextMatrix(0, 0, "a");
    vor.setTextMatrix(0, 1, "b");
    vor.setTextMatrix(1, 1, "d");
    EXPECT_EQ(GridClipboard::GridText(vor), "a\tb\r\n\td\r\n");
    // Paste Grid replaces every row, row 0 included.
    GridClipboard::PasteGrid(vor, "1\t2\r\n3\t4\r\n5\r\n");
    EXPECT_EQ(cells(vor), "1|2/3|4/5|");
    // Clearing this grid blanks the cells but keeps its three rows, unlike a grid with a header,
    // which shrinks to one data row.
    GridClipboard::ClearGrid(vor);
    EXPECT_EQ(cells(vor), "|/|/|");
}

TEST(GridClipboard, PasteGridNumbersTheLinesUnderTheHeader) {
    struct Case {
        const char* text;
        const char* grid;
    } cases[] = {
        {"0.5\t10\r\n1.0\t20\r\n", "IDX|GPM|Hz/1|0.5|10/2|1.0|20"},
        {"0.5\t10\r\n1.0\t20", "IDX|GPM|Hz/1|0.5|10/2|1.0|20"},
        {"7\r\n\r\n", "IDX|GPM|Hz/1|7|/2||"},  // one final CR LF goes, the empty line stays
        {"", "IDX|GPM|Hz"},
    };
    // The grid starts with three rows, so shorter text also shows that old rows are removed. The
    // row numbers come from the paste, not from the text: "0.5 TAB 10" is stored as "1|0.5|10".
    for (const Case& c : cases) {
        FlexGrid grid;
        grid.setObjectName("grdLin");
        setCells(grid, "IDX|GPM|Hz/1|9|9/2|8|8/3|7|7");
        GridClipboard::PasteGrid(grid, c.text);
        EXPECT_EQ(cells(grid), c.grid) << c.text;
    }
}

// Pasted cells go through the rule of a typed number: "," is the decimal point, and a cell that
// is not one number refuses the whole paste, naming it.
TEST(GridClipboard, PasteTakesCommasAsPointsAndRefusesWhatIsNotOneNumber) {
    // The text is checked in full before the grid changes: in the third case row 1 is fine and
    // only row 2 fails, yet the old "1|9|9" stays. "1.234,5" fails because it has two decimal
    // marks, "1 234,5" because of the blank inside; blanks around a number, as in " 1,5 ", are
    // trimmed.
    struct Case {
        const char* text;
        const char* grid;
        const char* refused;
    } cases[] = {
        {"12,5\t0,25\r\n9,5E-6\t\r\n", "IDX|GPM|Hz/1|12.5|0.25/2|9.5E-6|", ""},
        {" 1,5 \t2\t,9\r\n", "IDX|GPM|Hz/1|1.5|2", ""},  // beyond the last column: dropped
        {"1\t2\r\n3\t1.234,5\r\n", "IDX|GPM|Hz/1|9|9",
         "Linearization Table row 2, Hz: \"1.234,5\" is not one number, so it was not put in. A "
         "number takes one decimal point (\".\" or \",\") and no thousands separator."},
        {"1 234,5\t2\r\n", "IDX|GPM|Hz/1|9|9",
         "Linearization Table row 1, GPM: \"1 234,5\" is not one number, so it was not put in. A "
         "number takes one decimal point (\".\" or \",\") and no thousands separator."},
        {"Temp\tVisc\r\n", "IDX|GPM|Hz/1|9|9",
         "Linearization Table row 1, GPM: \"Temp\" is not one number, so it was not put in. A "
         "number takes one decimal point (\".\" or \",\") and no thousands separator."},
    };
    for (const Case& c : cases) {
        FlexGrid grid;
        grid.setObjectName("grdLin");
        // The message names the table by its tooltip and the column by its header text, so both
        // have to be set for the expected wording.
        grid.setToolTip("Linearization Table");
        setCells(grid, "IDX|GPM|Hz/1|9|9");
        QString refused;
        try {
            GridClipboard::PasteGrid(grid, c.text);
        } catch (const VbError& e) {
            refused = e.description();
        }
        EXPECT_EQ(cells(grid), c.grid) << c.text;
        EXPECT_EQ(refused, c.refused) << c.text;
    }
    // Pasting all grids applies the same rule: "32,5" is stored as 32.5. The second paste fails on
    // "1.0,0" and leaves the row from the first one in place.
    Tables t;
    setCells(t.grid("grdTemp"), "IDX|Counts|Fahrenheit/1|7|7");
    GridClipboard::PasteAllGrids(t.editor,
                                 "Copied on x\r\n\r\n\r\ngrdTemp\t1\r\nH\r\n1\t100\t32,5\r\n");
    EXPECT_EQ(cells(t.grid("grdTemp")), "IDX|Counts|Fahrenheit/1|100|32.5");
    EXPECT_THROW(GridClipboard::PasteAllGrids(
                     t.editor, "Copied on x\r\n\r\n\r\ngrdTemp\t1\r\nH\r\n1\t1.0,0\t3\r\n"),
                 VbError);
    EXPECT_EQ(cells(t.grid("grdTemp")), "IDX|Counts|Fahrenheit/1|100|32.5");
}

TEST(GridClipboard, ClearGridLeavesOneEmptyDataRow) {
    FlexGrid grid;
    setCells(grid, "IDX|GPM|Hz/1|1|1/2|2|2/3|3|3/4|4|4/5|5|5/6|6|6/7|7|7/8|8|8/9|9|9/10|0|0");
    GridClipboard::ClearGrid(grid);
    // Ten rows shrink to one, and its index cell is blank as well; a paste, in contrast, numbers
    // the rows it writes.
    EXPECT_EQ(cells(grid), "IDX|GPM|Hz/||");
}

// An empty cell in column 1 ends the block, even if the row has other data: row 3 holds 30 but is
// left out, and so are the filled rows 4 and 5. The header follows the same rule, so an empty
// header in column 1 leaves just the title. A null grid gives an empty string.
TEST(GridClipboard, BlockStopsAtTheFirstEmptyColumnOne) {
    FlexGrid grid;
    setCells(grid, "IDX|GPM|Hz/1|1|10/2|2|20/3||30/4|4|40/5|5|50");
    EXPECT_EQ(GridClipboard::BuildGridString(&grid, "grdLin\t1"),
              "\r\ngrdLin\t1\r\nIDX\tGPM\tHz\r\n1\t1\t10\r\n2\t2\t20\r\n");
    setCells(grid, "IDX||Hz/1|1|10");
    EXPECT_EQ(GridClipboard::BuildGridString(&grid, "grdLin\t1"), "\r\ngrdLin\t1\r\n");
    EXPECT_EQ(GridClipboard::BuildGridString(nullptr, "grdLin\t1"), "");
}

TEST(GridClipboard, AllGridsInControlOrder) {
    // The blocks follow a fixed order that is neither alphabetical nor grouped by name: both
    // grdFreqOut members come between members 1 and 2 of grdAnalogOut. Grids that stand alone are
    // titled with number 1. grdLin has no header in column 1 and is reduced to its title, and row
    // 0 of grdVor goes out where the others have their header.
    Tables t;
    setCells(t.grid("grdAnalogCalTest_1"), "IDX|Desired VDC|Counts/1|5|2048");
    setCells(t.grid("grdTemp"), "IDX|Counts|Fahrenheit/1|100|32/2|200|212");
    setCells(t.grid("grdLin"), "IDX||Hz/1|1|1");
    t.grid("grdVor").setTextMatrix(0, 0, "v0");
    t.grid("grdVor").setTextMatrix(0, 1, "v1");
    const QString expected =
        "Copied on 15/12/2026 10:11:12\r\n"
        "\r\n\r\ngrdAnalogCalTest\t1\r\nIDX\tDesired VDC\tCounts\r\n1\t5\t2048\r\n"
        "\r\n\r\ngrdAnalogCalTest\t2\r\nIDX\tX\tY\r\n"
        "\r\n\r\ngrdAnalogCalTest\t3\r\nIDX\tX\tY\r\n"
        "\r\n\r\ngrdAnalogCalTest\t4\r\nIDX\tX\tY\r\n"
        "\r\n\r\ngrdPCBOsc\t1\r\nIDX\tX\tY\r\n"
        "\r\n\r\ngrdViscCoEff\t1\r\nIDX\tX\tY\r\n"
        "\r\n\r\ngrdCompCon\t1\r\nIDX\tX\tY\r\n"
        "\r\n\r\ngrdDensity\t1\r\nIDX\tX\tY\r\n"
        "\r\n\r\ngrdVisc\t1\r\nIDX\tX\tY\r\n"
        "\r\n\r\ngrdPressCoeff\t1\r\nIDX\tX\tY\r\n"
        "\r\n\r\ngrdVor\t1\r\nv0\tv1\tY\r\n"
        "\r\n\r\ngrdAnalogOut\t1\r\nIDX\tX\tY\r\n"
        "\r\n\r\ngrdFreqOut\t1\r\nIDX\tX\tY\r\n"
        "\r\n\r\ngrdFreqOut\t2\r\nIDX\tX\tY\r\n"
        "\r\n\r\ngrdAnalogOut\t2\r\nIDX\tX\tY\r\n"
        "\r\n\r\ngrdAnalogOut\t3\r\nIDX\tX\tY\r\n"
        "\r\n\r\ngrdAnalogOut\t4\r\nIDX\tX\tY\r\n"
        "\r\n\r\ngrdAnalogCal\t1\r\nIDX\tX\tY\r\n"
        "\r\n\r\ngrdAnalogCal\t2\r\nIDX\tX\tY\r\n"
        "\r\n\r\ngrdAnalogCal\t3\r\nIDX\tX\tY\r\n"
        "\r\n\r\ngrdAnalogCal\t4\r\nIDX\tX\tY\r\n"
        "\r\n\r\ngrdAnalogIn\t1\r\nIDX\tX\tY\r\n"
        "\r\n\r\ngrdAnalogIn\t2\r\nIDX\tX\tY\r\n"
        "\r\n\r\ngrdAnalogIn\t3\r\nIDX\tX\tY\r\n"
        "\r\n\r\ngrdLin\t1\r\n"
        "\r\n\r\ngrdFreqVer\t1\r\nIDX\tX\tY\r\n"
        "\r\n\r\ngrdPressDiff\t1\r\nIDX\tX\tY\r\n"
        "\r\n\r\ngrdPress\t1\r\nIDX\tX\tY\r\n"
        "\r\n\r\ngrdPCBTemp\t1\r\nIDX\tX\tY\r\n"
        "\r\n\r\ngrdTemp\t1\r\nIDX\tCounts\tFahrenheit\r\n1\t100\t32\r\n2\t200\t212\r\n";
    // The time stamp is passed in as text, which keeps the expected string fixed.
    EXPECT_EQ(GridClipboard::AllGridsText(t.editor, "15/12/2026 10:11:12"), expected);
}

TEST(GridClipboard, AllGridsRoundTripKeepsEachGridsHeader) {
    Tables source;
    setCells(source.grid("grdAnalogCalTest_1"), "IDX|Desired VDC|Counts/1|5|2048/2|10|4095");
    setCells(source.grid("grdAnalogIn_3"), "IDX|GPM|Hz/1|3|30");
    setCells(source.grid("grdTemp"), "IDX|Counts|Fahrenheit/1|100|32");
    // For r = 0 this adds "10" and "20" and leaves the third cell empty, so the three new rows
    // start with 10, 11 and 12.
    for (int r = 0; r < 3; ++r) source.grid("grdVor").AddItem(QString("1%1\t2%1").arg(r));
    const QString text = GridClipboard::AllGridsText(source.editor, "now");

    Tables target;
    // The target differs in header and has one row more than the source, so the result shows both
    // that "Desired MA" stays and that the third row is removed.
    setCells(target.grid("grdAnalogCalTest_1"), "IDX|Desired MA|Counts/1|9|9/2|9|9/3|9|9");
    setCells(target.grid("grdPCBOsc"), "IDX|Counts|Hertz/1|7|7");
    target.grid("grdVor").setTextMatrix(0, 0, "kept");
    GridClipboard::PasteAllGrids(target.editor, text);
    EXPECT_EQ(cells(target.grid("grdAnalogCalTest_1")), "IDX|Desired MA|Counts/1|5|2048/2|10|4095");
    EXPECT_EQ(cells(target.grid("grdAnalogIn_3")), "IDX|X|Y/1|3|30");
    EXPECT_EQ(cells(target.grid("grdTemp")), "IDX|X|Y/1|100|32");
    // The source header carries no data rows: the target keeps its own.
    EXPECT_EQ(cells(target.grid("grdPCBOsc")), "IDX|Counts|Hertz/1|7|7");
    // The steam-density grid keeps its row 0; the rows below are replaced.
    EXPECT_EQ(cells(target.grid("grdVor")), "kept|X|Y/10|20|/11|21|/12|22|");
}

TEST(GridClipboard, FoldingTrimsSpreadsheetText) {
    // Blanks after a TAB are removed, and so are blanks and TABs at the start of a line after CR
    // LF. A blank inside a cell, as in "a b", and a TAB at the end of the text stay.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\t  b\t c", "a\tb\tc"},
        {"x\r\n   y\r\n\t\tz", "x\r\ny\r\nz"},
        {"x\r\n \t y", "x\r\ny"},
        {"a b\t", "a b\t"},
    };
    for (const Case& c : cases) EXPECT_EQ(GridClipboard::Fold(c.in), c.out) << c.in;
}

TEST(GridClipboard, PasteAllFoldsAndStopsAtAnEmptyLine) {
    Tables t;
    setCells(t.grid("grdLin"), "IDX|GPM|Hz/1|9|9");
    // A data line led by TAB loses it, so its cells move one column to the left; an empty
    // line (TABs and blanks only) ends the block.
    GridClipboard::PasteAllGrids(t.editor,
                                 "Copied on x\r\n\r\n\r\ngrdLin\t1\r\nIDX\tA\tB\r\n1\t 0.5\t 10\r\n"
                                 "\t1.0\t20\r\n3\t3\t30\r\n \t \r\n4\t4\t40\r\n");
    // The first field of a line goes into the index column as it is, with no renumbering, so the
    // shifted line shows "1.0" there. The line starting with 4 comes after the empty line and is
    // not read.
    EXPECT_EQ(cells(t.grid("grdLin")), "IDX|GPM|Hz/1|0.5|10/1.0|20|/3|3|30");
}

TEST(GridClipboard, PasteAllTitles) {
    // The title is split at the TAB into a name and a member number. A number that matches no
    // member of an array skips the block without an error, and a missing number counts as 0. A
    // number that cannot be read, or a name that is not one of the table grids, raises an error,
    // even if the name starts with "grd".
    struct Case {
        const char* title;
        const char* grid;   // the grid looked at afterwards
        const char* cells;  // its cells afterwards
        const char* error;  // the error raised, or ""
    } cases[] = {
        {"grdFreqOut\t2", "grdFreqOut_2", "IDX|X|Y/1|5|6", ""},
        {"grdFreqOut\t3", "grdFreqOut_2", "IDX|X|Y", ""},  // no such member: skipped
        {"grdFreqOut", "grdFreqOut_1", "IDX|X|Y", ""},     // member 0: skipped
        {"grdLin\t7", "grdLin", "IDX|X|Y/1|5|6", ""},      // a lone grid takes any number
        {"grdFreqOut\tone", "grdFreqOut_1", "IDX|X|Y", "Type mismatch"},
        {"txtBusID\t1", "grdLin", "IDX|X|Y", "Control 'txtBusID' not found"},
        {"grdStatus\t1", "grdLin", "IDX|X|Y", "Control 'grdStatus' not found"},
    };
    for (const Case& c : cases) {
        // New tables for each title, so that data from one case cannot show up in the next.
        Tables t;
        const QString text = QString("Copied on x\r\n\r\n\r\n") + c.title + "\r\nH\r\n1\t5\t6\r\n";
        QString error;
        try {
            GridClipboard::PasteAllGrids(t.editor, text);
        } catch (const VbError& e) {
            error = e.description();
        }
        EXPECT_EQ(error, c.error) << c.title;
        EXPECT_EQ(cells(t.grid(c.grid)), c.cells) << c.title;
    }
}

// Blocks are applied one by one and nothing is rolled back. When "noGrid" raises the error,
// grdPress already has its new row, while grdTemp, which comes later in the text, is not reached.
// A caller that catches the error has to expect a partly updated set of grids.
TEST(GridClipboard, AnUnknownTitleStopsThePasteAfterTheBlocksBefore) {
    Tables t;
    const QString text =
        "Copied on "
        "x\r\n\r\n\r\ngrdPress\t1\r\nH\r\n1\t2\t3\r\n\r\n\r\nnoGrid\t1\r\nH\r\n1\t2\t3\r\n"
        "\r\n\r\ngrdTemp\t1\r\nH\r\n1\t2\t3\r\n";
    EXPECT_THROW(GridClipboard::PasteAllGrids(t.editor, text), VbError);
    EXPECT_EQ(cells(t.grid("grdPress")), "IDX|X|Y/1|2|3");
    EXPECT_EQ(cells(t.grid("grdTemp")), "IDX|X|Y");
}

}  // namespace
}  // namespace zeq
