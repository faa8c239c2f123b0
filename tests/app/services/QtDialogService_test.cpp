/*
 * Checks the message and input boxes of QtDialogService by driving real modal dialogs. Each test
 * first hands a handler to whenModal and then makes the blocking call, since that call returns
 * only once the box is answered. The handler reads what the box shows, copies it into locals of
 * the test and answers with a click or a key. The answer and the copies are compared after the
 * call.
 */
#include "app/services/QtDialogService.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include "tests/app/support/WhenModal.h"

using namespace zeq;

namespace {

// The texts of a standard box's buttons (in any order: the platform lays them out), and a click
// on the one named `click` (or Esc when it is empty).
QStringList answerBox(QWidget* dialog, const QString& click) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    // A dialog of another class gives an empty list, which no case expects, so the comparison of
    // button texts fails.
    if (box == nullptr) return {};
    const QList<QAbstractButton*> buttons = box->buttons();
    QStringList texts;
    // The '&' marks a button's shortcut key, so "&Yes" has to be read as "Yes" to match.
    for (QAbstractButton* button : buttons) texts << button->text().remove('&');
    texts.sort();
    for (QAbstractButton* button : buttons)
        if (!click.isEmpty() && button->text().remove('&') == click) {
            button->click();
            return texts;
        }
    QTest::keyClick(box, Qt::Key_Escape);
    return texts;
}

}  // namespace

TEST(QtDialogService, MsgBoxShowsTheStyleButtonsAndAnswersTheirNumbers) {
    struct Case {
        int32_t style;
        const char* click;    // empty: Esc
        QStringList buttons;  // in the original's order
        int32_t answer;
    };
    // The added 48, 32 and 256 leave the button set alone: 3 + 32 + 256 shows the same three
    // buttons as 3. Style 7 has no set of its own and shows OK, and Esc answers 2, the number of
    // Cancel.
    const Case cases[] = {
        {0, "OK", {"OK"}, 1},
        {1 + 48, "Cancel", {"OK", "Cancel"}, 2},
        {2, "Retry", {"Abort", "Retry", "Ignore"}, 4},
        {3 + 32 + 256, "No", {"Yes", "No", "Cancel"}, 7},
        {4, "Yes", {"Yes", "No"}, 6},
        {5, "", {"Retry", "Cancel"}, 2},
        {3, "", {"Yes", "No", "Cancel"}, 2},
        {7, "OK", {"OK"}, 1},
    };
    QtDialogService dialogs;
    for (const Case& c : cases) {
        QStringList shown;
        whenModal([&](QWidget* dialog) { shown = answerBox(dialog, c.click); });
        EXPECT_EQ(dialogs.MsgBox("Continue?", c.style, "Title"), c.answer) << c.style;
        QStringList expected = c.buttons;
        expected.sort();
        EXPECT_EQ(shown, expected) << c.style;
    }
}

TEST(QtDialogService, AMessageBoxIsWideEnoughForItsTitle) {
    QtDialogService dialogs;
    const struct {
        const char* prompt;
        const char* title;
    } cases[] = {
        {"Over write file: \r\n\r\nC:\\a.txt", "Existing Log File Found"},
        {"OK?", "A title far longer than the question that the box asks"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        int width = 0;
        int bar = 0;
        QFont face;
        whenModal([&](QWidget* dialog) {
            width = dialog->width();
            bar = dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, dialog);
            face = dialog->font();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        dialogs.MsgBox(QString::fromUtf8(c.prompt), 1, QString::fromUtf8(c.title));
        // A bar 30 pixels high asks for 180 pixels beside the title, 90 on each side because the
        // title is centred.
        face.setBold(true);
        // The title centred between the bar's icon and its three buttons.
        EXPECT_GE(width,
                  QFontMetrics(face).horizontalAdvance(QString::fromUtf8(c.title)) + 6 * bar);
    }
}

TEST(QtDialogService, InputBoxAnswersTheTextOrNothingOnCancel) {
    QtDialogService dialogs;
    QString prompt;
    whenModal([&](QWidget* dialog) {
        prompt = dialog->findChild<QLabel*>()->text();
        auto* edit = dialog->findChild<QLineEdit*>();
        // Appending to the text already there proves that the default is in the field: "1.2" and
        // "5" give "1.25".
        edit->setText(edit->text() + "5");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(dialogs.InputBox("Goal value", "Strouhal", "1.2"), "1.25");
    EXPECT_EQ(prompt, "Goal value");

    whenModal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialogs.InputBox("Goal value", "Strouhal", "1.2"), std::nullopt);

    whenModal([](QWidget* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>();
        edit->clear();
        QTest::keyClick(edit, Qt::Key_Return);
    });
    // An emptied field taken with Return is an answer, an empty text, and must stay distinct from
    // the nullopt of Esc.
    EXPECT_EQ(dialogs.InputBox("Goal value", "Strouhal", "1.2"), QString());
}
