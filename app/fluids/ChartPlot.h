#pragma once

#include <QFont>
#include <QList>
#include <QString>

class QChart;
class QLineSeries;

namespace zeq {

class ChartDataGrid;

// Draws chart data on a Qt chart: one line series with its points per column pair, named after
// the pair's first column label, on one X axis (linear or log 10) and one linear Y axis that
// span the points. Rows where X or Y holds no data are left out.
class ChartPlot {
public:
    struct Axes {
        QString xTitle;
        QString yTitle;
        bool logX = false;
        QFont titleFont;
    };
    // Replaces the chart's series and axes; the series come back in column order.
    static QList<QLineSeries*> draw(QChart& chart, const ChartDataGrid& data, const Axes& axes);
};

}  // namespace zeq
