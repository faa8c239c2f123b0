/*
 * Checks the report sheet from single cells up to a whole template. The first tests work on sheets
 * built in memory: addresses, typed values, formats, block copies, page breaks and the print
 * range. The later ones write small XML templates to disk, load them with ReportWorkbook::Add and
 * compare the sheet, or the refusal, with what the text calls for. Refusals arrive as a VbError,
 * whose number and, in some tests, description are compared. The last test holds the shipped
 * template to the row layout that the report's meter blocks depend on.
 */
#include "app/reports/ReportSheet.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include "app/reports/ReportWorkbook.h"
#include "app/reports/modReport.h"
#include "common/XmlDocument.h"
#include "tests/app/reports/ReportFixtures.h"
#include "tests/support/Deadline.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/NestedXml.h"
#include "tests/support/TestPaths.h"

using namespace zeq;

namespace {

// For addresses known to be valid: the parsed result is dereferenced without a test, so malformed
// texts go to CellAddress::parse directly.
CellAddress at(const char* a1) {
    return *CellAddress::parse(QString::fromLatin1(a1));
}
CellRange range(const char* a1) {
    return *CellRange::parse(QString::fromLatin1(a1));
}

// Turns a throwing call into a number that can be compared. 0 means that nothing was thrown, so a
// missing refusal shows as 0 against the expected number; an exception of another type passes
// through and fails the test.
template <class F>
int refusalOf(F&& f) {
    try {
        f();
    } catch (const VbError& e) {
        return e.number();
    }
    return 0;
}

// The file is closed, and its buffer written out, when the QFile goes out of scope on return, so
// the caller can load the path at once.
QString writeTemplate(const QString& body) {
    const QString path = QDir(test::freshFolder()).filePath("t.xml");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(body.toUtf8());
    return path;
}

}  // namespace

TEST(CellAddress, A1NotationBothWays) {
    const struct {
        const char* text;
        // Columns count in base 26 with A as 1, so AA is 26 + 1 = 27 and XFD is 24 * 676 + 6 * 26
        // + 4 = 16384. That last case also has a seven-digit row.
        int32_t row, column;
    } cases[] = {{"C2", 2, 3},
                 {"O7", 7, 15},
                 {"a113", 113, 1},
                 {"AA1", 1, 27},
                 {"XFD1048576", 1048576, 16384}};
    for (const auto& c : cases) {
        const auto parsed = CellAddress::parse(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->row, c.row) << c.text;
        EXPECT_EQ(parsed->column, c.column) << c.text;
        // Small letters are accepted when parsing, but the way back gives capitals: a113 returns
        // as A113.
        EXPECT_EQ(parsed->toA1(), QString::fromLatin1(c.text).toUpper());
    }
    // Covers a missing letter or digit part, row 0, a sign, a four-letter column, trailing text
    // and a letter outside A to Z.
    for (const char* bad : {"", "A", "12", "A0", "A-1", "ABCD1", "A1B", "Ä1"})
        EXPECT_FALSE(CellAddress::parse(bad)) << bad;
    // Corners given the wrong way round are put in order, so first is the upper left one: rows 113
    // to 336, columns 1 to 16. A single cell is a range whose two corners are equal.
    EXPECT_EQ(range("P336:A113"), CellRange(113, 1, 336, 16));
    EXPECT_EQ(range("A337"), CellRange(337, 1, 337, 1));
    EXPECT_FALSE(CellRange::parse("A1:"));
}

