/*
 * Fills FlexGrid tables from short text layouts and checks the XML written from them. Most results
 * are compared as UTF-8 bytes with stored fixtures; one is also parsed back to prove its escaping.
 * The tests cover the inputs for which a writer returns an empty text, and the compressibility
 * writer, which can change the grid it is given and reports trouble through a log callback.
 */
#include "app/base/GridXml.h"

#include <gtest/gtest.h>

#include <QFile>

#include "common/XmlDocument.h"
#include "tests/app/editor/GridCells.h"
#include "tests/support/TestPaths.h"

using namespace zeq;
using namespace zeq::modGridRoutines;
using zeq::test::cells;
using zeq::test::setCells;

namespace {

QByteArray fixture(const char* name) {
    QFile file(test::fixturePath(QStringLiteral("grid/") + QString::fromLatin1(name)));
    // EXPECT rather than ASSERT, since ASSERT needs a function returning void. A file that cannot
    // be opened is reported here and the comparison then fails as well.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

void makeGrid(FlexGrid& grid, const char* toolTip, const char* text) {
    // The tool tip names the root element of the fragment: "Two  Blanks" becomes Two__Blanks.
    grid.setToolTipText(QString::fromLatin1(toolTip));
    // In the layout text "/" ends a row and "|" a cell, so "IDX|V/1|5" is a header row and one
    // data row of two columns.
    setCells(grid, QString::fromUtf8(text));
}

}  // namespace

TEST(GridXml, TableFragmentsToTheByte) {
    FlexGrid grid;
    makeGrid(grid, "Viscosity", "IDX|Fahrenheit|Viscosity/1|60|1.2/2|100|0.8");
    EXPECT_EQ(GridXML(grid).toUtf8(), fixture("viscosity.xml"));

    // Attribute texts escaped; the blank last row is written too.
    makeGrid(grid, "Density", "IDX|Fahrenheit \"F\"|Pounds per Gal & <SG>/1|60|it's/2|a>b|/3||");
    const QString escaped = GridXML(grid);
    EXPECT_EQ(escaped.toUtf8(), fixture("escaped.xml"));
    XmlDocument document;
    ASSERT_TRUE(document.load(escaped));
    const pugi::xml_node points = document.root().child("Points");
    // The parser undoes one level of escaping, so this fails if a quote was left bare or escaped
    // twice.
    EXPECT_EQ(xmlString(points.child("Headers").attribute("header1").value()), "Fahrenheit \"F\"");
    EXPECT_EQ(xmlString(points.child("Headers").attribute("header2").value()),
              "Pounds per Gal & <SG>");
    // child() gives the first Row, and c2 counts columns from 0: the row 1|60|it's has its text at
    // index 2.
    EXPECT_EQ(xmlString(points.child("Row").attribute("c2").value()), "it's");
}

TEST(GridXml, TableFragmentIsEmptyWithoutDataOrWithABlankFirstRow) {
    const char* const grids[] = {
        "IDX|V",              // header row alone
        "IDX/1/2",            // number column alone
        "IDX|X|Y/1||/2|5|6",  // first data row blank
    };
    for (const char* text : grids) {
        FlexGrid grid;
        makeGrid(grid, "Viscosity", text);
        EXPECT_EQ(GridXML(grid), "") << text;
    }
}

TEST(GridXml, ElementNameTurnsEveryBlankIntoAnUnderscore) {
    FlexGrid grid;
    makeGrid(grid, "Two  Blanks", "IDX|V/1|5");
    EXPECT_TRUE(GridXML(grid).startsWith("<Two__Blanks>\r\n"));
    EXPECT_TRUE(GridXML(grid).endsWith("</Two__Blanks>\r\n"));
}

TEST(GridXml, SteamGridWritesEveryCellWithZeroForBlanksAndText) {
    FlexGrid grid;
    grid.setToolTipText("Vortex Shedder");
    grid.setFixedRows(0);
    grid.setFixedCols(0);
    grid.setCols(11);
    grid.setRows(11);
    // 11 by 11 cells have the indexes 0 to 120. Cell 0 is left blank, and cell 5 gets text below,
    // which gives both kinds of cell that have no number.
    for (int k = 1; k < 121; ++k) grid.setTextArray(k, QString::number(k * 10));
    grid.setTextArray(5, "abc");
    EXPECT_EQ(GridXMLVor(grid).toUtf8(), fixture("vor.xml"));

    // Without rows the root element and its fixed headers are still written, where GridXML gives
    // an empty text for a grid without data.
    grid.setRows(0);
    EXPECT_EQ(GridXMLVor(grid),
              "<Vortex_Shedder>\r\n\t<Points>\r\n\t\t<Headers header1='Header1' header2='Header2' "
              "/>\r\n\r\n\t</Points>\r\n</Vortex_Shedder>\r\n");
}

TEST(GridXml, CompressibilityFragmentDropsABlankLastRowFromTheGrid) {
    QStringList errors;
    const auto log = [&](const QString& text) { errors << text; };
    FlexGrid grid;
    makeGrid(grid, "Compressability Constants", "IDX|A|B|C|D/1|1|2|3|4/2|0.5||x|/3||||");
    EXPECT_EQ(GridXMLCompCon(grid, log).toUtf8(), fixture("compcon.xml"));
    // Three data rows went in below the header; the blank third is gone, so 4 rows became 3.
    EXPECT_EQ(grid.Rows(), 3);

    makeGrid(grid, "Compressability Constants", "IDX|A|B|C|D/1||||");
    EXPECT_EQ(GridXMLCompCon(grid, log), "");
    // A blank row that is the sole data row gives no fragment and stays in the grid.
    EXPECT_EQ(cells(grid), "IDX|A|B|C|D/1||||");
    EXPECT_TRUE(errors.isEmpty());

    // Fewer than four constant columns: reported, nothing written.
    makeGrid(grid, "Compressability Constants", "IDX|A|B/1|1|2");
    EXPECT_EQ(GridXMLCompCon(grid, log), "");
    EXPECT_EQ(errors, QStringList{"Error in modGridRoutines:GridXMLCompCon\r\nInvalid property "
                                  "array index"});
}
