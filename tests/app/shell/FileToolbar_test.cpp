/*
 * Presses the buttons of the main window's file toolbar and checks what they do to the fluid list,
 * the fluid store on disk, the meter's tables and the status line. The fixture scripts an answer
 * or a modal callback first and then triggers the button, because the dialog runs inside the
 * trigger. Tests compare the list on screen with the store read anew, since either could change
 * without the other. Table contents are compared as text, with columns parted by "|" and rows by
 * "/".
 */
#include "app/shell/FileToolbar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include "app/fluids/modFluid.h"
#include "app/services/MessageStyle.h"
#include "common/Notifier.h"
#include "tests/app/editor/GridCells.h"
#include "tests/app/editor/RoundTrip.h"
#include "tests/app/fluids/EditorWindow.h"
#include "tests/app/shell/RotorSeries.h"
#include "tests/app/support/WhenModal.h"
#include "tests/support/QStringPrinter.h"

namespace zeq {
namespace {

using test::calibrationDatabase;
using test::cells;

struct Toolbar : test::EditorWindow {
    // The buttons pressed in these tests are 1 for the fluid transfer, 2 to save a fluid, 3 to
    // delete one, 5 to load rotor tables and 6 for the rotor save.
    void press(int button) { main->tbFilesButton(button)->trigger(); }
    // Delete Fluid, its question answered Yes.
    void deleteFluid() {
        // Queued before the press, since the question is asked and answered while the button's
        // action is still running.
        services.dialogs.answer(MessageStyle::vbYes);
        press(3);
    }
    // The shown meter's fluid has no name: the technician picks one from the list.
    void choose(int index) {
        fluid().setCurrentIndex(index);
        // In Qt, setCurrentIndex() does not emit activated(), the signal of a user's choice, so
        // the click handler is called directly.
        editor->cmbFluid_Click();
    }
    QStringList listed() {
        QStringList names;
        for (int i = 0; i < fluid().count(); ++i) names << fluid().itemText(i);
        return names;
    }
    // The names in the store, read anew.
    QStringList stored() {
        // A separate list, so reading the store leaves the editor's own list and its chosen fluid
        // alone.
        QComboBox list;
        main->fluids().LoadCustomFluids(list, [] {});
        QStringList names;
        for (int i = 0; i < list.count(); ++i) names << list.itemText(i);
        return names;
    }
    // The picker's series for the calibration `reCalID`, then OK (or Cancel).
    void pickRotorSeries(const QString& reCalID, const QString& rotor, const QString& ratio,
                         bool ok = true) {
        test::pickRotorSeries(*main, reCalID, rotor, ratio, ok);
    }
    void rememberDatabase(const QString& path) { test::rememberCalibrationDatabase(*main, path); }