TEST(ReportSheet, CellsKeepTheirTypeAndRefuseOutsideTheSheet) {
    ReportSheet sheet;
    // Text that looks like a number has to stay text, or the leading zero of 05 would be lost.
    sheet.setValue(at("O7"), QStringLiteral("05"));
    sheet.setValue(at("O9"), int32_t(512));
    sheet.setValue(at("O12"), 0.5);
    EXPECT_EQ(std::get<QString>(sheet.value(at("O7"))), "05");
    EXPECT_EQ(std::get<int32_t>(sheet.value(at("O9"))), 512);
    EXPECT_EQ(std::get<double>(sheet.value(at("O12"))), 0.5);
    // A cell never written holds the variant's empty state, which differs from an empty text or a
    // zero.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(sheet.value(at("A1"))));
    // Rows and columns count from 1, so row 0 lies outside just as the column after the last one
    // does.
    EXPECT_EQ(refusalOf([&] { sheet.setValue({0, 1}, 1.0); }), ReportSheet::Refused);
    EXPECT_EQ(refusalOf([&] {
                  sheet.setValue({1, ReportSheet::MaxColumns + 1}, 1.0);
              }),
              ReportSheet::Refused);
    // One row too many refuses the whole range, even though its first cells lie inside the sheet.
    EXPECT_EQ(refusalOf([&] {
                  sheet.setInteriorColorIndex(CellRange(1, 1, ReportSheet::MaxRows + 1, 1), 15);
              }),
              ReportSheet::Refused);
}

TEST(ReportSheet, GreyFillCoversTheRangeOnly) {
    ReportSheet sheet;
    sheet.setInteriorColorIndex(range("A10:C34"), CellFormat::Grey);
    EXPECT_EQ(sheet.format(at("A10")).interiorColorIndex, 15);
    EXPECT_EQ(sheet.format(at("C34")).interiorColorIndex, 15);
    // D10 and A9 touch the range on its right and upper sides, where a bound that is off by one
    // would show.
    EXPECT_EQ(sheet.format(at("D10")).interiorColorIndex, CellFormat::NoFill);
    EXPECT_EQ(sheet.format(at("A9")).interiorColorIndex, CellFormat::NoFill);
    EXPECT_EQ(CellFormat::paletteColor(15), QColor(192, 192, 192));
}

TEST(ReportSheet, CellsSharingAFormatChangeOnTheirOwn) {
    ReportSheet sheet;
    // One change gives A1 to C1 equal formats. The later change to B1 must not reach its
    // neighbours, and the fill over A1:D1 must keep the bold and italic that are already there.
    sheet.changeFormat(range("A1:C1"), [](CellFormat& f) { f.bold = true; });
    sheet.changeFormat(range("B1"), [](CellFormat& f) { f.italic = true; });
    sheet.setInteriorColorIndex(range("A1:D1"), CellFormat::Grey);
    const struct {
        const char* cell;
        bool bold, italic;
        int32_t fill;
    } cases[] = {{"A1", true, false, CellFormat::Grey},
                 {"B1", true, true, CellFormat::Grey},
                 {"C1", true, false, CellFormat::Grey},
                 {"D1", false, false, CellFormat::Grey},
                 {"A2", false, false, CellFormat::NoFill}};
    for (const auto& c : cases) {
        const CellFormat& format = sheet.format(at(c.cell));
        EXPECT_EQ(format.bold, c.bold) << c.cell;
        EXPECT_EQ(format.italic, c.italic) << c.cell;
        EXPECT_EQ(format.interiorColorIndex, c.fill) << c.cell;
    }
    // A later default shows in the cells never formatted only.
    CellFormat courier = sheet.defaultFormat();
    courier.fontName = QStringLiteral("Courier");
    sheet.setDefaultFormat(courier);
    EXPECT_EQ(sheet.format(at("A2")).fontName, "Courier");
    // D1 was given nothing but a fill, yet that makes it a formatted cell: it keeps the font that
    // was the default at that time.
    EXPECT_EQ(sheet.format(at("D1")).fontName, "Arial");
}

