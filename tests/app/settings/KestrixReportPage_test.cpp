/*
 * Drives the report page through its header, body and footer boxes and follows the text to its
 * destinations: the profile's rows, the profile document, the table sent to the device and the
 * export file. In the profile every row carries a prefix, "h ", "b " or "f ", that names its box;
 * the page strips it on filling and adds it on saving. Initialize moves rows into the boxes and
 * Save moves them back, so an import or typing leaves the profile alone until Save. Dialog replies
 * are set before the click that uses them.
 */
#include "app/settings/KestrixReportPage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "common/Cp1252.h"
#include "profile/Profile.h"
#include "profile/ProfileCodec.h"
#include "profile/ProfileDocument.h"
#include "tests/app/settings/KestrixFixtures.h"
#include "tests/app/support/TestServices.h"

using namespace zeq;
using zeq::test::KestrixFixtures;

namespace {

// One report row: the text is padded to 80 columns and the prefix comes on top, so a stored row
// has 82 characters. An empty prefix gives the text as a filled box shows it.
QString line(const QString& prefix, const QString& text) {
    return prefix + text.leftJustified(80, u' ');
}

// The page shown with the scripted services.
struct ReportPage {
    TestServices services;
    Profile profile;
    // Takes the services declared above it, which therefore have to be built first and destroyed
    // last.
    KestrixReportPage page{services.services};
    QString folder = test::freshFolder();

    // Shows the page without calling Initialize, so the boxes start empty whatever a test puts in
    // the profile; a test that wants them filled calls Initialize itself.
    ReportPage() { page.show(); }

    QPlainTextEdit* header() { return page.findChild<QPlainTextEdit*>("txtKestrixReportHeader"); }
    QLineEdit* body() { return page.findChild<QLineEdit*>("txtKestrixReportBody"); }
    QPlainTextEdit* footer() { return page.findChild<QPlainTextEdit*>("txtKestrixReportFooter"); }
    void click(const char* name) {
        QTest::mouseClick(page.findChild<QPushButton*>(name), Qt::LeftButton);
    }
    // Index -1 returns all rows as one string with a line end after each, the last included. The
    // split therefore leaves an empty string at the end: four rows give five entries.
    QStringList rows() const { return profile.KestrixReport_Get(-1).split("\r\n"); }
    QString file(const QString& name) const { return QDir(folder).filePath(name); }
};

// Decoded once, as the program starts, for the tests that compare text; the export test compares
// the raw bytes instead.
const QString kFixtureText = [] {
    return Cp1252::decode(KestrixFixtures::bytes(KestrixFixtures::path("report.kxr")));
}();

}  // namespace

TEST(KestrixReportPage, FillShowsTheProfilesReportRows) {
    ReportPage p;
    // Setting at index -1 appends, so the rows land in the order of the file.
    for (const QString& row : kFixtureText.split("\r\n")) p.profile.KestrixReport_Set(row, -1);
    p.page.Initialize(p.profile);
    // The two header rows become two lines joined by a bare LF, as a QPlainTextEdit returns its
    // text, though the profile joins rows with CRLF.
    EXPECT_EQ(p.header()->toPlainText(),
              line("", "CALIBRATION REPORT") + "\n" + line("", "Meter \u00B0F  Total \u20AC"));
    EXPECT_EQ(p.body()->text(), line("", "Flow  ####.## GPM"));
    EXPECT_EQ(p.footer()->toPlainText(), line("", "Signed: ______"));
}

TEST(KestrixReportPage, SaveStoresTheLinesInTheProfileItsDocumentAndItsDeviceRows) {
    ReportPage p;
    // A row from before the save. It must be gone afterwards: Save replaces the rows, and the
    // count of 4 would be 5 if it added to them.
    p.profile.KestrixReport_Set(line("h ", "stale"), -1);
    QTest::keyClicks(p.header(), "Top");
    QTest::keyClick(p.header(), Qt::Key_Return);
    QTest::keyClicks(p.header(), "Second");
    QTest::keyClicks(p.body(), "Rate");
    QTest::keyClicks(p.footer(), "End");
    ASSERT_TRUE(p.page.Save(p.profile));
    const QStringList expected = {line("h ", "Top"), line("h ", "Second"), line("b ", "Rate"),
                                  line("f ", "End")};
    EXPECT_EQ(p.profile.KestrixReport_Count(), 4);
    EXPECT_EQ(p.rows(), expected + QStringList{""});

    // The profile document carries the rows and reads them back.
    const QString document = ProfileDocument::write(p.profile, QDateTime::currentDateTime());
    // The document numbers rows from 1, so the second header line has index 2, while the device
    // table below gives the same row number 1.
    EXPECT_TRUE(document.contains("<Row index='2'>" + line("h ", "Second") + "</Row>"));
    Profile reloaded;
    ASSERT_TRUE(ProfileDocument::load(reloaded, document));
    EXPECT_EQ(reloaded.KestrixReport_Get(-1), p.profile.KestrixReport_Get(-1));

    // So do the rows sent to the device (parameter 231's table), numbered from 0.
    std::optional<DeviceTable> table = ProfileCodec::tableFor(p.profile, 231, nullptr);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->count(), 4);
    // The cursor counts from 1 as well: starting at 1 yields the row that is sent as "0:".
    table->setCursor(1);
    QStringList sent;
    while (table->hasNext()) sent.append(table->next());
    EXPECT_EQ(sent, QStringList({"0:" + expected[0], "1:" + expected[1], "2:" + expected[2],
                                 "3:" + expected[3]}));
}

