/*
 * Checks the calibration data report from its smallest pieces to a written PDF: the texts cut from
 * a record, valid sheet names, the proposed file name, the filling of a template's named places,
 * and the bounds on nested HTML. The text tests use records built by hand. The document tests load
 * a template with fromTemplate, fill it and read it back through bookmarkText, bodyText and
 * footerText. Failures come back in two ways: a template that cannot be used makes fromTemplate
 * throw a VbError, while FillCalDataDocument passes the text of a failed step to its callback and
 * carries on.
 */
#include "app/reports/CalDataReport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "app/reports/CalDataDocument.h"
#include "app/reports/CalDataTexts.h"
#include "app/reports/CalDataWorkbook.h"
#include "app/reports/HtmlNesting.h"
#include "app/reports/modReport.h"
#include "common/VbError.h"
#include "common/XmlDocument.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "tests/support/Deadline.h"
#include "tests/support/NestedXml.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TestPaths.h"

using namespace zeq;

namespace {

const QString kTemplate = QStringLiteral(ZEQ_SOURCE_DIR "/data/cal data template.xml");

udtCalData withTagReport(const QString& report) {
    udtCalData record;
    record.FieldTags.Report = report;
    return record;
}

// Puts the body in a CDATA section, so its HTML need not be well-formed XML and an unclosed
// paragraph is fine, but it must not contain the closing mark of such a section. The footer holds
// one place of its own, so FooterReportNumber exists even when the body leaves places out.
QString writeTemplate(const QString& body) {
    const QString path = QDir(test::freshFolder()).filePath("template.xml");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("<CalDataTemplate><Body><![CDATA[" + body +
                "]]></Body><Footer><![CDATA[<p>No. [[FooterReportNumber]]</p>]]></Footer>"
                "</CalDataTemplate>")
                   .toUtf8());
    // The QFile goes out of scope here, which flushes and closes it before the caller opens the
    // path.
    return path;
}

}  // namespace

