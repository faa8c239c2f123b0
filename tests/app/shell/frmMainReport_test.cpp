/*
 * Runs the report from the main window's menu to the finished PDF, with the file dialog, message
 * boxes and launcher replaced by recorders that are given their answers beforehand. An answer
 * therefore has to be set before the menu action is triggered. Successful reports are turned back
 * into text and searched for values of the profile or of unsaved edits. The other tests stop the
 * report at an unstorable value, a cancelled file question or an unreadable template, and check
 * what the user is told and that no report is opened or left behind.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTextEdit>

#include "app/editor/frmSimpleView.h"
#include "app/reports/ReportLists.h"
#include "app/reports/modReport.h"
#include "app/shell/ErrorLog.h"
#include "app/shell/frmError.h"
#include "widgets/FlexGrid.h"
#include "tests/app/reports/ReportFixtures.h"
#include "tests/app/shell/MainWindowFixture.h"
#include "tests/support/Deadline.h"
#include "tests/support/NestedXml.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TestPaths.h"

namespace zeq {
namespace {

using test::MainWindowFixture;
using namespace std::chrono_literals;

// Gets the text by running the pdftotext tool, where "-" sends the output to standard output and
// -layout keeps the placement on the page. If the tool is missing, takes over 60 seconds or exits
// with an error, the result is empty, so a caller's search for expected text fails.
QString pdfText(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The report names meter types and units by the editor's own lists, in their order.
TEST(frmMainReport, TheEditorHandsTheReportItsListTexts) {
    MainWindowFixture f;
    auto main = f.start();
    const ReportLists lists = main->frmS()->reportLists();
    const ReportLists expected = test::editorLists();
    // The lists are compared one by one so that a failure tells which of them differs.
    EXPECT_EQ(lists.meterTypes, expected.meterTypes);
    EXPECT_EQ(lists.analogOutputUnits, expected.analogOutputUnits);
    EXPECT_EQ(lists.frequencyOutputUnits, expected.frequencyOutputUnits);
    EXPECT_EQ(lists.pressureUnits, expected.pressureUnits);
}

TEST(frmMainReport, ReportMenuWritesTheEditorsProfileAsPdfAndOpensIt) {
    MainWindowFixture f;
    auto main = f.start({test::fixturePath(QStringLiteral("reports/three_meters.tvp"))});
    const QString chosen = QDir(f.home).filePath(QStringLiteral("three"));
    f.services.fileDialog.answer(chosen);
    main->findChild<QAction*>(QStringLiteral("mnuReport"))->trigger();

    ASSERT_EQ(f.services.fileDialog.requests().size(), 1);
    EXPECT_EQ(f.services.fileDialog.requests().first().options.DialogTitle,
              QStringLiteral("Save Report As"));
    EXPECT_EQ(main->statusText(), QStringLiteral("Report - Finished PDF Creation"));
    // The dialog's answer has no extension; the report adds it, so "three" becomes "three.pdf",
    // and that is the file opened.
    const QString pdf = chosen + QStringLiteral(".pdf");
    EXPECT_EQ(f.services.launcher.opened(), QList<QUrl>{QUrl::fromLocalFile(pdf)});
    const QString text = pdfText(pdf);
    for (const char* expected : {"ZQ-4471", "M-1003", "Turbine (Liquid - Auto Viscosity)", "QLX"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

// A report template that cannot be read, in the program's data folder, ends the report with one
// refusal in the Errors window, naming the file and why; the status line says the report was not
// made. Before, the refusal was followed by "Object variable or With block variable not set" and
// the status line stood at "Report - Writing ZEQ Information".
TEST(frmMainReport, ATemplateThatCannotBeReadIsOneRefusalAndEndsTheReport) {
    // Opening a named pipe that has no writer can block without end, so the test runs under a time
    // limit.
    const test::Deadline deadline(120s);
    MainWindowFixture f;
    // The template is replaced below, so the program gets its own copy of the data folder and the
    // shared one stays as it is.
    const QString data = test::freshFolder();
    for (const QFileInfo& file : QDir(MainWindowFixture::dataFolder()).entryInfoList(QDir::Files))
        ASSERT_TRUE(QFile::copy(file.filePath(), QDir(data).filePath(file.fileName())));
    const QString templatePath = QDir(data).filePath(modReport::TemplateFileName);
    // No bytes: a named pipe.
    const struct {
        const char* name;
        QByteArray bytes;
        QString why;
    } templates[] = {
        {"named pipe", {}, "it is not a file (a named pipe)"},
        {"deep", "<ReportTemplate>\n" + test::nestedElements(100000) + "</ReportTemplate>",
         "Elements are nested more than 256 levels deep (line 2)"},
    };
    for (const auto& t : templates) {
        SCOPED_TRACE(t.name);
        // The copied template, or the one left by the round before, has to go before the next can
        // be made under the same name.
        QFile::remove(templatePath);
        if (t.bytes.isEmpty()) {
            ASSERT_TRUE(test::makeSpecial(test::Special::NamedPipe, templatePath));
        } else {
            QFile file(templatePath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(t.bytes);
        }
        // Started with the copied folder as its data folder, so that the report meets the template
        // just put there.
        auto main = StartUp::Main(f.services.services, SettingsStore::DefaultRoot, data,
                                  {test::fixturePath(QStringLiteral("reports/three_meters.tvp"))});
        frmError* errors = main->errorLog().frmErrorForm();
        // Starting up may already have logged something, so the rows are counted first. With no
        // window yet the count is 1, for the heading row a new grid has, and the refusal must then
        // make it 2.
        const int32_t before = errors ? errors->grdComm().Rows() : 1;
        f.services.fileDialog.answer(QDir(f.home).filePath(QStringLiteral("failed")));
        main->findChild<QAction*>(QStringLiteral("mnuReport"))->trigger();
        // Asked for again, because the window may not have existed before the refusal created it.
        errors = main->errorLog().frmErrorForm();
        ASSERT_NE(errors, nullptr);
        FlexGrid& rows = errors->grdComm();
        ASSERT_EQ(rows.Rows(), before + 1);
        EXPECT_EQ(rows.TextMatrix(rows.Rows() - 1, 1),
                  "Error in modReport : CreateReport\r\nReport template " + templatePath + ": " +
                      t.why);
        EXPECT_EQ(main->statusText(), QStringLiteral("Report - Not created (see the Errors window)"));
        EXPECT_FALSE(QFile::exists(QDir(f.home).filePath(QStringLiteral("failed.pdf"))));
    }
}

// The report shows what the editor shows: edits not saved yet are in it.
TEST(frmMainReport, AReportAfterAnUnsavedEditShowsTheEdit) {
    MainWindowFixture f;
    auto main = f.start({test::fixturePath(QStringLiteral("reports/three_meters.tvp"))});
    auto& serial = *main->frmS()->findChild<QLineEdit*>(QStringLiteral("txtZEQSerialNumber"));
    // Selecting first makes the typed text replace the loaded serial number, not join it; the last
    // check relies on the old one being gone.
    serial.selectAll();
    QTest::keyClicks(&serial, "ZQ-EDITED");
    auto& comment = *main->frmS()->findChild<QTextEdit*>(QStringLiteral("txtComment"));
    comment.selectAll();
    QTest::keyClicks(&comment, "Typed just now");
    const QString chosen = QDir(f.home).filePath(QStringLiteral("edited"));
    f.services.fileDialog.answer(chosen);
    main->findChild<QAction*>(QStringLiteral("mnuReport"))->trigger();
    const QString text = pdfText(chosen + QStringLiteral(".pdf"));
    EXPECT_TRUE(text.contains("ZQ-EDITED")) << text.toStdString();
    EXPECT_TRUE(text.contains("Typed just now")) << text.toStdString();
    // This holds for an empty text too, so it counts only together with the two checks above,
    // which show that the PDF was read.
    EXPECT_FALSE(text.contains("ZQ-4471"));
}

// A value the profile cannot take makes no report, and the message names its field.
TEST(frmMainReport, AValueThatCannotBeStoredMakesNoReport) {
    MainWindowFixture f;
    auto main = f.start();
    // setText is not held back by a validator, so the box ends up with text that is no number,
    // whatever it accepts from the keyboard.
    main->frmS()->findChild<QLineEdit*>(QStringLiteral("txtLowFlowCutOff"))->setText("abc");
    main->findChild<QAction*>(QStringLiteral("mnuReport"))->trigger();
    // The value is checked before the file question, so the user is not asked to name a report
    // that cannot be made.
    EXPECT_TRUE(f.services.fileDialog.requests().isEmpty()) << "nothing asked for";
    EXPECT_EQ(f.services.dialogs.prompts(),
              QStringList{"No report was made.\r\n\r\nLow Flow Cutoff holds \"abc\", which is "
                          "not a number"});
    EXPECT_TRUE(f.services.launcher.opened().isEmpty());
}

TEST(frmMainReport, ACancelledFileQuestionWritesNothing) {
    MainWindowFixture f;
    auto main = f.start();
    const QString before = main->statusText();
    f.services.fileDialog.cancel();
    main->findChild<QAction*>(QStringLiteral("mnuReport"))->trigger();
    EXPECT_EQ(f.services.fileDialog.requests().size(), 1);
    // After a cancel the status line reads as it did before the menu was used, with no progress
    // text left in it.
    EXPECT_EQ(main->statusText(), before);
    EXPECT_TRUE(f.services.launcher.opened().isEmpty());
}

}  // namespace
}  // namespace zeq
