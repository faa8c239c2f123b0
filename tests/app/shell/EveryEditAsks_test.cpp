// Every edit that changes the profile marks it changed, so File > New asks before it goes.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "app/editor/SpinBar.h"
#include "app/services/MessageStyle.h"
#include "tests/app/editor/EditorFixture.h"
#include "tests/app/settings/KestrixFixtures.h"
#include "tests/app/shell/RotorSeries.h"
#include "tests/app/support/WhenModal.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TestPaths.h"

namespace zeq {
namespace {

// Drives the editor the way a user does, with keys, clicks and menu actions, so that each edit
// runs through the widgets' own handlers instead of setting profile values directly.
struct Editing : test::EditorFixture {
    // Selecting everything first makes the keys replace the old text instead of adding to it. The
    // focus stays in the box afterwards; enter is the variant that also leaves it.
    void type(const char* name, const QString& text) {
        QLineEdit& edit = box(QString::fromLatin1(name));
        focus(edit);
        edit.selectAll();
        QTest::keyClicks(&edit, text);
    }
    // Typed, then left for the meter's serial number box, as Tab leaves it.
    void enter(const char* name, const QString& text) {
        type(name, text);
        focus(get(QStringLiteral("txtMeterSN")));
    }
    void press(const char* name) {
        auto& button = get<QAbstractButton>(QString::fromLatin1(name));
        reveal(button);
        QTest::mouseClick(&button, Qt::LeftButton);
        QApplication::processEvents();
    }
    void trigger(const char* action) {
        // The name has to be that of an existing QAction below the main window, since the result
        // of the lookup is used at once.
        main->findChild<QAction*>(QString::fromLatin1(action))->trigger();
        QApplication::processEvents();
    }
    // The grid menu's command on the focused grid.
    void onGrid(const char* grid, const char* action) {
        focus(this->grid(QString::fromLatin1(grid)));
        trigger(action);
    }
    // The Options dialog, `step` run inside it, then Cancel.
    void inOptions(std::function<void(QWidget&)> step) {
        // The step is registered before the action is triggered, because a modal dialog holds up
        // trigger until it closes. Cancel then ends it, so whatever the step means to keep must be
        // applied inside the step.
        whenModal([step = std::move(step)](QWidget* dialog) {
            step(*dialog);
            dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        });
        trigger("mnuViewOptions");
    }
    bool changed() const { return main->state().saveEnabled(); }
};

QString threeMeters() {
    return test::fixturePath(QStringLiteral("reports/three_meters.tvp"));
}

TEST(EveryEditAsks, EachEditFollowedByNewAsksToSaveIt) {
    // Each row pairs a label, shown in the trace when a check fails, with one edit made through
    // the fixture. A new way of editing the profile is covered by adding a row.
    const struct {
        const char* edit;
        std::function<void(Editing&)> make;
    } edits[] = {
        {"Rotor A Max", [](Editing& f) { f.enter("txtRotorAMax", QStringLiteral("1234")); }},
        {"Rotor B Max", [](Editing& f) { f.enter("txtRotorBMax", QStringLiteral("1234")); }},
        {"St Pres Coef", [](Editing& f) { f.enter("txtPressCoeff", QStringLiteral("0.25")); }},
        {"St Pres Ref", [](Editing& f) { f.enter("txtPressRef", QStringLiteral("14.7")); }},
        {"viscosity calculator Fill",
         [](Editing& f) {
             // Boxes and texts pair up by index: T1 gets 60 with V1 10, T2 gets 100 with V2 5, and
             // the range runs from 0 to 200. The two lists must keep the same length and order as
             // the loop's 6.
             const char* boxes[] = {"txtViscCalcT1", "txtViscCalcV1",   "txtViscCalcT2",
                                    "txtViscCalcV2", "txtViscCalcTmin", "txtViscCalcTmax"};
             const char* texts[] = {"60", "10", "100", "5", "0", "200"};
             for (int i = 0; i < 6; ++i) f.type(boxes[i], QString::fromLatin1(texts[i]));
             f.press("cmdViscosityCalculate");
         }},
        {"grid menu Paste",
         [](Editing& f) {
             // Two rows of two cells: a tab parts the columns and a line break ends each row.
             QGuiApplication::clipboard()->setText(QStringLiteral("11\t0.2\r\n12\t0.3\r\n"));
             f.onGrid("grdLin", "mnuVorPaste");
         }},
        {"grid menu Clear", [](Editing& f) { f.onGrid("grdLin", "mnuVorClear"); }},
        {"typing into a grid cell",
         [](Editing& f) {
             f.click(f.grid(QStringLiteral("grdLin")), 1, 2);
             // Moving the selection is an edit already: only the typing is tried here.
             f.main->state().DisableSave();
             QTest::keyClicks(&f.box(QStringLiteral("txtgrdLin")), QStringLiteral("7"));
         }},
        {"Load Rotor Table",
         [](Editing& f) {
             test::rememberCalibrationDatabase(*f.main, test::calibrationDatabase());
             test::pickRotorSeries(*f.main, QStringLiteral("0"), QStringLiteral("Rotor A"),
                                   QStringLiteral("Ratio"));
         }},
        {"Options report item Apply",
         [](Editing& f) {
             f.inOptions([](QWidget& dialog) {
                 QListWidgetItem* item =
                     dialog.findChild<QListWidget*>(QStringLiteral("lstReportMode"))->item(0);
                 // Flips whatever state the item has, so Apply has a difference to store whether
                 // or not it began checked.
                 item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked
                                                                       : Qt::Checked);
                 dialog.findChild<QPushButton*>(QStringLiteral("cmdApply"))->click();
             });
         }},
        {"Kestrix display set import",
         [](Editing& f) {
             // The file answer is queued before the import button is clicked inside the dialog, so
             // it is ready when a file is asked for.
             f.services.fileDialog.answer(
                 test::KestrixFixtures::path(QStringLiteral("screens.kxd")));
             f.inOptions([](QWidget& dialog) {
                 dialog.findChild<QPushButton*>(QStringLiteral("cmdKestrixImport"))->click();
             });
         }},
        {"spin bar arrow",
         [](Editing& f) {
             f.get<SpinBar>(QStringLiteral("scrlInactivity"))
                 .triggerAction(QAbstractSlider::SliderSingleStepSub);
         }},
        {"new bus id", [](Editing& f) { f.type("txtBusIDNew", QStringLiteral("7")); }},
        {"temperature unit",
         [](Editing& f) {
             auto& list = f.get<QComboBox>(QStringLiteral("cmbTempEU"));
             f.focus(list);
             QTest::keyClick(&list, Qt::Key_Down);
         }},
        {"analog input signal", [](Editing& f) { f.press("optAnal2INType_2"); }},
        {"accumulation box", [](Editing& f) { f.press("chkFOAccumulation_1"); }},
        {"Strouhal adjustment",
         [](Editing& f) {
             f.press("cmdStAdjust");
             f.type("txtStAdjGoal", QStringLiteral("12.4"));
             f.type("txtStAdjMeasured", QStringLiteral("12"));
             f.press("cmdAdjustStrouhal");
         }},
        {"Delete Meter", [](Editing& f) { f.trigger("mnuMeterDelete"); }},
    };
    Editing f;
    f.main->show();
    for (const auto& e : edits) {
        SCOPED_TRACE(e.edit);
        // Loading the profile afresh undoes the previous row's edit, so the rows share one window
        // but not their changes.
        f.main->openCommandLineProfile(threeMeters());
        f.editor = f.main->frmS();
        // Proves that opening alone marks nothing, so the check after the edit can only pass
        // because of the edit. A failure here ends the whole test, while the later EXPECT checks
        // let the remaining rows run.
        ASSERT_FALSE(f.changed());
        e.make(f);
        EXPECT_TRUE(f.changed());
        // Drops prompts the edit itself may have raised, so the list compared below holds only
        // what New asks. The answer No must be queued after this.
        f.services.dialogs.clear();
        f.services.dialogs.answer(MessageStyle::vbNo);
        f.trigger("mnuFileNew");
        // Compares the whole list: no question, a second one or another file name all fail.
        EXPECT_EQ(f.services.dialogs.prompts(),
                  QStringList{QStringLiteral("Save changes to three_meters.tvp?")});
        f.editor = f.main->frmS();
    }
}

}  // namespace
}  // namespace zeq
