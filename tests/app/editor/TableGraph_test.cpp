#include "app/editor/TableGraph.h"

#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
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

TEST(TableGraph, ADoubleClickOpensAChartWindowEachTime) {
    Graph f;
    QTest::mouseDClick(f.view().viewport(), Qt::LeftButton);
    EXPECT_TRUE(f.chartWindows().isEmpty());  // nothing plotted yet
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

}  // namespace
}  // namespace zeq
