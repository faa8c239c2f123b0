/*
 * Drives the display page through its own widgets and checks what reaches the profile, the files
 * and the message boxes. The fixture fills a profile, hands it to the page and shows it; a test
 * then clicks buttons, moves the scroll bar or types, and compares the four boxes, the position
 * label and the stored rows. The profile is shared between fixture and page, so a test can tell an
 * edit still in the boxes from one that was saved. File dialogs are scripted: the reply has to be
 * set before the click that opens the dialog.
 */
#include "app/settings/KestrixDisplayPage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "profile/Profile.h"
#include "tests/app/settings/KestrixFixtures.h"
#include "tests/app/support/TestServices.h"

using namespace zeq;
using zeq::test::KestrixFixtures;

namespace {

// The page over a profile, shown, with the scripted services.
struct DisplayPage {
    // Members are built in this order and destroyed in reverse. The page takes the services in its
    // constructor, so they have to stand before it and outlive it.
    TestServices services;
    std::shared_ptr<Profile> profile = std::make_shared<Profile>();
    KestrixDisplayPage page{services.services};
    QString folder = test::freshFolder();

    // The screens go into the profile before Initialize, so the page finds them when it first
    // fills its boxes. With no argument the profile stays empty and the page starts at "0 of 0".
    explicit DisplayPage(const QStringList& screens = {}) {
        for (const QString& screen : screens) profile->KestrixDisplay_Set(screen);
        page.Initialize(profile);
        page.show();
    }

    // Widgets are found by object name, with k running from 0 to 3 from the top line of the screen
    // to the bottom one. Renaming a widget in the page breaks these lookups at run time, not at
    // compile time.
    QLineEdit* box(int k) { return page.findChild<QLineEdit*>(QStringLiteral("txtKestrix_%1").arg(k)); }
    QScrollBar* bar() { return page.findChild<QScrollBar*>("scrlKestrix"); }
    QString label() { return page.findChild<QLabel*>("lblKestrixScreen")->text(); }
    void click(const char* name) {
        QTest::mouseClick(page.findChild<QPushButton*>(name), Qt::LeftButton);
    }
    QStringList boxes() {
        QStringList texts;
        for (int k = 0; k < 4; ++k) texts.append(box(k)->text());
        return texts;
    }
    // True when the scroll bar and all four boxes are visible, so one hidden widget is enough for
    // false. isVisible also needs the parent to be shown, which is why the constructor calls show.
    bool editorShown() {
        bool shown = bar()->isVisible();
        for (int k = 0; k < 4; ++k) shown = shown && box(k)->isVisible();
        return shown;
    }
    // Reads the profile itself, not the boxes, so unsaved text does not appear here.
    QStringList rows() {
        QStringList out;
        for (int16_t i = 0; i < profile->KestrixDisplay_Count(); ++i)
            out.append(profile->KestrixDisplay_Get(i));
        return out;
    }
    QString file(const QString& name) { return QDir(folder).filePath(name); }
};

// Builds a row as the profile stores it: four lines of 20 columns, 80 in all. screen("one", "two")
// puts "two" at column 20 and leaves columns 40 to 79 blank. leftJustified pads but does not cut,
// so each part must be at most 20 characters or the later lines shift.
QString screen(const QString& a, const QString& b = {}, const QString& c = {},
               const QString& d = {}) {
    return a.leftJustified(20) + b.leftJustified(20) + c.leftJustified(20) + d.leftJustified(20);
}

}  // namespace

