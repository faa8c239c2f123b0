/*
 * Drives the editor's fluid tab in a started program by clicking buttons, typing and resizing,
 * then compares what the controls show. Each test builds its own FluidTab, so no fluid, width or
 * save state carries over. The tests cover the viscosity fill, a typed fluid name that is stored
 * only on saving, and blocks that cover one another or grow with the window. Widths are compared
 * in twips with a slack of 15, one pixel at 96 dots per inch.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "app/shell/MainStatusBar.h"
#include "tests/app/editor/GridCells.h"
#include "tests/app/fluids/EditorWindow.h"
#include "tests/app/support/Screenshot.h"
#include "tests/support/QStringPrinter.h"
#include "widgets/Twips.h"

namespace zeq {
namespace {

struct FluidTab : test::EditorWindow {
    FluidTab() { main->show(); }
    int32_t twips(const char* name) { return Twips::fromPixelsX(*editor, get(name).width()); }
    void click(const char* button) { get<QPushButton>(button).click(); }
    QStringList listed() {
        QStringList names;
        for (int i = 0; i < fluid().count(); ++i) names << fluid().itemText(i);
        return names;
    }
    void vortex() {
        // The index comes first, then the handler is called directly, because Qt reports an
        // activated choice only when the user makes it.
        get<QComboBox>("cmbMeterType").setCurrentIndex(3);
        editor->cmbMeterType_Click();
    }
    // T1, V1, T2, V2, Tmin, Tmax, then Fill.
    void fill(const QStringList& texts) {
        // The order has to match the six texts the callers pass.
        const char* boxes[] = {"txtViscCalcT1", "txtViscCalcV1",   "txtViscCalcT2",
                               "txtViscCalcV2", "txtViscCalcTmin", "txtViscCalcTmax"};
        for (int i = 0; i < 6; ++i) get<QLineEdit>(boxes[i]).setText(texts[i]);
        click("cmdViscosityCalculate");
    }
};

TEST(FluidTab, FillReplacesTheViscosityTableAndTurnsSaveOn) {
    FluidTab t;
    // Save is turned off first, so finding it on later proves that the fill did it.
    t.main->state().DisableSave();
    t.get<QRadioButton>("optViscCalc_1").click();
    t.fill({"60", "10", "100", "5", "0", "200"});
    FlexGrid& visc = t.grid("grdVisc");
    // A header and 100 rows. From 0 to 200 the step is 2, so row 100 stands at 198.
    ASSERT_EQ(visc.Rows(), 101);
    EXPECT_EQ(visc.TextMatrix(100, 1), QStringLiteral("198"));
    EXPECT_TRUE(t.main->state().saveEnabled());
    EXPECT_FALSE(t.editor->bFillingGraph);
    // The fluid buttons of the file toolbar, as when the table gets the focus.
    EXPECT_TRUE(t.main->tbFilesButton(1)->isVisible());
    // Every calculated text shows whole in its column.
    for (int col : {1, 2})
        for (int row = 0; row < visc.Rows(); ++row)
            ASSERT_LE(visc.fontMetrics().horizontalAdvance(visc.TextMatrix(row, col)),
                      Twips::toPixelsX(visc, visc.ColWidth(col)))
                << row << "," << col;
}

TEST(FluidTab, ATypedNameChangesNothingUntilTheFluidIsSaved) {
    // One name is wholly new, the other differs from a listed fluid only in case.
    for (const char* name : {"MyNewOil", "air"}) {
        const QString typed = QString::fromLatin1(name);
        FluidTab t;
        t.fluid().setCurrentIndex(0);
        t.editor->cmbFluid_Click();
        ASSERT_EQ(t.fluid().currentText(), QStringLiteral("Water"));
        // These copies are taken after Water is loaded and before typing, so any difference later
        // comes from the typed name.
        const QStringList listed = t.listed();
        const QString viscosity = test::cells(t.grid("grdVisc"));
        const QString gasConstant = t.get<QLineEdit>("txtUnivGasCon").text();
        t.main->state().DisableSave();

        QLineEdit& box = *t.fluid().lineEdit();
        box.setFocus();
        // Without the selection the keys would add to "Water" instead of replacing it.
        box.selectAll();
        QTest::keyClicks(&box, typed);
        // An editable combo box by default adds the text to its list on Return and may complete it
        // to an entry of another case. The comparisons below rule out both.
        QTest::keyClick(&box, Qt::Key_Return);
        test::saveScreenshot(*t.main, QStringLiteral("fluid-typed-") + typed);

        // Names differing in case are different fluids: "air" is not Air.
        EXPECT_EQ(t.fluid().currentText(), typed);
        EXPECT_EQ(t.listed(), listed) << name;
        EXPECT_EQ(test::cells(t.grid("grdVisc")), viscosity) << name;
        EXPECT_EQ(t.get<QLineEdit>("txtUnivGasCon").text(), gasConstant) << name;
        EXPECT_TRUE(t.main->state().saveEnabled());

        // Saved, the shown tables go into the store once, under the typed name.
        t.main->tbFilesButton(2)->trigger();
        EXPECT_EQ(t.listed(), listed + QStringList{typed});
        // The saved name stands last, so its index is the old list's length. Selecting it loads
        // the tables back from the store.
        t.fluid().setCurrentIndex(int(listed.size()));
        t.editor->cmbFluid_Click();
        EXPECT_EQ(test::cells(t.grid("grdVisc")), viscosity) << name;
    }
}

TEST(FluidTab, FillWithTheDesignValuesOnlyAsks) {
    FluidTab t;
    // The row count is noted before the click, since the refused fill must leave the table alone.
    const QString rows = QString::number(t.grid("grdVisc").Rows());
    t.click("cmdViscosityCalculate");
    EXPECT_EQ(t.services.dialogs.prompts(),
              QStringList{QStringLiteral("Please fill in T1, T2, V1 and V2 for calculation")});
    EXPECT_EQ(QString::number(t.grid("grdVisc").Rows()), rows);
}

TEST(FluidTab, TheCalculatorsButtonsShareThePlaceOfTheTablesRightPart) {
    FluidTab t;
    EXPECT_NEAR(t.twips("blkLiqTables"), 5745, 15);
    t.click("cmdLiqBlkShrink");
    EXPECT_NEAR(t.twips("blkLiqTables"), 3000, 15);
    t.click("cmdViscCalcHide");
    // Covering the calculator again gives 5565, not the 5745 of the start. Both widths are
    // expected.
    EXPECT_NEAR(t.twips("blkLiqTables"), 5565, 15);
}

TEST(FluidTab, TheButtonsThatUncoverAndCoverTheCalculatorEachHaveTheirOwnSpot) {
    FluidTab t;
    QWidget& tab = t.get("tabLiquid");
    // The uncover button's own geometry is relative to the tables block, so rectangles are mapped
    // to the tab before they are compared.
    const auto onTab = [&tab](QWidget& w) { return QRect(w.mapTo(&tab, QPoint()), w.size()); };
    QWidget& uncover = t.get("cmdLiqBlkShrink");
    QWidget& cover = t.get("cmdViscCalcHide");
    QWidget& tables = t.get("blkLiqTables");
    EXPECT_FALSE(onTab(uncover).intersects(onTab(cover)));
    // Each shows whole while it does its work: the tables block lies over the calculator.
    EXPECT_TRUE(tables.geometry().contains(uncover.geometry().translated(tables.pos())));
    t.click("cmdLiqBlkShrink");
    EXPECT_FALSE(onTab(tables).intersects(onTab(cover)));
    t.click("cmdViscCalcHide");
    EXPECT_TRUE(tables.geometry().contains(uncover.geometry().translated(tables.pos())));
}

TEST(FluidTab, TheEnlargedSteamTableFollowsTheWindowUntilAMeterTypeIsChosen) {
    FluidTab t;
    t.vortex();
    t.click("cmdVorMaximize");
    // Each level keeps a fixed margin: 150 from window to tab, 120 to the block and 615 to the
    // grid. A window 2000 twips wider therefore widens all three by 2000.
    const struct {
        int32_t window, tab, block, grid;
    } widths[] = {{12000, 11850, 11730, 11115}, {14000, 13850, 13730, 13115}};
    for (const auto& w : widths) {
        t.editor->resize(Twips::toPixelsX(*t.editor, w.window), t.editor->height());
        EXPECT_NEAR(t.twips("tabFluid"), w.tab, 15) << w.window;
        EXPECT_NEAR(t.twips("blkVor"), w.block, 15) << w.window;
        EXPECT_NEAR(t.twips("grdVor"), w.grid, 15) << w.window;
    }
    EXPECT_NEAR(t.grid("grdVor").ColWidth(10), 1179, 15);  // (13115 - 150) / 11
    EXPECT_FALSE(t.get("cmdVorMinimize").isHidden());
    EXPECT_TRUE(t.get("cmdVorMaximize").isHidden());
    // The enlarged table lies over the window's right-hand blocks, its "<<" within reach.
    EXPECT_EQ(t.editor->childAt(t.get("cmdVorMinimize").mapTo(t.editor, QPoint(4, 4))),
              &t.get("cmdVorMinimize"));

    // With the gas page on show the table is still enlarged: a meter type restores it.
    t.get<QTabWidget>("tabFluid").setCurrentIndex(1);
    t.vortex();
    EXPECT_TRUE(t.get("cmdVorMinimize").isHidden());
    // The editor is still 14000 twips wide, so the normal sizes come from choosing the meter type,
    // not from a resize.
    EXPECT_NEAR(t.twips("tabFluid"), 5970, 15);
    EXPECT_NEAR(t.twips("grdVor"), 5235, 15);
    EXPECT_NEAR(t.grid("grdVor").ColWidth(0), 840, 15);
}

TEST(FluidTab, AVeryNarrowWindowGivesTheSteamTableNoNegativeWidth) {
    FluidTab t;
    t.vortex();
    t.click("cmdVorMaximize");
    // With the margins of the test above the grid would come to 600 - 150 - 120 - 615 = -285
    // twips.
    t.editor->resize(Twips::toPixelsX(*t.editor, 600), t.editor->height());
    for (const char* name : {"tabFluid", "blkVor", "grdVor"})
        EXPECT_GE(t.get(name).width(), 0) << name;
}

}  // namespace
}  // namespace zeq
