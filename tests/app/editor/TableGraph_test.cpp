#include "app/editor/TableGraph.h"

#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineSeries>
#include <QPushButton>

#include "app/fluids/frmChart.h"
#include "tests/app/editor/EditorFixture.h"
#include "tests/app/editor/GridCells.h"

namespace zeq {
namespace {

using test::setCells;

struct Graph : test::EditorFixture {
    QChartView& view() { return get<QChartView>("MSChart1"); }
    QChart& chart() { return *view().chart(); }
    // The small chart's points as "x,y" joined by " ".
    QString points() {
        QStringList out;
        for (QAbstractSeries* s : chart().series())
            for (const QPointF& p : qobject_cast<QLineSeries*>(s)->points())
                out << QString("%1,%2").arg(p.x()).arg(p.y());
        return out.join(' ');
    }
    QString axisTitle(Qt::Orientation o) { return chart().axes(o).value(0)->titleText(); }
    void showGraph() { QTest::mouseClick(&get<QPushButton>("cmdShowGrid"), Qt::LeftButton); }
    QList<frmChart*> chartWindows() { return main->findChildren<frmChart*>(); }
};

TEST(TableGraph, EnteringATablePlotsItsNumericRows) {
    Graph f;
    FlexGrid& ver = f.grid("grdFreqVer");
    setCells(ver, "IDX|Roshko|Freq Ratio/1|1|0.9/2|2|0.95/3|3|1");
    f.focus(ver);
    EXPECT_EQ(f.points(), "1,0.9 2,0.95 3,1");
    EXPECT_EQ(f.axisTitle(Qt::Horizontal), "Roshko");
    EXPECT_EQ(f.axisTitle(Qt::Vertical), "Freq Ratio");
    // A row with an empty cell is left out.
    FlexGrid& lin = f.grid("grdLin");
    setCells(lin, "IDX|Roshko|Strouhal/1|5|50/2|6|/3|7|70");
    f.focus(lin);
    EXPECT_EQ(f.points(), "5,50 7,70");
    EXPECT_EQ(f.axisTitle(Qt::Vertical), "Strouhal");
    // A table with only its header row is not plotted: the chart keeps the last plot.
    FlexGrid& temp = f.grid("grdTemp");
    setCells(temp, "IDX|Counts|Fahrenheit");
    f.focus(temp);
    EXPECT_EQ(f.points(), "5,50 7,70");
}

TEST(TableGraph, TheChartFollowsTheTableOfTheMeterOnShow) {
    Graph f;
    FlexGrid& lin = f.grid("grdLin");
    setCells(lin, "IDX|Roshko|Strouhal/1|5|50/2|7|70");
    f.focus(lin);
    ASSERT_EQ(f.points(), "5,50 7,70");
    f.main->mnuMeterAdd_Click();
    EXPECT_EQ(f.points(), "") << "the new meter's table is empty";
    f.main->mnuMeter_Click(1);
    EXPECT_EQ(f.points(), "5,50 7,70");
}

TEST(TableGraph, TheButtonShowsAndHidesTheChart) {
    Graph f;
    QPushButton& button = f.get<QPushButton>("cmdShowGrid");
    EXPECT_TRUE(f.view().isHidden());
    f.showGraph();
    EXPECT_EQ(button.text(), "Hide Graph <<");
    EXPECT_FALSE(f.view().isHidden());
    f.showGraph();
    EXPECT_EQ(button.text(), "Show Graph >>");
    EXPECT_TRUE(f.view().isHidden());
    EXPECT_TRUE(f.get<QLineEdit>("txtLogPath").hasFocus());
}

TEST(TableGraph, ADoubleClickBeforeAnyPlotOpensNothing) {
    test::MainWindowFixture fixture;
    // An empty fluid store: no viscosity table is plotted at start-up.
    QFile store(QDir(fixture.home).filePath("fluids.xml"));
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    store.write("<Fluids></Fluids>");
    store.close();
    const auto main = fixture.start();
    QTest::mouseDClick(main->frmS()->findChild<QChartView*>("MSChart1")->viewport(),
                       Qt::LeftButton);
    EXPECT_TRUE(main->findChildren<frmChart*>().isEmpty());
}

TEST(TableGraph, ADoubleClickOpensAChartWindowEachTime) {
    Graph f;
    FlexGrid& ver = f.grid("grdFreqVer");
    setCells(ver, "IDX|Roshko|Freq Ratio/1|1|0.9/2|2|/3|3|1");
    f.focus(ver);
    f.showGraph();
    QTest::mouseDClick(f.view().viewport(), Qt::LeftButton);
    QTest::mouseDClick(f.view().viewport(), Qt::LeftButton);
    const QList<frmChart*> windows = f.chartWindows();
    ASSERT_EQ(windows.size(), 2);
    for (frmChart* window : windows) {
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->iSeriesCount(), 1);
        EXPECT_EQ(window->ChartTitle(), f.main->windowTitle());
        EXPECT_EQ(window->chartData().ColumnLabel(1), "Frequency Verification");
        // The row with an empty cell is the point 0, 0.
        EXPECT_EQ(window->chartData().Data(2, 1), 0.0);
        EXPECT_EQ(window->chartData().Data(2, 2), 0.0);
        EXPECT_EQ(window->chartData().Data(3, 2), 1.0);
    }
    EXPECT_NE(windows[0], windows[1]);
}

// The fluid chosen in the list has its viscosity table plotted; the focus stays where it was.
// The set-up's choice of the store's first fluid is plotted too, but the default profile's
// fluid, empty, replaces that table, and the chart follows it.
TEST(TableGraph, AChosenFluidsViscosityTableIsPlotted) {
    Graph f;
    EXPECT_EQ(f.points(), "");
    EXPECT_EQ(f.axisTitle(Qt::Horizontal), "Fahrenheit");
    EXPECT_EQ(f.axisTitle(Qt::Vertical), "Viscosity");

    QComboBox& fluids = f.get<QComboBox>("cmbFluid");
    f.focus(fluids);
    QTest::keyClick(&fluids, Qt::Key_Down);
    ASSERT_EQ(fluids.currentIndex(), 1);
    const FlexGrid& visc = f.grid("grdVisc");
    ASSERT_GT(visc.Rows(), 1);
    EXPECT_TRUE(f.points().startsWith(visc.TextMatrix(1, 1) + "," + visc.TextMatrix(1, 2) + " "))
        << f.points().toStdString();
    EXPECT_TRUE(fluids.hasFocus());

    f.showGraph();
    QTest::mouseDClick(f.view().viewport(), Qt::LeftButton);
    const QList<frmChart*> windows = f.chartWindows();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0]->chartData().ColumnLabel(1), visc.ToolTipText());
}

}  // namespace
}  // namespace zeq