TEST(KestrixReportPage, AFailedBuildLeavesTheReportRows) {
    ReportPage p;
    p.profile.KestrixReport_Set(line("b ", "kept"), -1);
    // A header of 32767 lines makes building the rows fail with Overflow. Save then has to return
    // false before it touches the rows the profile already holds.
    p.header()->setPlainText(QStringList(32767, "x").join(u'\n'));
    EXPECT_FALSE(p.page.Save(p.profile));
    EXPECT_EQ(p.rows(), QStringList({line("b ", "kept"), ""}));
    EXPECT_EQ(p.services.dialogs.prompts(),
              QStringList({"Error in frmOptions : KestrixReportString\r\nOverflow"}));

    // Export writes nothing either.
    const QString path = p.file("none.kxr");
    p.services.fileDialog.answer(path);
    p.click("cmdExportKestrixReport");
    // The export builds the same rows, so the failure has to come before a file is created at the
    // chosen path.
    EXPECT_FALSE(QFile::exists(path));
}

TEST(KestrixReportPage, EveryBoxChangeAsksForApply) {
    ReportPage p;
    // The spy has to be connected before the typing, as it records just the signals sent while it
    // exists. One key in each of three boxes gives three signals.
    QSignalSpy changed(&p.page, &KestrixReportPage::changed);
    QTest::keyClicks(p.header(), "h");
    QTest::keyClicks(p.body(), "b");
    QTest::keyClicks(p.footer(), "f");
    EXPECT_EQ(changed.count(), 3);
}

TEST(KestrixReportPage, ExportWritesTheFixtureAndImportReadsItBack) {
    ReportPage p;
    QTest::keyClicks(p.header(), "CALIBRATION REPORT");
    QTest::keyClick(p.header(), Qt::Key_Return);
    // Sends each character as the text of its own key event, so the degree and euro signs arrive
    // as typed input.
    KestrixFixtures::type(p.header(), "Meter \u00B0F  Total \u20AC");
    QTest::keyClicks(p.body(), "Flow  ####.## GPM");
    QTest::keyClicks(p.footer(), "Signed: ______");
    const QString path = p.file("out.kxr");
    p.services.fileDialog.answer(path);
    p.click("cmdExportKestrixReport");
    EXPECT_EQ(KestrixFixtures::bytes(path),
              KestrixFixtures::bytes(KestrixFixtures::path("report.kxr")));
    const FileDialogService::Request& asked = p.services.fileDialog.requests().at(0);
    EXPECT_EQ(asked.mode, FileDialogService::Mode::Save);
    EXPECT_EQ(asked.options.DialogTitle, "Save Kestrix Report Set");
    EXPECT_EQ(asked.options.Filter, "All Files (*.*)|*.*|Kestrix Report (*.kxr)|*.kxr");
    EXPECT_EQ(asked.options.FilterIndex, 2);
    EXPECT_EQ(asked.options.DefaultExt, ".kxr");

    // Import fills the boxes; the profile receives them only on Save.
    ReportPage q;
    q.services.fileDialog.answer(path);
    q.click("cmdImportKestrixReport");
    EXPECT_EQ(q.services.fileDialog.requests().at(0).options.DialogTitle,
              "Load Kestrix Report Set");
    EXPECT_EQ(q.body()->text(), line("", "Flow  ####.## GPM"));
    EXPECT_EQ(q.footer()->toPlainText(), line("", "Signed: ______"));
    EXPECT_EQ(q.profile.KestrixReport_Count(), 0);
    ASSERT_TRUE(q.page.Save(q.profile));
    // The exported text has no line end after its last row, whereas the profile's joined rows do,
    // hence the extra CRLF.
    EXPECT_EQ(q.profile.KestrixReport_Get(-1), kFixtureText + "\r\n");
    EXPECT_TRUE(q.services.dialogs.questions().isEmpty());
}