// A tag line holds up to two pairs of name and value with tabs between them. Only the lines
// between the heading and the closing rule come back; one that holds just the empty spare slot is
// dropped, but a spare slot that follows a tag stays as trailing tabs.
TEST(CalDataTexts, FieldTagLinesKeepEveryReceivedTag) {
    const QString head = "Kestrix Calibration Report\r\nMonday\r\n\r\n";
    const QString tail = "\r\n\r\n" + QString(80, u'=');
    struct Case {
        const char* name;
        QString report;
        QStringList lines;
    };
    const Case cases[] = {
        {"odd count: the last tag shares its line with the spare slot",
         head + "a\t1\tb\t2\r\nc\t3\t\t" + tail,
         {"a\t1\tb\t2", "c\t3\t\t"}},
        {"even count: the spare slot alone is dropped",
         head + "a\t1\tb\t2\r\n\t" + tail,
         {"a\t1\tb\t2"}},
        {"a filled spare slot is a tag",
         head + "a\t1\tb\t2\r\nc\t3" + tail,
         {"a\t1\tb\t2", "c\t3"}},
        {"no tags", head + "\t" + tail, {}},
        {"a record never read", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalDataTexts::tagLines(withTagReport(c.report)), c.lines) << c.name;
}

TEST(CalDataTexts, DataTableTextOfTheVisibleColumns) {
    udtCalDataTable table;
    table.Columns = 3;
    table.Rows = 2;
    table.Headers = {"Hz", "K", "T", ""};
    // Points run row by row: with three columns, index 3 is row 2, column 1, so 1e-05 is the
    // second value under Hz.
    table.DataPoint = {10, 1.5, 20, 1e-05, 0.25, -3};
    EXPECT_EQ(CalDataTexts::dataTableText(table, {true, true, true}),
              "Hz\r\nK\r\nT\r\n10\r\n1.5\r\n20\r\n1E-05\r\n0.25\r\n-3\r\n");
    EXPECT_EQ(CalDataTexts::dataTableText(table, {true, false, true}),
              "Hz\r\nT\r\n10\r\n20\r\n1E-05\r\n-3\r\n");
    // Three columns with two flags: the first is hidden, the third has no flag and counts as
    // visible, which gives 2.
    EXPECT_EQ(CalDataTexts::visibleCount(table, {false, true}), 2);
    EXPECT_EQ(CalDataTexts::dataTableText(udtCalDataTable{}, {}), "");
    // A cell that could not be read, and one that never came, are empty in the report's table.
    table.DataPoint = {10, std::nullopt, 20, 1e-05};
    // Nine lines still come out, three headings and six cells. Dropping an empty one would shift
    // later values into the wrong column.
    EXPECT_EQ(CalDataTexts::dataTableText(table, {true, true, true}),
              "Hz\r\nK\r\nT\r\n10\r\n\r\n20\r\n1E-05\r\n\r\n\r\n");
}

// A cell's position follows from its index and the column count: with two columns, index 3 is row
// 2, column 2. The second heading is empty, so that cell is named by its column number.
TEST(CalDataTexts, ShortfallNamesTheCellsNotReadAndThePointsThatCame) {
    udtCalDataTable table;
    table.Columns = 2;
    table.Headers = {"Freq", ""};
    const auto none = std::nullopt;
    struct Case {
        const char* name;
        QList<std::optional<double>> points;
        int32_t announced;
        QString text;
    };
    // A cell that came but could not be read still counts as a point that came, so 1 and an unread
    // cell against 4 announced gives 2 of 4. Five cells are named and the rest counted: seven
    // unread ones leave 2 more.
    const Case cases[] = {
        {"whole", {1, 2, 3, 4}, 4, ""},
        {"a header missing names the column",
         {none, 2, 3, none},
         4,
         "Cells that could not be read: row 1 Freq, row 2 column 2"},
        {"more than five are counted",
         {none, none, none, none, none, none, none},
         7,
         "Cells that could not be read: row 1 Freq, row 1 column 2, row 2 Freq, row 2 column 2, "
         "row 3 Freq and 2 more"},
        {"stopped short", {1, 2, 3}, 8, "Incomplete: 3 of 8 data points came"},
        {"both",
         {1, none},
         4,
         "Incomplete: 2 of 4 data points came; cells that could not be read: row 1 column 2"},
    };
    for (const Case& c : cases) {
        table.DataPoint = c.points;
        table.AnnouncedPoints = c.announced;
        EXPECT_EQ(CalDataTexts::shortfall(table), c.text) << c.name;
    }
    EXPECT_EQ(CalDataTexts::shortfall(udtCalDataTable{}), "");
}

// Names follow the rules of a spreadsheet: 31 characters at most, none of the characters / : * ? [
// ] or backslash, no apostrophe at either end, and history is reserved. Names that differ only in
// case collide, so a number is added until the name is free.
TEST(CalDataWorkbook, SheetNamesMadeValidAndUnique) {
    struct Case {
        QString name;
        QStringList taken;
        QString valid;
    };
    // The number has to fit within the limit too. The long name is cut to 31 characters, and when
    // that is taken, to 27, so that the four characters of a space and (2) bring it back to 31.
    const Case cases[] = {
        {"0 - CAL-A", {}, "0 - CAL-A"},
        {"1 - A/B:C*D?[E]\\", {}, "1 - A_B_C_D__E__"},
        {"'quoted'", {}, "quoted"},
        {"", {}, "Sheet"},
        {"history", {}, "history (2)"},
        {"0 - Cal-A", {"0 - CAL-A"}, "0 - Cal-A (2)"},
        {"0 - CAL-A", {"0 - CAL-A", "0 - CAL-A (2)"}, "0 - CAL-A (3)"},
        {"12 - A calibration run of the longest name", {}, "12 - A calibration run of the l"},
        {"12 - A calibration run of the longest name",
         {"12 - A calibration run of the l"},
         "12 - A calibration run of t (2)"},
    };
    for (const Case& c : cases) {
        const QString valid = CalDataWorkbook::validSheetName(c.name, c.taken);
        EXPECT_EQ(valid, c.valid) << c.name.toStdString();
        EXPECT_LE(valid.size(), CalDataWorkbook::MaxSheetName);
    }
}

TEST(CalDataReport, DefaultNameFromTheRecordOrTheFirstMeter) {
    udtCalData record;
    record.FieldTags.File = "AB_12_3";
    // The record's own file name comes first, with its underscores removed, so no profile is
    // needed here.
    EXPECT_EQ(modReport::CalDataDefaultName(record, nullptr), "AB123");
    // The name proposed is never hidden nor a step up.
    record.FieldTags.File = "..\\x_1";
    EXPECT_EQ(modReport::SafeFileName(modReport::CalDataDefaultName(record, nullptr)), "x1");
    Profile profile;
    auto meter = std::make_shared<MeterInfo>();
    meter->setSerialNumber("M-77");
    profile.Meters()->AddMeter(meter);
    EXPECT_EQ(modReport::CalDataDefaultName(udtCalData{}, &profile), "M-77");
    // No meter to name it after ends the report.
    Profile none;
    none.setmvarMeters(nullptr);
    EXPECT_THROW(modReport::CalDataDefaultName(udtCalData{}, &none), VbError);
    EXPECT_THROW(modReport::CalDataDefaultName(udtCalData{}, nullptr), VbError);
}

TEST(CalDataReport, NamedPlacesFilledAndRefillable) {
    CalDataDocument document = CalDataDocument::fromTemplate(kTemplate);
    udtCalData record;
    record.FieldTags.Customer = "Acme";
    record.FieldTags.SerialNumber = "SN1";
    QStringList shown;
    // The data table fails because the record has no columns. That failure reaches the callback
    // and the other places are still filled.
    modReport::FillCalDataDocument(document, record, "R-100.pdf", {},
                                   [&](const QString& text) { shown << text; });
    // A record never read: every place filled with its empty text, Notes with a lone line
    // break; the table cannot be made and says why.
    EXPECT_EQ(shown, QStringList({"Value out of range"}));
    EXPECT_EQ(document.bookmarkText("Custname"), "Acme");
    EXPECT_EQ(document.bookmarkText("Model"), "");
    EXPECT_EQ(document.bookmarkText("Notes"), "\r\n");
    EXPECT_EQ(document.bookmarkText("Report"), "R-100.pdf");
    EXPECT_EQ(document.bookmarkText("FooterReportNumber"), "R-100.pdf");
    EXPECT_TRUE(document.footerText().contains("R-100.pdf"));
    EXPECT_FALSE(document.bodyText().contains("[["));
    // A filled place keeps its name, so a second text replaces the first instead of being added to
    // it, and the neighbouring place keeps its own.
    document.SetBookmarkText("Custname", "Beta Flow");
    EXPECT_EQ(document.bookmarkText("Custname"), "Beta Flow");
    EXPECT_FALSE(document.bodyText().contains("Acme"));
    EXPECT_EQ(document.bookmarkText("SN"), "SN1");
}

TEST(CalDataReport, MissingPlaceReportedAndTheReportGoesOn) {
    CalDataDocument document = CalDataDocument::fromTemplate(
        writeTemplate("<p>[[Custname]] [[SN]]</p><p>[[DataTable]]</p>"));
    udtCalData record;
    record.FieldTags.Customer = "Acme";
    record.FieldTags.SerialNumber = "SN1";
    // A table of one cell lets the table step succeed, so the messages counted below stem from
    // absent places alone.
    record.DataPoints.Columns = 1;
    record.DataPoints.Rows = 1;
    record.DataPoints.Headers = {"Hz", ""};
    record.DataPoints.DataPoint = {50};
    QStringList shown;
    modReport::FillCalDataDocument(document, record, "R.pdf", {},
                                   [&](const QString& text) { shown << text; });
    const QString missing = "The requested member of the collection does not exist.";
    EXPECT_EQ(shown, QStringList({missing, missing, missing, missing, missing}));  // 5 absent
    EXPECT_EQ(document.bodyText(), "Acme SN1\n\nHz\n50\n");
    const QString pdf = QDir(test::freshFolder()).filePath("r.pdf");
    EXPECT_EQ(document.writePdf(pdf, QPageSize(QPageSize::A4)), 1);
    EXPECT_TRUE(QFile::exists(pdf));
}

// Every template that cannot be used is refused by its name and the reason. Without the one
// opening a named pipe held the report; without a bound on the HTML's nesting 20 tables, one in
// another, took minutes, and 95,000 <div> longer still.
TEST(CalDataReport, TemplateFaultsNameTheFileAndWhy) {
    const test::Deadline deadline;
    const auto wrapped = [](const QByteArray& body) {
        return "<CalDataTemplate>\n<Body><![CDATA[\n" + body + "]]></Body></CalDataTemplate>";
    };
    const QByteArray tables = QByteArray("<table><tr><td>x").repeated(20) + "[[DataTable]]" +
                              QByteArray("</td></tr></table>").repeated(20);
    const QByteArray divs = QByteArray("<div>").repeated(95000) + "x" +
                            QByteArray("</div>").repeated(95000);
    const QString wide = QStringLiteral("<CalDataTemplate><Body/></CalDataTemplate>");
    const struct {
        const char* name;
        QByteArray bytes;
        QString why;
    } cases[] = {
        {"cut", "<CalDataTemplate><Body>", "Start-end tags mismatch (line 1)"},
        {"no body", "<CalDataTemplate/>", "it has no <CalDataTemplate> with a <Body>"},
        {"deep XML", "<CalDataTemplate>\n<Body>" + test::nestedElements(100000) + "</Body></CalDataTemplate>",
         xmlTooDeepReason() + " (line 2)"},
        {"UTF-16", "\xFF\xFE" + QByteArray(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2),
         "it is UTF-16 text; a report template is UTF-8 or windows-1252"},
        {"20 nested tables", wrapped("<p>Head</p>\n" + tables), "its <Body> nests tables more than 8 deep (line 4)"},
        {"95,000 nested div", wrapped(divs),
         "its <Body> nests HTML elements more than 64 levels deep (line 3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QDir(test::freshFolder()).filePath("template.xml");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        // Closed before loading, as bytes still in the buffer would make the template look cut
        // short.
        file.close();
        try {
            CalDataDocument::fromTemplate(path);
            ADD_FAILURE() << "a broken template was accepted";
        } catch (const VbError& e) {
            EXPECT_EQ(e.description(), "Report template " + path + ": " + c.why);
        }
    }
    for (const test::SpecialFile& special : test::specialFilesAndBrokenLinks()) {
        SCOPED_TRACE(special.name);
        const QString path = QDir(test::freshFolder()).filePath("cal data template.xml");
        ASSERT_TRUE(test::makeSpecial(special.kind, path));
        try {
            CalDataDocument::fromTemplate(path);
            ADD_FAILURE() << "a special file was accepted";
        } catch (const VbError& e) {
            EXPECT_TRUE(e.description().startsWith("Report template " + path + ": "))
                << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(special.why)))
                << e.description().toStdString();
        }
    }
}

