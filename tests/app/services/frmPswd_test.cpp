/*
 * Checks that the password box hands over the typed text on OK and an empty one when it is closed
 * without OK.
 */
#include "app/services/frmPswd.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/services/QtDialogService.h"
#include "tests/app/support/WhenModal.h"

using namespace zeq;

TEST(frmPswd, OkStoresTheTypedPassword) {
    QtDialogService dialogs;
    bool focused = false;
    QString caption;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    whenModal([&](QWidget* dialog) {
        caption = dialog->windowTitle();
        auto* text = dialog->findChild<QLineEdit*>("txtPassword");
        // Focus and echo mode are noted before typing and checked after the call, as the box is
        // open only while ConfirmPassword runs.
        focused = dialog->focusWidget() == text;
        echo = text->echoMode();
        QTest::keyClicks(text, "s3cret");
        QTest::mouseClick(dialog->findChild<QPushButton*>("OKButton"), Qt::LeftButton);
    });
    EXPECT_EQ(dialogs.ConfirmPassword(), "s3cret");
    EXPECT_EQ(caption, "Confirm Password");
    EXPECT_TRUE(focused);
    EXPECT_EQ(echo, QLineEdit::Password);
}

TEST(frmPswd, ClosedWithoutOkLeavesThePasswordEmpty) {
    frmPswd box;
    box.show();
    QTest::keyClicks(box.findChild<QLineEdit*>("txtPassword"), "typed");
    // Text in the field does not count until OK takes it over.
    box.close();
    EXPECT_EQ(box.Password(), QString());
}