TEST(ReportSheet, CopyKeepsTheCellsBesideTheTarget) {
    ReportSheet sheet;
    sheet.setValue(at("A1"), QStringLiteral("a"));
    sheet.setValue(at("B2"), 2.0);
    sheet.changeFormat(range("A1:B2"), [](CellFormat& f) { f.bold = true; });
    // A5 and G5 lie outside the target D5:E6 and must survive; E5 lies inside it and must go.
    for (const char* cell : {"A5", "E5", "G5"}) sheet.setValue(at(cell), QString::fromLatin1(cell));

    sheet.Copy(range("A1:B2"), at("D5"));  // onto a written row and an empty one

    // The target is D5:E6, three columns to the right and four rows down. E5 receives the empty B1
    // and loses its old text, while still taking over B1's bold format. C and F are the columns
    // just outside.
    const struct {
        const char* cell;
        const char* shows;
        bool bold;
    } cases[] = {{"D5", "a", true},   {"E5", "", true},  {"D6", "", true},  {"E6", "2", true},
                 {"A5", "A5", false}, {"C5", "", false}, {"F5", "", false}, {"G5", "G5", false},
                 {"C6", "", false},   {"F6", "", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(test::cellText(sheet, c.cell), c.shows) << c.cell;
        EXPECT_EQ(sheet.format(at(c.cell)).bold, c.bold) << c.cell;
    }
}

TEST(ReportSheet, CopyTakesValuesFormatsBordersFillsAndMerges) {
    ReportSheet sheet;
    sheet.setValue(at("A113"), QStringLiteral("Meter"));
    sheet.setValue(at("B127"), 1.5);
    sheet.changeFormat(range("B127"), [](CellFormat& f) {
        f.bold = true;
        f.numberFormat = "0.00";
        f.borders[CellFormat::Bottom] = CellFormat::Border::Medium;
    });
    sheet.setInteriorColorIndex(range("C130"), 15);
    sheet.Merge(range("C120:O122"));
    sheet.Merge(range("A1:B1"));
    // B400 lies 224 rows below B176, which is empty, so the copy has to clear it rather than skip
    // it.
    sheet.setValue(at("B400"), QStringLiteral("old"));  // inside the target, empty in the source

    // From row 113 to row 337 is a shift of 224, the height of the block, so the copy starts right
    // below its source. B127 goes to B351, C130 to C354 and the merge C120:O122 to C344:O346.
    sheet.Copy(range("A113:P336"), at("A337"));

    EXPECT_EQ(std::get<QString>(sheet.value(at("A337"))), "Meter");
    EXPECT_EQ(std::get<double>(sheet.value(at("B351"))), 1.5);
    EXPECT_EQ(sheet.format(at("B351")), sheet.format(at("B127")));
    EXPECT_EQ(sheet.format(at("C354")).interiorColorIndex, 15);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(sheet.value(at("B400"))));
    // D345 is neither corner of the merge, so this also shows that a cell in the middle finds the
    // area it belongs to.
    EXPECT_EQ(sheet.mergeAt(at("D345")), range("C344:O346"));
    EXPECT_EQ(sheet.merges().size(), 3);  // A1:B1 lies outside the source and is not copied
    EXPECT_EQ(std::get<QString>(sheet.value(at("A113"))), "Meter");

    // Overlapping source and destination copy what the source held before.
    sheet.Copy(range("A113:P336"), at("A114"));
    EXPECT_EQ(std::get<QString>(sheet.value(at("A114"))), "Meter");
    EXPECT_EQ(std::get<double>(sheet.value(at("B128"))), 1.5);
    // The block has 224 rows and the target leaves room for 11, so it would run over the sheet's
    // end.
    EXPECT_EQ(refusalOf([&] {
                  sheet.Copy(range("A113:P336"), {ReportSheet::MaxRows - 10, 1});
              }),
              ReportSheet::Refused);
    // D121:E125 runs into cells that are already merged across C to O, and a cell can belong to
    // one merge at most.
    EXPECT_EQ(refusalOf([&] { sheet.Merge(range("D121:E125")); }), ReportSheet::Refused);
}