// Within the bounds a template loads and writes, its data table placed in its innermost table.
TEST(CalDataReport, NestingWithinTheBoundsIsWritten) {
    // One level is left free for the data table, which goes in at the marker and brings the
    // nesting up to the bound itself.
    const QByteArray tables =
        QByteArray("<table><tr><td>x").repeated(HtmlNesting::MaxTables - 1) + "[[DataTable]]" +
        QByteArray("</td></tr></table>").repeated(HtmlNesting::MaxTables - 1);
    // Elements a word processor closes by themselves do not add up.
    const QByteArray siblings = QByteArray("<p>para").repeated(500) + "<ul>" +
                                QByteArray("<li>item").repeated(500) + "</ul><table>" +
                                QByteArray("<tr><td>cell<td>cell").repeated(500) + "</table>";
    const QString path = writeTemplate(QString::fromUtf8(siblings + tables));
    CalDataDocument document = CalDataDocument::fromTemplate(path);
    udtCalDataTable table;
    table.Rows = 1;
    document.InsertDataTable(table, 1, QStringLiteral("H\r\n1\r\n"));
    const QString pdf = QDir(test::freshFolder()).filePath("nested.pdf");
    EXPECT_GE(document.writePdf(pdf, QPageSize(QPageSize::A4)), 1);
    EXPECT_TRUE(QFile::exists(pdf));
}