    // As a member of the derived struct it is built after the window and destroyed before it, so
    // messages from the window's start are not among those recorded.
    RecordingNotifier notifier;
};

// These follow the order of the list at the start, so choose(0) picks Water and choose(1) the
// light oil.
const QString kWater = QStringLiteral("Water");
const QString kOil = QStringLiteral("Light Oil (ISO VG 32)");
const QString kAir = QStringLiteral("Air");
const QString kGas = QStringLiteral("Natural Gas (Methane)");

TEST(FileToolbar, DeleteAsksFirstAndNoKeepsTheFluidAndItsTables) {
    Toolbar t;
    t.choose(1);
    const QStringList all{kWater, kOil, kAir, kGas};
    // The four fluid tables are joined into one text, so a change in any of them shows up in a
    // single comparison.
    const QString tables = cells(t.grid("grdVisc")) + cells(t.grid("grdDensity")) +
                           cells(t.grid("grdViscCoEff")) + cells(t.grid("grdCompCon"));
    // More than a heading and one row: without this, tables that were empty from the start would
    // also count as kept.
    ASSERT_GT(t.grid("grdVisc").Rows(), 2);
    // No, and Enter, which gives the default button: nothing goes.
    for (const bool scripted : {true, false}) {
        // Drops the question of the previous pass, so the count of one below holds for both
        // passes.
        t.services.dialogs.clear();
        if (scripted) t.services.dialogs.answer(MessageStyle::vbNo);
        t.press(3);
        ASSERT_EQ(t.services.dialogs.questions().size(), 1) << scripted;
        const auto& asked = t.services.dialogs.questions()[0];
        EXPECT_EQ(asked.prompt,
                  QStringLiteral("Delete the custom fluid \"Light Oil (ISO VG 32)\" from the "
                                 "fluid store?\r\n\r\nThe first fluid left in the list, "
                                 "\"Water\", is then chosen and its tables replace the meter's "
                                 "fluid tables."));
        // In a Yes/No box the second button is No, so pressing Enter without reading deletes
        // nothing.
        EXPECT_EQ(asked.style, MessageStyle::vbYesNo + MessageStyle::vbQuestion +
                                   MessageStyle::vbDefaultButton2);
        EXPECT_EQ(t.listed(), all);
        EXPECT_EQ(t.stored(), all);
        EXPECT_EQ(t.fluid().currentText(), kOil);
        EXPECT_EQ(cells(t.grid("grdVisc")) + cells(t.grid("grdDensity")) +
                      cells(t.grid("grdViscCoEff")) + cells(t.grid("grdCompCon")),
                  tables);
    }
    // Yes takes it out of the technician's own store; the shipped seed is never written.
    const QString seed = t.main->fluids().seedPath();
    const QByteArray shipped = test::bytesOf(seed);
    // Two failed reads would both give empty bytes and compare equal, so the seed must have
    // content for the later check to mean something.
    ASSERT_FALSE(shipped.isEmpty());
    t.deleteFluid();
    EXPECT_EQ(t.stored(), QStringList({kWater, kAir, kGas}));
    EXPECT_TRUE(t.main->fluids().storePath().startsWith(t.home));
    EXPECT_EQ(test::bytesOf(seed), shipped);
}

TEST(FileToolbar, DeleteRemovesTheFluidAndShowsTheNextOnesTables) {
    Toolbar t;
    ASSERT_EQ(t.listed(), QStringList({kWater, kOil, kAir, kGas}));
    t.choose(1);
    t.deleteFluid();
    EXPECT_EQ(t.listed(), QStringList({kWater, kAir, kGas}));
    EXPECT_EQ(t.stored(), QStringList({kWater, kAir, kGas}));
    EXPECT_EQ(t.main->statusText(), QStringLiteral("Deleted custom fluid: ") + kOil);
    // The tables shown are those of the fluid now named, never empty tables under its name.
    EXPECT_EQ(t.fluid().currentText(), kWater);
    // The tables as the delete left them. Choosing Water again through the click handler fills
    // them from the fluid itself, and equal text shows that they were Water's already.
    const QString waterViscosity = cells(t.grid("grdVisc"));
    t.editor->cmbFluid_Click();
    EXPECT_EQ(cells(t.grid("grdVisc")), waterViscosity);
    // Rules out that the two equal texts above came from empty tables.
    EXPECT_GT(t.grid("grdVisc").Rows(), 2);
}

// The question names what the tables hold after the delete: the next fluid's, then none.
TEST(FileToolbar, DeletingTheLastFluidEmptiesTheFluidTables) {
    Toolbar t;
    t.choose(0);
    const QString next = QStringLiteral("\", is then chosen and its tables replace the meter's "
                                        "fluid tables.");
    // The rows form a chain in list order: `after` names the fluid of the next row, and the last
    // row has none to name.
    const struct {
        QString name, after;
    } deletes[] = {
        {kWater, "The first fluid left in the list, \"" + kOil + next},
        {kOil, "The first fluid left in the list, \"" + kAir + next},
        {kAir, "The first fluid left in the list, \"" + kGas + next},
        {kGas, QStringLiteral("No fluid is left in the list: the meter's fluid tables are "
                              "emptied.")},
    };
    for (const auto& d : deletes) {
        // Nothing is chosen by hand between passes. Deleting Water must leave the light oil
        // current, and the next pass starts from that.
        ASSERT_EQ(t.fluid().currentText(), d.name);
        t.services.dialogs.clear();
        t.deleteFluid();
        ASSERT_EQ(t.services.dialogs.questions().size(), 1);
        // The leading blank line makes `after` the whole last paragraph, so extra text in front of
        // it within that paragraph would fail.
        EXPECT_TRUE(t.services.dialogs.questions()[0].prompt.endsWith("\r\n\r\n" + d.after))
            << t.services.dialogs.questions()[0].prompt.toStdString();
    }
    EXPECT_EQ(t.fluid().count(), 0);
    EXPECT_TRUE(t.stored().isEmpty());
    // One row is the heading alone, so no data row is left in these tables.
    for (const char* name : {"grdVisc", "grdDensity", "grdViscCoEff", "grdCompCon"})
        EXPECT_EQ(t.grid(name).Rows(), 1) << name;
    // This grid is checked by its text and not by its row count: with the column and row marks
    // taken out, nothing may remain in any cell.
    EXPECT_EQ(cells(t.grid("grdVor")).remove('|').remove('/'), QString());
    EXPECT_EQ(t.main->statusText(), QStringLiteral("Deleted custom fluid: ") + kGas);
}

TEST(FileToolbar, DeleteOfANameNotStoredStillRemovesTheEntry) {
    Toolbar t;
    t.choose(0);
    // Deletes from the store behind the editor's back, so the list still shows Water when the
    // button is pressed.
    ASSERT_TRUE(t.main->fluids().deleteCustomFluid(kWater));
    t.deleteFluid();
    EXPECT_EQ(t.listed(), QStringList({kOil, kAir, kGas}));
    EXPECT_EQ(t.main->statusText(), QStringLiteral("Deleted custom fluid: ") + kWater);
}

TEST(FileToolbar, AStoreThatDoesNotLoadDeletesNothing) {
    Toolbar t;
    QFile store(t.main->fluids().storePath());
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    // Neither element is closed, so this is not well-formed XML and the load must fail.
    store.write("<Fluids><Fluid name='x'>");
    store.close();
    const QString viscosity = cells(t.grid("grdVisc"));
    t.deleteFluid();
    EXPECT_EQ(t.listed(), QStringList({kWater, kOil, kAir, kGas}));
    EXPECT_EQ(cells(t.grid("grdVisc")), viscosity);
    ASSERT_FALSE(t.services.dialogs.prompts().isEmpty());
    // Looks at the last prompt, so the result does not depend on whether the delete question was
    // shown before the failure.
    EXPECT_TRUE(
        t.services.dialogs.prompts().last().startsWith(QStringLiteral("Failed to load fluids")));
}

TEST(FileToolbar, SaveStoresTheEditorsFluidUnderTheTypedName) {
    Toolbar t;
    // Quotes and the ampersand have a meaning of their own in XML; the name must come back from
    // the store exactly as typed.
    t.fluid().setEditText(QStringLiteral("Brine \"B\" & Co"));
    t.press(2);
    EXPECT_EQ(t.stored().last(), QStringLiteral("Brine \"B\" & Co"));
    EXPECT_EQ(t.listed().last(), QStringLiteral("Brine \"B\" & Co"));
}

TEST(FileToolbar, LoadOpensTheFluidTransferOwnedByTheMainWindow) {
    Toolbar t;
    QString title;
    QWidget* owner = nullptr;
    // Installed before the press, which does not return until the dialog closes. Title and owner
    // are copied in the callback because the dialog may be gone afterwards.
    whenModal([&](QWidget* dialog) {
        title = dialog->windowTitle();
        owner = dialog->parentWidget();
        // Closes the dialog; without it the press would wait in the dialog's event loop.
        static_cast<QDialog*>(dialog)->reject();
    });
    t.press(1);
    EXPECT_EQ(title, QStringLiteral("Fluid Transfer"));
    EXPECT_EQ(owner, t.main.get());
}

TEST(FileToolbar, RotorLoadFillsTheTablesOfTheChosenCalibrationSortedByX) {
    Toolbar t;
    t.rememberDatabase(calibrationDatabase());
    // A row that the load has no curve for, so that keeping it can be told from filling it.
    test::setCells(t.grid("grdFreqVer"), QStringLiteral("IDX|Roshko|Freq Ratio/1|7|0.7"));
    t.pickRotorSeries(QStringLiteral("0"), QStringLiteral("Rotor A"), QStringLiteral("Ratio"));
    // section('/', 1) drops the heading: "IDX|GPM|Hz/1|1|1" becomes "1|1|1". The expected rows
    // rise by X, 10, 20, 30, and are numbered in that order.
    EXPECT_EQ(cells(t.grid("grdLin")).section('/', 1),
              QStringLiteral("1|10|0.1/2|20|0.25/3|30|0.3"));
    // A series without a stored curve leaves its table as it was.
    EXPECT_EQ(cells(t.grid("grdFreqVer")).section('/', 1), QStringLiteral("1|7|0.7"));
    EXPECT_TRUE(t.notifier.messages().isEmpty()) << t.notifier.messages().join('\n').toStdString();
}

TEST(FileToolbar, RotorLoadKeepsTablesWithoutACurveOfTwoPoints) {
    // Each table is decided on its own. In the second case one series has a single point, so
    // grdLin keeps "1|1|1", while the other has two and replaces "1|7|0.7" with "1|1|0.8/2|2|0.9".
    const struct {
        const char* name;
        QString reCalID, rotor, ratio;
        bool ok;
        QString lin, freq;  // data rows afterwards
    } cases[] = {
        {"cancelled", "0", "Rotor A", "Ratio", false, "1|1|1", "1|7|0.7"},
        {"a single point, a curve", "1", "Rotor A", "Ratio", true, "1|1|1", "1|1|0.8/2|2|0.9"},
    };
    for (const auto& c : cases) {
        Toolbar t;
        t.rememberDatabase(calibrationDatabase());
        test::setCells(t.grid("grdLin"), QStringLiteral("IDX|GPM|Hz/1|1|1"));
        test::setCells(t.grid("grdFreqVer"), QStringLiteral("IDX|Roshko|Freq Ratio/1|7|0.7"));
        t.pickRotorSeries(c.reCalID, c.rotor, c.ratio, c.ok);
        EXPECT_EQ(cells(t.grid("grdLin")).section('/', 1), c.lin) << c.name;
        EXPECT_EQ(cells(t.grid("grdFreqVer")).section('/', 1), c.freq) << c.name;
    }
}

TEST(FileToolbar, RotorLoadFromAMissingDatabaseChangesNothing) {
    Toolbar t;
    // A fresh folder holds no such file, so the remembered path leads nowhere.
    t.rememberDatabase(QDir(test::freshFolder()).filePath(QStringLiteral("none.db")));
    test::setCells(t.grid("grdLin"), QStringLiteral("IDX|GPM|Hz/1|1|1"));
    // OK is clicked with nothing picked, as the dialog would stand when there is no database to
    // list from.
    whenModal(
        [](QWidget* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click(); });
    t.press(5);
    EXPECT_EQ(cells(t.grid("grdLin")).section('/', 1), QStringLiteral("1|1|1"));
}

TEST(FileToolbar, RotorSaveAsksNothingAndSaysNothingIsStored) {
    Toolbar t;
    // Taken before the press, to show that the button leaves the table alone as well as asking
    // nothing.
    const QString lin = cells(t.grid("grdLin"));
    t.press(6);
    EXPECT_TRUE(t.services.dialogs.questions().isEmpty());
    EXPECT_EQ(t.main->statusText(), QStringLiteral("Rotor tables are not saved from here."));
    EXPECT_EQ(cells(t.grid("grdLin")), lin);
}

}  // namespace
}  // namespace zeq