TEST(ReportSheet, PageBreaksInSheetOrderWithOffsetAndAdd) {
    ReportSheet sheet;
    // Added out of order on purpose: the numbers used below follow the rows, not the order of
    // adding.
    for (const char* before : {"A170", "A58", "A113", "A282", "A226"})
        sheet.addHPageBreak(at(before));
    ASSERT_EQ(sheet.HPageBreaksCount(), 5);
    EXPECT_EQ(sheet.HPageBreakLocation(1), at("A58"));
    EXPECT_EQ(sheet.HPageBreakLocation(2), at("A113"));
    EXPECT_EQ(sheet.HPageBreakLocation(5), at("A282"));
    // The second break is at row 113, and 113 + 224 = 337 is where the next meter's block starts.
    // This is how a report gets breaks for further meters from those of the first.
    sheet.addHPageBreak(sheet.HPageBreakLocation(2).Offset(224));
    sheet.addHPageBreak(at("C337"));  // a second break before the same row changes nothing
    EXPECT_EQ(sheet.hPageBreakRows(), (QList<int32_t>{58, 113, 170, 226, 282, 337}));
    // Six breaks are left and they count from 1, so 7 and 0 are the nearest numbers outside.
    EXPECT_EQ(refusalOf([&] { sheet.HPageBreakLocation(7); }), ReportSheet::Refused);
    EXPECT_EQ(refusalOf([&] { sheet.HPageBreakLocation(0); }), ReportSheet::Refused);
    // There is no row above row 1 that a break could end a page after.
    EXPECT_EQ(refusalOf([&] { sheet.addHPageBreak(at("A1")); }), ReportSheet::Refused);
}

TEST(ReportSheet, PrintRange) {
    ReportSheet sheet;
    EXPECT_FALSE(sheet.PrintRange());
    sheet.setPrintRange(range("A1:O785"));
    EXPECT_EQ(sheet.PrintRange(), range("A1:O785"));
    EXPECT_EQ(
        refusalOf([&] { sheet.setPrintRange(CellRange(1, 1, ReportSheet::MaxRows + 1, 15)); }),
        ReportSheet::Refused);
    // The refused call must not have touched the range set before it.
    EXPECT_EQ(sheet.PrintRange(), range("A1:O785"));
}

TEST(ReportWorkbook, TemplatesThatCannotBeReadAreRefused) {
    // In order: an unclosed document, a wrong root, a root without a sheet, an unknown element, a
    // bad address, a range of 26 * 9999 cells, three values that cannot be read or are out of
    // range, and nesting 100000 deep, without and with a document type line. All must end in the
    // same refusal, the deep ones without exhausting the stack.
    const QString cases[] = {
        QStringLiteral("<ReportTemplate><Sheet><Text cell='A1'>x</Text>"),
        QStringLiteral("<Other/>"),
        QStringLiteral("<ReportTemplate/>"),
        QStringLiteral("<ReportTemplate><Sheet><Bogus/></Sheet></ReportTemplate>"),
        QStringLiteral("<ReportTemplate><Sheet><Text cell='A0'>x</Text></Sheet></ReportTemplate>"),
        QStringLiteral(
            "<ReportTemplate><Sheet><Style range='A1:Z9999' bold='1'/></Sheet></ReportTemplate>"),
        QStringLiteral(
            "<ReportTemplate><Sheet><Style range='A1' bold='maybe'/></Sheet></ReportTemplate>"),
        QStringLiteral(
            "<ReportTemplate><Sheet><Style range='A1' fill='99'/></Sheet></ReportTemplate>"),
        QStringLiteral(
            "<ReportTemplate><Sheet><Number cell='A1' value='x'/></Sheet></ReportTemplate>"),
        QStringLiteral("<ReportTemplate><Sheet>") +
            QString::fromLatin1(test::nestedElements(100000)) +
            QStringLiteral("</Sheet></ReportTemplate>"),
        QString::fromLatin1(test::kDoctypeLine) + QStringLiteral("<ReportTemplate><Sheet>") +
            QString::fromLatin1(test::nestedElements(100000)) +
            QStringLiteral("</Sheet></ReportTemplate>"),
    };
    for (const QString& body : cases) {
        const QString path = writeTemplate(body);
        EXPECT_EQ(refusalOf([&] { ReportWorkbook::Add(path); }), ReportSheet::Refused)
            << body.toStdString();
    }
    // No file was written under this name, so a missing template is refused with the same number
    // as a malformed one.
    EXPECT_EQ(refusalOf([] { ReportWorkbook::Add(QDir(test::freshFolder()).filePath("zeq.xml")); }),
              ReportSheet::Refused);
}

