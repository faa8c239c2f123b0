#pragma once

#include <QObject>
#include <QPointer>

#include "app/fluids/ChartDataGrid.h"
#include "app/fluids/ChartPlot.h"

class QChartView;
class QLineEdit;
class QPushButton;

namespace zeq {

class FlexGrid;
class frmChart;
class EditorHost;
class frmSimpleView;

// The editor's small chart of the table grid last entered (column 1 against column 2), shown
// and hidden by its button; a double click on it opens the table in a chart window of its own.
class TableGraph : public QObject {
    Q_OBJECT
public:
    TableGraph(frmSimpleView& editor, EditorHost& main);

    void SetupChart();
    void PlotGrid(FlexGrid& grid);
    // The grid last plotted, again: its cells changed under the chart (another meter shown).
    void Replot();
    void ClearChart();
    void cmdShowGrid_Click();
    // Opens a new chart window on the grid last plotted (nothing before the first plot) and
    // returns it; it lives until the user closes it.
    frmChart* popOut();

    // The small chart's data.
    const ChartDataGrid& chartData() const { return m_data; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void redraw();

    EditorHost& m_main;
    QChartView& m_chart;
    QPushButton& m_button;
    QLineEdit& m_logPath;
    const QObject* m_chartSurface;  // compared only: it may be going when its events come
    QPointer<FlexGrid> grdGraph;
    ChartDataGrid m_data;
    ChartPlot::Axes m_axes;
};

}  // namespace zeq
