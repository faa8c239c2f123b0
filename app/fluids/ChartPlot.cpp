/*
 * Rebuilds a chart from a data grid. The old series and axes go first, then each column pair
 * becomes a series while its points are also gathered into xs and ys. The axes are ranged from
 * those two lists, so they span all series together, and are attached last.
 */
#include "app/fluids/ChartPlot.h"

#include <QChart>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QValueAxis>
#include <limits>
#include <utility>

#include "app/fluids/ChartDataGrid.h"

namespace zeq {

namespace {

// The span of the values (only the positive ones for a log axis) with a margin; 0 to 1 (1 to
// 10) when there are none, widened when they are one value.
std::pair<double, double> rangeOf(const QList<double>& values, bool positiveOnly) {
    double lo = std::numeric_limits<double>::max();
    double hi = std::numeric_limits<double>::lowest();
    for (double v : values) {
        if (positiveOnly && v <= 0) continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // Still crossed means that no value counted.
    if (lo > hi) return positiveOnly ? std::pair{1.0, 10.0} : std::pair{0.0, 1.0};
    // A range of no width could not be drawn: a lone 50 gives 5 to 500 on a log axis and 49 to 51
    // on a linear one.
    if (lo == hi) return positiveOnly ? std::pair{lo / 10, hi * 10} : std::pair{lo - 1, hi + 1};
    // A margin, so that no point sits on the plot's edge.
    if (positiveOnly) return {lo / 1.2, hi * 1.2};
    // Five percent at either end: values from 0 to 100 give -5 to 105.
    const double margin = (hi - lo) * 0.05;
    return {lo - margin, hi + margin};
}

QAbstractAxis* xAxisFor(const QList<double>& xs, bool logX) {
    const auto [lo, hi] = rangeOf(xs, logX);
    if (logX) {
        auto* log = new QLogValueAxis;
        log->setBase(10);
        log->setLabelFormat(QStringLiteral("%g"));
        log->setRange(lo, hi);
        return log;
    }
    auto* linear = new QValueAxis;
    linear->setRange(lo, hi);
    // Rounds the ends outwards to even tick values, so it has to follow setRange.
    linear->applyNiceNumbers();
    return linear;
}

void title(QAbstractAxis& axis, const QString& text, const QFont& font) {
    axis.setTitleText(text);
    axis.setTitleVisible(true);
    axis.setTitleFont(font);
}

}  // namespace

QList<QLineSeries*> ChartPlot::draw(QChart& chart, const ChartDataGrid& data, const Axes& axes) {
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        // removeAxis hands ownership back to the caller, hence the delete; removeAllSeries deletes
        // its series itself.
        chart.removeAxis(axis);
        delete axis;
    }
    QList<double> xs, ys;
    QList<QLineSeries*> drawn;
    // A last column without a partner is left out: five columns give two series.
    for (int s = 1; 2 * s <= data.ColumnCount(); ++s) {
        auto* series = new QLineSeries;
        series->setName(data.ColumnLabel(2 * s - 1));
        series->setPointsVisible(true);
        for (int r = 1; r <= data.RowCount(); ++r) {
            const std::optional<double> x = data.Data(r, 2 * s - 1);
            const std::optional<double> y = data.Data(r, 2 * s);
            if (!x || !y) continue;
            series->append(*x, *y);
            xs << *x;
            ys << *y;
        }
        chart.addSeries(series);
        drawn << series;
    }
    QAbstractAxis* xAxis = xAxisFor(xs, axes.logX);
    auto* yAxis = new QValueAxis;
    const auto [yLo, yHi] = rangeOf(ys, false);
    yAxis->setRange(yLo, yHi);
    yAxis->applyNiceNumbers();
    title(*xAxis, axes.xTitle, axes.titleFont);
    title(*yAxis, axes.yTitle, axes.titleFont);
    chart.addAxis(xAxis, Qt::AlignBottom);
    chart.addAxis(yAxis, Qt::AlignLeft);
    // Qt attaches an axis only when series and axis both belong to the chart already.
    for (QLineSeries* series : drawn) {
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
    }
    return drawn;
}

}  // namespace zeq