TEST(KestrixDisplayPage, NewOpensOneUnsavedScreenOnAnEmptyProfile) {
    DisplayPage p;
    EXPECT_FALSE(p.editorShown());
    EXPECT_EQ(p.label(), "Screen: 0 of 0");

    p.click("cmdKestrixNew");
    EXPECT_TRUE(p.editorShown());
    EXPECT_EQ(p.boxes(), QStringList({"", "", "", ""}));
    EXPECT_EQ(p.label(), "Screen: 1* of 1*");
    // A second New while one screen is still unsaved adds no further one. The star marks both the
    // position and the count as including a screen the profile does not hold yet.
    p.click("cmdKestrixNew");
    EXPECT_EQ(p.label(), "Screen: 1* of 1*");
    // The bar counts from 0, so a single screen gives a maximum of 0.
    EXPECT_EQ(p.bar()->maximum(), 0);
    EXPECT_EQ(p.profile->KestrixDisplay_Count(), 0);

    QTest::keyClicks(p.box(0), "abcde");
    p.click("cmdKestrixSave");
    // Save pads every box to 20 columns: 15 spaces after "abcde" and 60 for the three empty boxes
    // make the 75.
    EXPECT_EQ(p.rows(), QStringList({"abcde" + QString(75, u' ')}));
    EXPECT_EQ(p.label(), "Screen: 1 of 1");
}

TEST(KestrixDisplayPage, TheScrollBarStepsThroughTheScreens) {
    DisplayPage p({screen("one", "two", "three", "four"), screen("second")});
    EXPECT_TRUE(p.editorShown());
    // Stored lines come back with their padding, for instance 3 letters and 17 spaces for "one",
    // whereas a new screen has truly empty boxes.
    EXPECT_EQ(p.boxes(), QStringList({"one" + QString(17, u' '), "two" + QString(17, u' '),
                                      "three" + QString(15, u' '), "four" + QString(16, u' ')}));
    EXPECT_EQ(p.label(), "Screen: 1 of 2");
    EXPECT_EQ(p.bar()->maximum(), 1);

    p.bar()->setValue(1);
    EXPECT_EQ(p.box(0)->text(), "second" + QString(14, u' '));
    EXPECT_EQ(p.box(3)->text(), QString(20, u' '));
    EXPECT_EQ(p.label(), "Screen: 2 of 2");
    // Stepping puts the focus in the first box. Asking the page for its focus widget works even
    // when the window is not the active one.
    EXPECT_EQ(p.page.focusWidget(), p.box(0));
}

TEST(KestrixDisplayPage, SaveOverwritesTheScreenShownWithBoxesOfTwentyColumns) {
    DisplayPage p({screen("keep"), screen("old")});
    p.bar()->setValue(1);
    // The box already holds 20 characters, padding included, so it is cleared to make room for the
    // typing.
    p.box(0)->clear();
    QTest::keyClicks(p.box(0), "new text that is far too long");
    p.box(2)->clear();
    p.click("cmdKestrixSave");
    // The box stops at 20 characters: "new text that is far" is exactly 20, and " too long" is
    // dropped. The screen that was not shown stays as it was.
    EXPECT_EQ(p.rows(), QStringList({screen("keep"), screen("new text that is far")}));
    EXPECT_EQ(p.label(), "Screen: 2 of 2");
}

TEST(KestrixDisplayPage, DeleteShowsTheScreenThatTakesThePlace) {
    DisplayPage p({screen("a"), screen("b"), screen("c")});
    p.bar()->setValue(2);
    p.click("cmdKestrixDelete");  // the last: the one before it is shown
    EXPECT_EQ(p.rows(), QStringList({screen("a"), screen("b")}));
    EXPECT_EQ(p.box(0)->text(), screen("b").left(20));
    EXPECT_EQ(p.label(), "Screen: 2 of 2");

    p.bar()->setValue(0);
    p.click("cmdKestrixDelete");  // the first: the next moves up into its place
    EXPECT_EQ(p.rows(), QStringList({screen("b")}));
    EXPECT_EQ(p.box(0)->text(), screen("b").left(20));
    EXPECT_EQ(p.label(), "Screen: 1 of 1");

    p.click("cmdKestrixDelete");  // the only one: the editor goes
    EXPECT_TRUE(p.rows().isEmpty());
    EXPECT_FALSE(p.editorShown());
    EXPECT_EQ(p.label(), "Screen: 0 of 0");

    // With no screen shown, Save and Delete change nothing.
    p.click("cmdKestrixSave");
    p.click("cmdKestrixDelete");
    EXPECT_EQ(p.profile->KestrixDisplay_Count(), 0);
    EXPECT_EQ(p.label(), "Screen: 0 of 0");
    // New still works after the last screen is gone, and the boxes start empty instead of showing
    // the deleted text.
    p.click("cmdKestrixNew");
    EXPECT_EQ(p.label(), "Screen: 1* of 1*");
    EXPECT_EQ(p.boxes(), QStringList({"", "", "", ""}));
}

