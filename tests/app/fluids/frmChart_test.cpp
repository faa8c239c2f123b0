/*
 * Drives the chart window the way its callers and users do: adds series, ticks the logarithmic
 * box, clicks legend markers and prints, then reads back the chart data, axes, series and legend.
 * Series i, counted from 0, holds its X values in data column 2i + 1 and its Y values in 2i + 2.
 * The box changes only what is drawn, so unticking it must bring the stored points back. Messages
 * go to a scripted dialog service, which supplies the answers and records the questions.
 */
#include "app/fluids/frmChart.h"

#include <gtest/gtest.h>

#include <QChart>
#include <QCheckBox>
#include <QDir>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <cmath>

#include "app/services/MessageStyle.h"
#include "common/VbError.h"
#include "tests/app/support/ScriptedDialogService.h"

namespace zeq {
namespace {

// line(3) gives (1, 10), (2, 11), (3, 12); a different x0 tells one series from another in the
// data columns.
DoubleArray2D line(int n, double x0 = 1, double y0 = 10) {
    DoubleArray2D points;
    for (int i = 0; i < n; ++i) points.push_back({x0 + i, y0 + i});
    return points;
}

struct Chart {
    // The texts are taken by value because addSeries writes its defaults into the strings it is
    // handed, and a literal could not receive them.
    void add(const DoubleArray2D& points, QString name, QString x = "Roshko",
             QString y = "Freq Ratio") {
        window.addSeries(points, name, x, y);
    }
    // The chart's data of one column, "-" for no data.
    QString column(int c) const {
        QStringList out;
        for (int r = 1; r <= window.chartData().RowCount(); ++r) {
            // An empty cell is kept apart from a stored 0, which would print as "0".
            const std::optional<double> v = window.chartData().Data(r, c);
            out << (v ? QString::number(*v) : "-");
        }
        return out.join(' ');
    }
    // Looked up at each call because the logarithmic box swaps the axis for one of another type.
    // Null if there is no axis in that direction.
    QAbstractAxis* axis(Qt::Orientation o) const { return window.chart().axes(o).value(0); }
    QList<QLineSeries*> series() const {
        QList<QLineSeries*> out;
        for (QAbstractSeries* s : window.chart().series()) out << qobject_cast<QLineSeries*>(s);
        return out;
    }
    // A click toggles the box, so a second call goes back to the linear view.
    void tickLogarithmic() { window.findChild<QCheckBox*>("chkLogarithmic")->click(); }