// The result of check tells where the offending tag begins, and it reads as true only when a bound
// was passed.
TEST(HtmlNesting, CountsWhatEnclosesWhatFollows) {
    const struct {
        const char* html;
        qsizetype at;  // where the start tag past a bound begins, -1 for none
    } cases[] = {
        {"<br><img src='a'><hr/><div/><span/>", -1},
        {"<!-- <div><div> --><p>a</p>", -1},
        {"<b attr='>'><i>x</i></b>", -1},
        {"<td>a<td>b<th>c", -1},
        {"</div></div><div>", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(HtmlNesting::check(c.html).at, c.at);
    }
    const QByteArray deep = QByteArray("<span>").repeated(HtmlNesting::MaxDepth);
    // Reaching the bound is allowed; the next start tag is the one refused, and it begins right
    // after the existing ones.
    EXPECT_FALSE(HtmlNesting::check(deep));
    EXPECT_EQ(HtmlNesting::check(deep + "<b>").at, deep.size());
    // An end tag closes what opened since its start tag; one of no open element closes nothing.
    EXPECT_FALSE(HtmlNesting::check((QByteArray("<div>") + deep.first(deep.size() - 6) + "</div>")
                                        .repeated(3)));
    // The span end tags match nothing open, so the div elements pile up to one more than the
    // bound.
    EXPECT_TRUE(HtmlNesting::check(QByteArray("<div></span>").repeated(HtmlNesting::MaxDepth + 1)));
}