TEST(KestrixReportPage, ABoxTakesOnlyCharactersOfTheCodePage) {
    ReportPage p;
    // Every character is a separate key event, so the refusal drops the one letter outside the
    // code page and the characters around it stay.
    KestrixFixtures::type(p.body(), "Flow \u0101\u00B0F");
    KestrixFixtures::type(p.header(), "Head \u0101");
    // Lets pending events run before the prompts are read, so a message that is queued by the
    // typing counts as well.
    QApplication::processEvents();
    EXPECT_EQ(p.body()->text(), "Flow \u00B0F");
    EXPECT_EQ(p.header()->toPlainText(), "Head ");
    const QString told = "Kestrix Report %1 takes only characters the ZEQ can hold: \"\u0101\" is "
                         "none of them, so nothing was put in.";
    EXPECT_EQ(p.services.dialogs.prompts(), (QStringList{told.arg("Body"), told.arg("Header")}));
}

TEST(KestrixReportPage, ExportRefusesACharacterOutsideTheCodePage) {
    ReportPage p;
    // Text set by the program is not filtered as typing is, so the character gets as far as the
    // export, which has to refuse it before creating the file.
    p.body()->setText("Flow \u0101");  // as a profile may hold it
    const QString path = p.file("out.kxr");
    p.services.fileDialog.answer(path);
    p.click("cmdExportKestrixReport");
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(p.services.dialogs.prompts(),
              QStringList({"Error in frmOptions : cmdExportKestrixReport_Click\r\nThe character "
                           "\"\u0101\" (U+0101) cannot be written in code page 1252; nothing was "
                           "written."}));
}

TEST(KestrixReportPage, AnEmptyOrMissingFileLeavesTheBoxes) {
    ReportPage p;
    QTest::keyClicks(p.body(), "kept");
    const QString empty = p.file("empty.kxr");
    KestrixFixtures::write(empty, "");
    p.services.fileDialog.answer(empty);
    p.click("cmdImportKestrixReport");
    p.services.fileDialog.answer(p.file("missing.kxr"));
    p.click("cmdImportKestrixReport");
    EXPECT_EQ(p.body()->text(), "kept");
    const QStringList prompts = p.services.dialogs.prompts();
    // Two imports give one message: the empty file is passed over silently and the missing one is
    // reported.
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].startsWith("Error in frmOptions : cmdImportKestrixReport_Click\r\n"));
}

// Tab and Shift+Tab leave the multi-line boxes as they leave any other; no tab is typed into a
// text the device is sent.
TEST(KestrixReportPage, TabAndShiftTabLeaveTheMultiLineBoxes) {
    ReportPage p;
    // QApplication::focusWidget reports a widget of the active window, so without this the
    // comparisons below could see none.
    QApplication::setActiveWindow(&p.page);
    QWidget* exportButton = p.page.findChild<QPushButton*>("cmdExportKestrixReport");
    // Shift+Tab can arrive as Key_Backtab or as Key_Tab with the Shift modifier, so the footer is
    // tried with both.
    const struct {
        QPlainTextEdit* from;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QWidget* to;
    } cases[] = {
        {p.header(), Qt::Key_Tab, Qt::NoModifier, p.body()},
        {p.footer(), Qt::Key_Tab, Qt::NoModifier, exportButton},
        {p.footer(), Qt::Key_Backtab, Qt::ShiftModifier, p.body()},
        {p.footer(), Qt::Key_Tab, Qt::ShiftModifier, p.body()},
    };
    for (const auto& c : cases) {
        c.from->setFocus(Qt::MouseFocusReason);
        // A letter typed first shows that the box really had the focus and was accepting input
        // before the key that leaves it.
        QTest::keyClicks(c.from, "x");
        QTest::keyClick(c.from, c.key, c.mods);
        EXPECT_EQ(QApplication::focusWidget(), c.to) << c.from->objectName().toStdString();
    }
    EXPECT_EQ(p.header()->toPlainText(), "x");
    // Three of the four cases start in the footer and each adds one "x"; a tab taken as text would
    // show up between them.
    EXPECT_EQ(p.footer()->toPlainText(), "xxx");
}
