/*
 * Checks how a sheet is cut into pages and written as a PDF. The first test feeds small sheets to
 * the pagination alone; the next fills the template from a three-meter profile, writes it and
 * reads the result back with pdfinfo and pdftotext, so both tools must be installed. The last two
 * cover failures: a write that cannot be done has to throw a VbError and leave the target as it
 * was.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <functional>

#include "app/reports/CalDataDocument.h"
#include "app/reports/ReportPagination.h"
#include "app/reports/ReportPdfWriter.h"
#include "app/reports/ReportSteps.h"
#include "app/reports/modReport.h"
#include "common/VbError.h"
#include "tests/app/reports/ReportFixtures.h"
#include "tests/support/Deadline.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TestPaths.h"

using namespace zeq;

TEST(ReportPagination, ManualBreaksKeptAndTallSegmentsBrokenAutomatically) {
    ReportSheet sheet;
    sheet.setStandardHeight(10);
    sheet.addHPageBreak({6, 1});
    const CellRange print(1, 1, 40, 3);
    using Page = ReportPagination::Page;
    // 1000 points hold all 40 rows of 10 points, so the one cut here comes from the manual break,
    // and a break before row 6 ends the first page at row 5.
    EXPECT_EQ(ReportPagination::pages(sheet, print, 1000, 1), (QList<Page>{{1, 5}, {6, 40}}));
    // 35 rows of 10 points do not fit 120 points: breaks after every 12 rows.
    EXPECT_EQ(ReportPagination::pages(sheet, print, 120, 1),
              (QList<Page>{{1, 5}, {6, 17}, {18, 29}, {30, 40}}));
    // At half size 24 rows fit.
    EXPECT_EQ(ReportPagination::pages(sheet, print, 120, 0.5),
              (QList<Page>{{1, 5}, {6, 29}, {30, 40}}));
    sheet.setStandardWidth(100);
    // Three columns of 100 are 300 wide, so a width of 150 gives 0.5. A width of 600 would give 2,
    // but the scale stops at 1 and a narrow sheet is not enlarged.
    EXPECT_DOUBLE_EQ(ReportPagination::scale(sheet, print, 150), 0.5);
    EXPECT_DOUBLE_EQ(ReportPagination::scale(sheet, print, 600), 1);
}

// The three-meter report: two device pages and four pages per meter, as the breaks give them;
// the text of the PDF holds the device's and every meter's values.
TEST(ReportPdf, ThreeMeterReportPagesAndText) {
    auto profile = test::loadProfile("reports/three_meters.tvp");
    // FillSheet below dereferences the profile, so a fixture that did not load has to end the test
    // here.
    ASSERT_TRUE(profile);
    ReportWorkbook book = test::shippedWorkbook();
    ReportSheet& sheet = book.Sheets(1);
    ReportSteps steps({});
    // The steps need their target sheet before FillSheet writes through them.
    steps.setSheet(&sheet);
    modReport::FillSheet(steps, *profile, test::editorLists());
    // The device part takes rows 1 to 112 and each meter 224 rows, so the third meter ends at row
    // 112 + 672 = 784. The range goes one row further, to 785, and that row must not become a page
    // of its own: 2 + 3 * 4 = 14 pages.
    sheet.setPrintRange(CellRange(1, 1, 3 * 224 + 113, 15));
    const QString pdf = QDir(test::freshFolder()).filePath("three.pdf");

    // Both sizes go to the same path, so the tools below read the Letter version, written last.
    for (const QPageSize& size : {QPageSize(QPageSize::A4), QPageSize(QPageSize::Letter)})
        EXPECT_EQ(ReportPdfWriter::write(sheet, pdf, size), 14) << size.name().toStdString();

    const QString info = test::runTool("pdfinfo", {pdf});
    // The word boundary keeps a count such as 140 from matching. A pdfinfo that failed gives empty
    // text, which does not match either.
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+14\\b"))) << info.toStdString();
    const QString text = test::runTool("pdftotext", {"-layout", pdf, "-"});
    ASSERT_FALSE(text.isEmpty());
    for (const char* expected : {"ZEQ Profile Report",
                                 "ZQ-4471",
                                 "ZEQ16-2",
                                 "3.12b",
                                 "38400",
                                 "4-20 ma",
                                 "Frequency Sum",
                                 "PCB Oscillation",
                                 "3686400",
                                 "M-1001",
                                 "M-1002",
                                 "M-1003",
                                 "Kerosene 1",
                                 "Nitrogen",
                                 "Turbine (Liquid - Auto Viscosity)",
                                 "QLX",
                                 "Kfactor",
                                 "Strouhal",
                                 "PSIG",
                                 "1.7E-05",
                                 "10.7316",
                                 "14.696",
                                 "Calibrated on stand 4",
                                 "Compressability Constants",
                                 "26000"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // pdftotext ends each page with a form feed, so this counts the pages a second time, from the
    // text.
    EXPECT_EQ(text.count(QChar('\f')), 14);
}

TEST(ReportPdf, NoPrintRangeOrNoFolderIsAnErrorAndLeavesNoFile) {
    ReportSheet sheet;
    const QString folder = test::freshFolder();
    EXPECT_THROW(
        ReportPdfWriter::write(sheet, QDir(folder).filePath("a.pdf"), QPageSize(QPageSize::A4)),
        VbError);
    // With a print range set, the missing folder "no" is the cause left for the second refusal.
    sheet.setPrintRange(CellRange(1, 1, 2, 2));
    EXPECT_THROW(
        ReportPdfWriter::write(sheet, QDir(folder).filePath("no/a.pdf"), QPageSize(QPageSize::A4)),
        VbError);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

// Both PDFs, the profile report's and the calibration record's, onto what is no file: refused,
// naming it and why, and left as it was. Without the guarded write they said they succeeded and
// put a file in the place of the named pipe or the device node.
TEST(ReportPdf, BothWritersRefuseWhatIsNoFileAndReplaceNothing) {
    // Lives until the end of the test and so spans the writes of both writers.
    const test::Deadline deadline;
    ReportSheet sheet;
    sheet.setPrintRange(CellRange(1, 1, 2, 2));
    const CalDataDocument record =
        CalDataDocument::fromTemplate(QStringLiteral(ZEQ_SOURCE_DIR "/data/cal data template.xml"));
    // Gives the two writers one signature, so the same loop drives both. The lambdas hold the
    // sheet and the record by reference, and both outlive the table.
    const struct {
        const char* name;
        std::function<void(const QString& path)> write;
    } writers[] = {
        {"report",
         [&](const QString& path) {
             ReportPdfWriter::write(sheet, path, QPageSize(QPageSize::A4));
         }},
        {"calibration record",
         [&](const QString& path) { record.writePdf(path, QPageSize(QPageSize::A4)); }},
    };
    const QDir folder(test::freshFolder());
    for (const auto& writer : writers) {
        // paths and whys run in step: entry i of one belongs to entry i of the other. The device
        // node exists on the system already, while the other targets are made in the test's
        // folder.
        QStringList paths{QStringLiteral("/dev/full")};
        QStringList whys{QStringLiteral("it is not a file (a device)")};
        for (const test::SpecialFile& special : test::specialFilesAndBrokenLinks()) {
            if (special.kind == test::Special::Unreadable) continue;
            // The writer's name keeps the two rounds from meeting at the same path, and a slash in
            // a special file's name would otherwise be taken for a folder.
            paths << folder.filePath(QString::fromUtf8(writer.name) + u' ' +
                                     QString::fromUtf8(special.name).replace(u'/', u'_') +
                                     QStringLiteral(".pdf"));
            whys << QString::fromUtf8(special.why);
            ASSERT_TRUE(test::makeSpecial(special.kind, paths.last()));
        }
        for (qsizetype i = 0; i < paths.size(); ++i) {
            SCOPED_TRACE(std::string(writer.name) + " onto " + paths[i].toStdString());
            const QString before = test::standing(paths[i]);
            // Stays empty when the write does not throw, which then fails the check of the
            // message's beginning.
            QString refusal;
            try {
                writer.write(paths[i]);
            } catch (const VbError& e) {
                refusal = e.description();
            }
            EXPECT_TRUE(refusal.startsWith("PDF " + paths[i] + ": " + whys[i]))
                << refusal.toStdString();
            EXPECT_EQ(test::standing(paths[i]), before);
        }
    }
}
