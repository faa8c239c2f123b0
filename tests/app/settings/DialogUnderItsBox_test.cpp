#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "app/services/QtDialogService.h"
#include "app/settings/frmOptions.h"
#include "tests/app/shell/MainWindowFixture.h"
#include "tests/app/support/WhenModal.h"
#include "tests/support/QStringPrinter.h"

namespace zeq {
namespace {

// A button pressed as a screen reader presses it: through its accessible action, which no modal
// box keeps away.
void pressAccessibly(QPushButton& button) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// The program with its real message boxes.
struct RealBoxes {
    test::MainWindowFixture fixture;
    QtDialogService dialogs;
    Services services{dialogs,
                      fixture.services.fileDialog,
                      fixture.services.timers,
                      fixture.services.keyboard,
                      fixture.services.clock,
                      fixture.services.launcher,
                      fixture.services.secrets};
    std::unique_ptr<frmMain> main = StartUp::Main(services, SettingsStore::DefaultRoot,
                                                  test::MainWindowFixture::dataFolder(), {});
};

// What the boxes over the Options dialog saw; shared with the handlers, which may outlive the
// test by one wait for a box that never comes.
struct Boxes {
    QPointer<frmOptions> options;
    QStringList shown;
    bool pressed = false;
};

// Every box over the dialog: the first gets the dialog's Cancel pressed behind it, then each is
// closed.
void onBox(const std::shared_ptr<Boxes>& boxes, QWidget* box) {
    if (!boxes->options || box == boxes->options.data()) return;
    boxes->shown << QString::fromLatin1(box->metaObject()->className());
    if (!boxes->pressed) {
        boxes->pressed = true;
        pressAccessibly(*boxes->options->findChild<QPushButton*>("cmdCancel"));
        // The press lands after its animation, while the box is still open.
        QTest::qWait(400);
    }
    whenModal([boxes](QWidget* next) { onBox(boxes, next); });
    static_cast<QDialog*>(box)->reject();
}

TEST(DialogUnderItsBox, OptionsCancelPressedWhileItsMessageIsOpenIsNotTaken) {
    RealBoxes program;
    // A settings file that cannot be written: a folder in its place.
    const QString settings = SettingsStore().fileName();
    ASSERT_TRUE(QFile::remove(settings));
    ASSERT_TRUE(QDir().mkpath(settings));

    auto boxes = std::make_shared<Boxes>();
    bool ticked = false;
    whenModal([&, boxes](QWidget* dialog) {
        boxes->options = qobject_cast<frmOptions*>(dialog);
        ASSERT_NE(boxes->options, nullptr);
        QCheckBox& tcp = *boxes->options->findChild<QCheckBox*>("chkIP");
        tcp.click();
        ticked = tcp.isChecked();
        whenModal([boxes](QWidget* box) { onBox(boxes, box); });
        boxes->options->findChild<QPushButton*>("cmdOK")->click();
    });
    program.main->findChild<QAction*>("mnuViewOptions")->trigger();

    EXPECT_TRUE(boxes->pressed);
    EXPECT_EQ(boxes->shown.value(0), QStringLiteral("zeq::frmMessage"));
    // OK went through to its end: the dialog closed as accepted, the main window lives on.
    QTest::qWait(50);
    EXPECT_EQ(boxes->options, nullptr);
    EXPECT_EQ(program.main->state().bUseIP, ticked);
    // Closing with the settings unwritable loses the window's placement, nothing more.
    program.main.reset();
}

}  // namespace
}  // namespace zeq