// The refusal names the file and why, the parser's place included.
TEST(ReportWorkbook, ARefusedTemplateIsNamedWithItsReason) {
    const QString wide = QStringLiteral("<ReportTemplate/>");
    const struct {
        QByteArray bytes;
        QString why;
    } cases[] = {
        // 3.5 MB, within the bound of a template's size.
        {test::kDoctypeLine + "\n<ReportTemplate><Sheet>" + test::nestedElements(500000) +
             "</Sheet></ReportTemplate>",
         xmlTooDeepReason() + " (line 2)"},
        {QByteArray(QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom)(wide)),
         "it is UTF-16 text; a report template is UTF-8 or windows-1252"},
        {QByteArray("<ReportTemplate>\n\0</ReportTemplate>", 35), "it holds a NUL byte (line 2)"},
        {"<ReportTemplate><Sheet><Numbr cell='A1'/></Sheet></ReportTemplate>",
         "<Numbr> is unknown"},
    };
    for (const auto& c : cases) {
        const QString path = QDir(test::freshFolder()).filePath("t.xml");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        // Closing writes out the buffered bytes before the template is read from the same path.
        file.close();
        try {
            ReportWorkbook::Add(path);
            // Without this a template that loads would pass, as the checks stand in the catch
            // block.
            ADD_FAILURE() << "loaded";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), ReportSheet::Refused);
            EXPECT_EQ(e.description().toStdString(),
                      ("Report template " + path + ": " + c.why).toStdString());
        }
    }
}

// Without the one opening a named pipe in the template's place held the report.
TEST(ReportWorkbook, WhatIsNoFileIsRefusedByName) {
    const test::Deadline deadline;
    // Unlike the PDF test, this one leaves out no kind, so the unreadable file has to be refused
    // with its reason as well.
    for (const test::SpecialFile& special : test::specialFilesAndBrokenLinks()) {
        SCOPED_TRACE(special.name);
        const QString path = QDir(test::freshFolder()).filePath("zeq report template.xml");
        ASSERT_TRUE(test::makeSpecial(special.kind, path));
        try {
            ReportWorkbook::Add(path);
            ADD_FAILURE() << "loaded";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), ReportSheet::Refused);
            EXPECT_TRUE(e.description().startsWith("Report template " + path + ": "))
                << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(special.why)))
                << e.description().toStdString();
        }
    }
}

