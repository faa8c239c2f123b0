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
#include "tests/app/reports/ReportFixtures.h"
#include "tests/app/shell/MainWindowFixture.h"
#include "tests/support/TestPaths.h"

namespace zeq {
namespace {

using test::MainWindowFixture;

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
    const QString pdf = chosen + QStringLiteral(".pdf");
    EXPECT_EQ(f.services.launcher.opened(), QList<QUrl>{QUrl::fromLocalFile(pdf)});
    const QString text = pdfText(pdf);
    for (const char* expected : {"ZQ-4471", "M-1003", "Turbine (Liquid - Auto Viscosity)", "QLX"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

// The report shows what the editor shows: edits not saved yet are in it.
TEST(frmMainReport, AReportAfterAnUnsavedEditShowsTheEdit) {
    MainWindowFixture f;
    auto main = f.start({test::fixturePath(QStringLiteral("reports/three_meters.tvp"))});
    auto& serial = *main->frmS()->findChild<QLineEdit*>(QStringLiteral("txtZEQSerialNumber"));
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
    EXPECT_FALSE(text.contains("ZQ-4471"));
}

// A value the profile cannot take makes no report, and the message names its field.
TEST(frmMainReport, AValueThatCannotBeStoredMakesNoReport) {
    MainWindowFixture f;
    auto main = f.start();
    main->frmS()->findChild<QLineEdit*>(QStringLiteral("txtLowFlowCutOff"))->setText("abc");
    main->findChild<QAction*>(QStringLiteral("mnuReport"))->trigger();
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
    EXPECT_EQ(main->statusText(), before);
    EXPECT_TRUE(f.services.launcher.opened().isEmpty());
}

}  // namespace
}  // namespace zeq
