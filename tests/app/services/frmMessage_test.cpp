/*
 * Checks the program's own message box, first as a widget and then through ShowMessage. A widget
 * test sets text, caption and style with SetupForm, shows the box, and may press a button or close
 * it and read Response, which keeps the answer after the box is hidden. Of the ShowMessage tests,
 * one uses a scripted service that logs the questions, the other the real service, whose modal box
 * is answered by a handler set before the call.
 */
#include "app/services/frmMessage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/base/ShowMessage.h"
#include "app/services/QtDialogService.h"
#include "tests/app/support/ScriptedDialogService.h"
#include "tests/app/support/WhenModal.h"

using namespace zeq;

namespace {

const QStringList kButtons{"OKButton",     "CancelButton", "AbortButton", "RetryButton",
                           "IgnoreButton", "YesButton",    "NoButton"};

// The visible buttons' names, left to right.
QStringList visibleButtons(const QWidget& box) {
    QList<QPushButton*> shown;
    for (const QString& name : kButtons) {
        auto* button = box.findChild<QPushButton*>(name);
        // isVisible is true only once the box itself is shown, so callers have to show it first.
        if (button != nullptr && button->isVisible()) shown << button;
    }
    // Sorted by position because kButtons has another order: it names Cancel before Yes and No,
    // while style 3 shows it last.
    std::sort(shown.begin(), shown.end(),
              [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    QStringList names;
    for (QPushButton* button : shown) names << button->objectName();
    return names;
}

QString executableName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

}  // namespace

TEST(frmMessage, StyleFlagsAreRemovedAndTheButtonSetShown) {
    struct Case {
        int32_t style;
        QStringList buttons;
    };
    // The larger flags come off before the rest picks the buttons: 4096 + 512 + 64 + 1 leaves 1,
    // OK and Cancel, and 36 is 32 + 4, Yes and No. A rest that names no set, such as 6, 8 or -1,
    // shows no button at all.
    const Case cases[] = {
        {0, {"OKButton"}},
        {1, {"OKButton", "CancelButton"}},
        {2, {"AbortButton", "RetryButton", "IgnoreButton"}},
        {3, {"YesButton", "NoButton", "CancelButton"}},
        {4, {"YesButton", "NoButton"}},
        {5, {"RetryButton", "CancelButton"}},
        {16, {"OKButton"}},
        {48, {"OKButton"}},
        {36, {"YesButton", "NoButton"}},
        {4096 + 512 + 64 + 1, {"OKButton", "CancelButton"}},
        {768 + 3, {"YesButton", "NoButton", "CancelButton"}},
        {6, {}},
        {8, {}},
        {64 + 16, {"OKButton"}},
        {8192, {}},  // each flag is removed once only
        {-1, {}},
    };
    for (const Case& c : cases) {
        frmMessage box;
        box.SetupForm("Text", "", c.style);
        box.show();
        EXPECT_EQ(visibleButtons(box), c.buttons) << c.style;
    }
}

TEST(frmMessage, ButtonsAreCentredAtEqualSteps) {
    for (int32_t style : {0, 1, 2}) {
        frmMessage box;
        box.SetupForm("Text", "", style);
        box.show();
        const QStringList names = visibleButtons(box);
        for (qsizetype k = 0; k < names.size(); ++k) {
            const auto* button = box.findChild<QPushButton*>(names[k]);
            // Three buttons in a box 400 wide have their centres at 100, 200 and 300; one pixel is
            // allowed for rounding.
            const int centre = box.width() * (k + 1) / (names.size() + 1);
            EXPECT_NEAR(button->geometry().center().x(), centre, 1) << style << " " << k;
            EXPECT_LE(button->geometry().bottom(), box.height());
        }
    }
}

TEST(frmMessage, EachButtonAnswersItsNumberAndCloseAnswersCancel) {
    const struct {
        int32_t style;
        const char* button;
        int32_t answer;
    } cases[] = {
        {0, "OKButton", 1},    {1, "CancelButton", 2}, {2, "AbortButton", 3},
        {2, "RetryButton", 4}, {2, "IgnoreButton", 5}, {4, "YesButton", 6},
        {3, "NoButton", 7},
    };
    for (const auto& c : cases) {
        frmMessage box;
        box.SetupForm("Text", "", c.style);
        box.show();
        QTest::mouseClick(box.findChild<QPushButton*>(c.button), Qt::LeftButton);
        EXPECT_EQ(box.Response(), c.answer) << c.button;
        EXPECT_FALSE(box.isVisible());
    }
    // Neither style shows a Cancel button, and 6 shows no button at all, yet closing still answers
    // 2.
    for (int32_t style : {4, 6}) {
        frmMessage box;
        box.SetupForm("Text", "", style);
        box.show();
        box.close();
        EXPECT_EQ(box.Response(), 2);
    }
}

TEST(frmMessage, CaptionDefaultsToTheExecutableNameAndTabsShowAsFiveBlanks) {
    frmMessage box;
    box.SetupForm("a\tb\r\nc<d>", "", 0);
    EXPECT_EQ(box.windowTitle(), executableName());
    // Only the tab is replaced; the line break and the angle brackets stay in the text as given.
    EXPECT_EQ(box.findChild<QLabel*>("lblMessage")->text(), "a     b\r\nc<d>");
    box.SetupForm("x", "Delete Meter", 0);
    EXPECT_EQ(box.windowTitle(), "Delete Meter");
}

TEST(frmMessage, ALongMessageGrowsTheBoxInsteadOfBeingCutOff) {
    frmMessage box;
    box.SetupForm("Short", "", 0);
    const int designHeight = box.height();
    // The same box is set up again, so its height has to follow the new text and not keep that of
    // the short one.
    box.SetupForm(QString("A line of an error report\r\n").repeated(20), "", 0);
    box.show();
    const auto* label = box.findChild<QLabel*>("lblMessage");
    EXPECT_GT(box.height(), designHeight);
    // heightForWidth is the height the text needs at the label's present width, so a label at
    // least that tall shows all of it.
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    EXPECT_GT(box.findChild<QPushButton*>("OKButton")->y(), label->geometry().bottom());
}

TEST(ShowMessage, GoesThroughTheDialogService) {
    ScriptedDialogService dialogs;
    dialogs.answer(6);
    // The one scripted answer is used up here; the next call finds none, gets 1 and is logged with
    // `scripted` false.
    EXPECT_EQ(modTVIcommon::ShowMessage(dialogs, "Overwrite?", 36, "Save"), 6);
    EXPECT_EQ(modTVIcommon::ShowMessage(dialogs, "Done"), 1);  // unscripted: Enter on OK
    ASSERT_EQ(dialogs.questions().size(), 2);
    const ScriptedDialogService::Question& asked = dialogs.questions().first();
    EXPECT_EQ(asked.kind, ScriptedDialogService::Kind::ShowMessage);
    EXPECT_EQ(asked.prompt, "Overwrite?");
    EXPECT_EQ(asked.style, 36);
    EXPECT_EQ(asked.title, "Save");
    EXPECT_FALSE(dialogs.questions()[1].scripted);
}

TEST(ShowMessage, TheRealServiceShowsTheProgramsBoxAndReturnsItsAnswer) {
    QtDialogService dialogs;
    QString title;
    QStringList buttons;
    whenModal([&](QWidget* dialog) {
        title = dialog->windowTitle();
        buttons = visibleButtons(*dialog);
        QTest::mouseClick(dialog->findChild<QPushButton*>("NoButton"), Qt::LeftButton);
    });
    // 35 is 32 + 3, so the set is Yes, No and Cancel, and No answers 7; the empty title becomes
    // the executable's name.
    EXPECT_EQ(modTVIcommon::ShowMessage(dialogs, "Delete?", 35, ""), 7);
    EXPECT_EQ(title, executableName());
    EXPECT_EQ(buttons, (QStringList{"YesButton", "NoButton", "CancelButton"}));

    whenModal([](QWidget* dialog) { dialog->close(); });
    EXPECT_EQ(modTVIcommon::ShowMessage(dialogs, "Gone", 4, "T"), 2);
}