TEST(ReportWorkbook, TemplateElementsBuildTheSheet) {
    // Puts one element of nearly each kind into a single sheet, with values that differ from one
    // another so that a mixed-up attribute shows.
    const QString path = writeTemplate(
        QStringLiteral("<ReportTemplate><Sheet name='S'>"
                       "<PageSetup orientation='landscape' margins='10 20 30 40' fitToWidth='0'/>"
                       "<Standard font='Courier' size='9' width='50' height='14'/>"
                       "<Column columns='B:C' width='20'/><Row rows='5' height='3'/>"
                       "<Style range='A1:B2' bold='1' align='right' format='0.00' fill='6'/>"
                       "<Border range='A1:B2' edges='outline' weight='medium'/>"
                       "<Merge range='A1:B1'/><Text cell='A1'>Title &amp; more</Text>"
                       "<Number cell='C3' value='2.5'/><Series range='A9:A11' start='26'/>"
                       "<PageBreak before='A58'/><PrintRange range='A1:O337'/>"
                       "</Sheet></ReportTemplate>"));
    ReportWorkbook book = ReportWorkbook::Add(path);
    ASSERT_EQ(book.Count(), 1);
    const ReportSheet& s = book.Sheets(1);
    EXPECT_EQ(s.Name(), "S");
    EXPECT_EQ(s.PageSetup().orientation, QPageLayout::Landscape);
    // The four margins read in the order left, top, right, bottom.
    EXPECT_EQ(s.PageSetup().margins, QMarginsF(10, 20, 30, 40));
    EXPECT_FALSE(s.PageSetup().fitToWidth);
    // Column A has no Column element and falls back to the Standard width, while C is the end of
    // B:C and takes 20. Rows 5 and 6 show the same for heights.
    EXPECT_EQ(s.ColumnWidth(1), 50);
    EXPECT_EQ(s.ColumnWidth(3), 20);
    EXPECT_EQ(s.RowHeight(5), 3);
    EXPECT_EQ(s.RowHeight(6), 14);
    const CellFormat& a1 = s.format(at("A1"));
    EXPECT_TRUE(a1.bold);
    // The Style element names no font, so A1 keeps the one from Standard, which stands before it
    // in the template.
    EXPECT_EQ(a1.fontName, "Courier");
    EXPECT_EQ(a1.hAlign, CellFormat::HAlign::Right);
    EXPECT_EQ(a1.numberFormat, "0.00");
    EXPECT_EQ(a1.interiorColorIndex, 6);
    EXPECT_EQ(a1.borders[CellFormat::Top], CellFormat::Border::Medium);
    EXPECT_EQ(a1.borders[CellFormat::Left], CellFormat::Border::Medium);
    // An outline runs round the range and not round each cell. A1 is the upper left corner of
    // A1:B2 and gets top and left edges; its right edge lies inside, and B2 carries the outer one.
    EXPECT_EQ(a1.borders[CellFormat::Right], CellFormat::Border::None);
    EXPECT_EQ(s.format(at("B2")).borders[CellFormat::Right], CellFormat::Border::Medium);
    EXPECT_EQ(s.mergeAt(at("B1")), range("A1:B1"));
    EXPECT_EQ(std::get<QString>(s.value(at("A1"))), "Title & more");
    EXPECT_EQ(std::get<double>(s.value(at("C3"))), 2.5);
    // The series starts at 26 and rises by 1 a row: A9 is 26, A10 is 27, A11 is 28.
    EXPECT_EQ(std::get<double>(s.value(at("A11"))), 28);
    EXPECT_EQ(s.hPageBreakRows(), QList<int32_t>{58});
    EXPECT_EQ(s.PrintRange(), range("A1:O337"));
    // Sheets count from 1 and the template has one, so 2 is past the end.
    EXPECT_EQ(refusalOf([&] { book.Sheets(2); }), VbError::SubscriptOutOfRange);
    EXPECT_EQ(book.addSheet().Name(), "Sheet2");
}

// The shipped template: the device part above row 113, the first meter's block A113:P336 with
// page breaks 2 to 5, printed from A to O.
TEST(ReportWorkbook, ShippedTemplateHasTheLayoutTheReportNeeds) {
    ReportWorkbook book =
        ReportWorkbook::Add(QStringLiteral(ZEQ_SOURCE_DIR "/data/") + modReport::TemplateFileName);
    const ReportSheet& s = book.Sheets(1);
    EXPECT_EQ(s.hPageBreakRows(), (QList<int32_t>{58, 113, 170, 226, 282}));
    // One meter ends the range at 224 + 113 = 337, the same sum that the three-meter report uses.
    // Column P belongs to the block that is copied but is not printed.
    EXPECT_EQ(s.PrintRange(), range("A1:O337"));
    // A merge has to lie wholly above the meter block or wholly inside it. One that crossed row
    // 113 or 336 would not belong to the block as a whole and could not be repeated with it for
    // the next meter.
    for (const CellRange& merged : s.merges())
        EXPECT_TRUE(merged.last.row < 113 || (merged.first.row >= 113 && merged.last.row <= 336))
            << merged.toA1().toStdString();
    // std::get throws when the cell holds another type, so these two samples also show that the
    // numbers are stored as numbers and not as text.
    EXPECT_EQ(std::get<double>(s.value(at("A33"))), 25);
    EXPECT_EQ(std::get<double>(s.value(at("E173"))), 151);
}