TEST(KestrixDisplayPage, DeletingAnUnsavedScreenLeavesTheProfile) {
    DisplayPage p({screen("a"), screen("b")});
    // The unsaved screen is placed after the stored ones, as 3 of 3. Deleting it falls back to the
    // last stored screen and removes no row.
    p.click("cmdKestrixNew");
    EXPECT_EQ(p.label(), "Screen: 3* of 3*");
    p.click("cmdKestrixDelete");
    EXPECT_EQ(p.rows(), QStringList({screen("a"), screen("b")}));
    EXPECT_EQ(p.box(0)->text(), screen("b").left(20));
    EXPECT_EQ(p.label(), "Screen: 2 of 2");
}

TEST(KestrixDisplayPage, ExportWritesTheFixtureByteForByte) {
    DisplayPage p(KestrixFixtures::screens());
    p.click("cmdKestrixNew");  // unsaved: not exported
    const QString path = p.file("out.kxd");
    p.services.fileDialog.answer(path);
    p.click("cmdKestrixExport");
    // Comparing bytes also covers the line ends and the code page 1252 encoding of the degree and
    // euro signs in the fixture.
    EXPECT_EQ(KestrixFixtures::bytes(path),
              KestrixFixtures::bytes(KestrixFixtures::path("screens.kxd")));
    EXPECT_TRUE(p.services.dialogs.questions().isEmpty());
    const FileDialogService::Request& asked = p.services.fileDialog.requests().at(0);
    EXPECT_EQ(asked.mode, FileDialogService::Mode::Save);
    EXPECT_EQ(asked.options.DialogTitle, "Save Kestrix Display Set");
    EXPECT_EQ(asked.options.Filter, "All Files (*.*)|*.*|Kestrix Display (*.kxd)|*.kxd");
    // The index counts from 1, so 2 selects the *.kxd entry of the two in the filter.
    EXPECT_EQ(asked.options.FilterIndex, 2);
    EXPECT_EQ(asked.options.DefaultExt, ".kxd");
}

TEST(KestrixDisplayPage, ExportRefusesACharacterOutsideTheCodePage) {
    DisplayPage p({screen("Flow \u0101")});
    const QString path = p.file("kept.kxd");
    // Earlier contents show that the refusal comes before the file is opened for writing; a file
    // already truncated would not read "previous".
    KestrixFixtures::write(path, "previous");
    p.services.fileDialog.answer(path);
    p.click("cmdKestrixExport");
    EXPECT_EQ(p.services.dialogs.prompts(),
              QStringList({"Error in frmOptions : cmdKestrixExport_Click\r\nThe character "
                           "\"\u0101\" (U+0101) cannot be written in code page 1252; nothing was "
                           "written."}));
    EXPECT_EQ(KestrixFixtures::bytes(path), "previous");
}

TEST(KestrixDisplayPage, ImportReplacesTheScreensAndShowsTheFirst) {
    DisplayPage p({screen("old 1"), screen("old 2"), screen("old 3")});
    // Starting on the third of three screens shows that the import moves back to the first and
    // lowers the maximum from 2 to 1.
    p.bar()->setValue(2);
    p.services.fileDialog.answer(KestrixFixtures::path("screens.kxd"));
    p.click("cmdKestrixImport");
    EXPECT_EQ(p.rows(), KestrixFixtures::screens());
    EXPECT_EQ(p.bar()->value(), 0);
    EXPECT_EQ(p.bar()->maximum(), 1);
    // "ZEQ16 FLOW COMPUTER" and one space fill the first 20 columns, so the second box begins at
    // "Temp".
    EXPECT_EQ(p.box(1)->text(), QString("Temp \u00B0F").leftJustified(20));
    EXPECT_EQ(p.label(), "Screen: 1 of 2");
    EXPECT_TRUE(p.services.dialogs.questions().isEmpty());
    const FileDialogService::Request& asked = p.services.fileDialog.requests().at(0);
    EXPECT_EQ(asked.mode, FileDialogService::Mode::Open);
    EXPECT_EQ(asked.options.DialogTitle, "Load Kestrix Display Set");

    // Into an empty profile the editor appears; a file whose lines end in LF alone reads alike.
    DisplayPage empty;
    const QString lf = empty.file("lf.kxd");
    KestrixFixtures::write(
        lf, KestrixFixtures::bytes(KestrixFixtures::path("screens.kxd")).replace("\r\n", "\n"));
    empty.services.fileDialog.answer(lf);
    empty.click("cmdKestrixImport");
    EXPECT_TRUE(empty.editorShown());
    EXPECT_EQ(empty.rows(), KestrixFixtures::screens());
}