    // Must stay above the window, which is built with a reference to it and is destroyed first.
    ScriptedDialogService dialogs;
    frmChart window{dialogs};
};

TEST(frmChart, EmptyTextsGetDefaultsTheCallerReceives) {
    Chart c;
    QString name, x, y;
    c.window.addSeries(line(2), name, x, y);
    EXPECT_EQ(name, "Series 0");
    EXPECT_EQ(x, "X");
    EXPECT_EQ(y, "Y");
    // Only the name is empty this time: x and y still hold the "X" and "Y" that the first call
    // wrote.
    QString second;
    c.window.addSeries(line(2), second, x, y);
    EXPECT_EQ(second, "Series 1");
    EXPECT_EQ(c.window.iSeriesCount(), 2);
    EXPECT_EQ(c.axis(Qt::Horizontal)->titleText(), "X");
    EXPECT_EQ(c.axis(Qt::Vertical)->titleText(), "Y");
    EXPECT_EQ(c.window.windowTitle(), "Chart");
}

TEST(frmChart, ShorterSeriesHoldNoDataBelowTheirLastPoint) {
    // The longer series comes second here, so the rows added for it must leave the first series'
    // columns empty. Chart b has the opposite order, where the new series is the one that falls
    // short.
    Chart a;
    a.add(line(5), "five");
    a.add(line(8, 100), "eight", "Hz", "GPM");
    EXPECT_EQ(a.window.chartData().RowCount(), 8);
    EXPECT_EQ(a.column(1), "1 2 3 4 5 - - -");
    EXPECT_EQ(a.column(3), "100 101 102 103 104 105 106 107");
    EXPECT_EQ(a.window.chartData().ColumnLabel(1), "five");
    EXPECT_EQ(a.window.chartData().ColumnLabel(3), "eight");
    // The axis titles are those of the last series.
    EXPECT_EQ(a.axis(Qt::Horizontal)->titleText(), "Hz");
    ASSERT_EQ(a.series().size(), 2);
    // Empty rows are not drawn as points: the grid has 8 rows but the line keeps 5.
    EXPECT_EQ(a.series()[0]->count(), 5);
    EXPECT_EQ(a.series()[1]->name(), "eight");

    Chart b;
    b.add(line(8), "eight");
    b.add(line(5, 100), "five");
    EXPECT_EQ(b.column(3), "100 101 102 103 104 - - -");
    EXPECT_EQ(b.column(4), "10 11 12 13 14 - - -");
    EXPECT_EQ(b.series()[1]->count(), 5);
}

TEST(frmChart, LogarithmicViews) {
    struct Case {
        const char* name;
        bool logX;  // X axis logarithmic once ticked
        bool transformed;
    } cases[] = {
        {"Roshko", true, false},
        {"viscosity", true, false},  // the letter case counts
        {"Viscosity CoEfficient", false, true},
        {"Fluid Viscosity", false, true},
    };
    for (const Case& k : cases) {
        Chart c;
        c.add({{32, 1}, {212, 10}}, k.name);
        c.tickLogarithmic();
        // In a transformed view the points are already logarithms, so both axes must stay linear.
        EXPECT_EQ(qobject_cast<QLogValueAxis*>(c.axis(Qt::Horizontal)) != nullptr, k.logX)
            << k.name;
        EXPECT_NE(qobject_cast<QValueAxis*>(c.axis(Qt::Vertical)), nullptr) << k.name;
        const double x = *c.window.chartData().Data(1, 1);
        const double y = *c.window.chartData().Data(1, 2);
        if (k.transformed) {
            EXPECT_DOUBLE_EQ(x, std::log10(273.15) + 1) << k.name;
            // log10(1) + 1 = 1, and log10(1) + 1 is 1 again, so Y looks untouched here; the X
            // value is what shows the transform.
            EXPECT_DOUBLE_EQ(y, 1) << k.name;
        } else {
            EXPECT_EQ(x, 32) << k.name;
            EXPECT_EQ(y, 1) << k.name;
        }
        // Unticked: linear again and the stored points as they were.
        c.tickLogarithmic();
        EXPECT_NE(qobject_cast<QValueAxis*>(c.axis(Qt::Horizontal)), nullptr) << k.name;
        EXPECT_EQ(*c.window.chartData().Data(2, 1), 212) << k.name;
    }
}

TEST(frmChart, ViscosityPointTransform) {
    // 32 F is 273.15 K. For the viscosity, log10(0.05) + 1 = -0.301 is negative, so the logarithm
    // is taken of its size and the sign put in front: 0.521 + 1 = 1.521.
    double x = 32, y = 0.05;
    frmChart::ViscosityPoint(x, y);
    EXPECT_DOUBLE_EQ(x, std::log10(273.15) + 1);
    EXPECT_DOUBLE_EQ(y, -std::log10(std::abs(std::log10(0.05) + 1)) + 1);
    // 212 F is 373.15 K, and log10(100) + 1 = 3 is positive, so its logarithm is added directly.
    x = 212, y = 100;
    frmChart::ViscosityPoint(x, y);
    EXPECT_DOUBLE_EQ(x, std::log10(373.15) + 1);
    EXPECT_DOUBLE_EQ(y, std::log10(3.0) + 1);
    // Viscosity 0 has no logarithm, 0.1 gives log10(0.1) + 1 = 0, which has none either, and
    // -459.67 F is 0 K.
    for (auto [px, py] : {std::pair{50.0, 0.0}, {50.0, 0.1}, {-459.67, 5.0}}) {
        EXPECT_THROW(frmChart::ViscosityPoint(px, py), VbError) << px << ' ' << py;
    }
}

TEST(frmChart, ABadPointEndsOnlyItsOwnSeries) {
    Chart c;
    // Ticked before any series exists, so the very first drawing already meets the bad point.
    c.tickLogarithmic();
    c.add({{50, 2}, {60, 3}, {70, 0.1}, {80, 4}}, "Viscosity");
    c.add({{50, 2}, {60, 3}}, "Fluid Viscosity");
    // Counting dashes works because the two X values drawn are positive and print no minus sign.
    EXPECT_EQ(c.column(1).count(u'-'), 2);  // points 1 and 2 drawn, 3 and 4 not
    EXPECT_EQ(c.window.chartData().ColumnLabel(1), "");
    EXPECT_EQ(c.window.chartData().ColumnLabel(3), "Fluid Viscosity");
    EXPECT_FALSE(c.window.chart().legend()->markers(c.series()[0]).first()->isVisible());
    EXPECT_TRUE(c.dialogs.questions().isEmpty());
}

TEST(frmChart, ASeriesPickedInTheLegendIsSwitched) {
    Chart c;
    c.add(line(3), "one");
    c.add(line(3), "two");
    QLegendMarker* second = c.window.chart().legend()->markers(c.series()[1]).first();
    emit second->clicked();
    EXPECT_TRUE(c.series()[0]->isVisible());
    EXPECT_FALSE(c.series()[1]->isVisible());
    // Every redraw keeps the switch; picking again switches it back.
    c.tickLogarithmic();
    EXPECT_FALSE(c.series()[1]->isVisible());
    // The marker is fetched again, since the redraw may have replaced the one held in second.
    emit c.window.chart().legend()->markers(c.series()[1]).first()->clicked();
    EXPECT_TRUE(c.series()[1]->isVisible());
}

TEST(frmChart, ATwentyFirstSeriesIsReported) {
    Chart c;
    for (int i = 0; i < 21; ++i) c.add(line(2), QString::number(i));
    ASSERT_FALSE(c.dialogs.questions().isEmpty());
    EXPECT_EQ(c.dialogs.questions().first().prompt, "Subscript out of range");
    // Twenty series fit, with indexes 0 to 19; the last has its label in column 2 * 19 + 1 = 39.
    EXPECT_EQ(c.window.chartData().ColumnLabel(39), "19");
}

TEST(frmChart, PrintsOneLandscapePage) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("chart.pdf");
    Chart c;
    c.add(line(4), "four");
    // With a file name ending in .pdf, QPrinter writes a PDF instead of using a printer.
    c.window.Printer().setOutputFileName(pdf);
    QTest::mouseClick(c.window.findChild<QPushButton*>("cmdPrint"), Qt::LeftButton);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    QProcess info;
    info.start("pdfinfo", {pdf});
    // Needs the pdfinfo tool on the search path; without it the test stops here.
    ASSERT_TRUE(info.waitForFinished());
    const QString text = QString::fromLatin1(info.readAllStandardOutput());
    // The line end after the 1 keeps a count such as 10 from matching.
    EXPECT_TRUE(text.contains(QRegularExpression("Pages:\\s+1\\n"))) << text.toStdString();
    const QRegularExpressionMatch size =
        QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+)").match(text);
    ASSERT_TRUE(size.hasMatch()) << text.toStdString();
    // Wider than high means landscape, whatever the paper size.
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble());
    EXPECT_TRUE(c.dialogs.questions().isEmpty());
}

TEST(frmChart, APrinterThatFailsAsksRetryOrCancel) {
    Chart c;
    c.add(line(4), "four");
    // The folder does not exist, so each attempt to print fails.
    c.window.Printer().setOutputFileName("/nonexistent-folder/chart.pdf");
    c.dialogs.answer(MessageStyle::vbRetry);
    c.dialogs.answer(MessageStyle::vbCancel);
    c.window.PrintChart();
    ASSERT_EQ(c.dialogs.questions().size(), 2);
    EXPECT_EQ(c.dialogs.questions()[0].title, "Printing Error");
    EXPECT_EQ(c.dialogs.questions()[0].style, MessageStyle::vbRetryCancel);
    // Retry led to a second attempt and a second question, and Cancel ended it: both answers were
    // used up and no third question came.
    EXPECT_EQ(c.dialogs.pending(), 0);
}

}  // namespace
}  // namespace zeq