TEST(KestrixDisplayPage, AFailedImportLeavesTheScreens) {
    struct Case {
        const char* name;
        QByteArray bytes;  // nothing: the file does not exist
        QString message;   // empty: no message
    };
    const QList<Case> cases = {
        {"malformed", KestrixFixtures::bytes(KestrixFixtures::path("malformed.kxd")),
         "Error in frmOptions : cmdKestrixImport_Click\r\nLine 10 does not hold a text between "
         "two double quotes."},
        {"empty", QByteArray(""), ""},
        {"no display set", QByteArray("<!DOCTYPE html>\n<html><body>Index</body></html>\n"),
         "Error in frmOptions : cmdKestrixImport_Click\r\nThe file holds no screen: it is not a "
         "Kestrix display set."},
        {"missing", QByteArray(), "Error in frmOptions : cmdKestrixImport_Click\r\n"},
    };
    for (const Case& c : cases) {
        DisplayPage p({screen("kept 1"), screen("kept 2")});
        // The second screen is shown, so a failed import that jumped back to the first would be
        // noticed in the label.
        p.bar()->setValue(1);
        const QString path = p.file("in.kxd");
        // A null array and an empty one differ here: QByteArray("") is not null and writes a file
        // of zero bytes, while QByteArray() leaves the path without a file.
        if (!c.bytes.isNull()) KestrixFixtures::write(path, c.bytes);
        p.services.fileDialog.answer(path);
        p.click("cmdKestrixImport");
        EXPECT_EQ(p.rows(), QStringList({screen("kept 1"), screen("kept 2")})) << c.name;
        EXPECT_EQ(p.label(), "Screen: 2 of 2") << c.name;
        const QStringList prompts = p.services.dialogs.prompts();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompts.isEmpty()) << c.name;
        } else {
            ASSERT_EQ(prompts.size(), 1) << c.name;
            // A prefix is compared because the text after the line break differs for the missing
            // file and is not fixed by the case.
            EXPECT_TRUE(prompts[0].startsWith(c.message)) << c.name << prompts[0].toStdString();
        }
    }
}

TEST(KestrixDisplayPage, CancellingTheFileDialogDoesNothing) {
    DisplayPage p({screen("a")});
    p.services.fileDialog.cancel();
    p.click("cmdKestrixExport");
    p.services.fileDialog.cancel();
    p.click("cmdKestrixImport");
    // Two requests prove that both dialogs were opened, so it was the cancelling that stopped the
    // export and the import.
    EXPECT_EQ(p.services.fileDialog.requests().size(), 2);
    EXPECT_TRUE(p.services.dialogs.questions().isEmpty());
    EXPECT_EQ(p.rows(), QStringList({screen("a")}));
}

TEST(KestrixDisplayPage, StaysDisabledWithoutAProfile) {
    TestServices services;
    // Built without the fixture, which would hand the page a profile.
    KestrixDisplayPage page(services.services);
    EXPECT_FALSE(page.isEnabled());
    page.Initialize(nullptr);
    EXPECT_FALSE(page.isEnabled());
    EXPECT_EQ(page.findChild<QLabel*>("lblKestrixScreen")->text(), "Screen: 0 of 0");
}
