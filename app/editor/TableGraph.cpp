/*
 * Plots columns 1 and 2 of a table grid in the editor's small chart and opens the same table in a
 * separate chart window on demand. A PlotGrid signal from the grids sets the current grid, fills
 * m_data from it and redraws; Replot and popOut then work from that remembered grid. It is held by
 * a QPointer, so once the grid is destroyed both do nothing. Titles and font stay in m_axes
 * between draws, and each redraw hands data and axes to ChartPlot together.
 */
#include "app/editor/TableGraph.h"

#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

#include "app/base/WaitCursor.h"
#include "app/base/modCommonRoutines.h"
#include "app/editor/EditorGrids.h"
#include "app/editor/EditorHost.h"
#include "app/editor/frmSimpleView.h"
#include "app/fluids/frmChart.h"
#include "app/services/Services.h"
#include "widgets/FlexGrid.h"
#include "widgets/ScreenPlacement.h"

namespace zeq {

namespace {

const QString kShow = QStringLiteral("Show Graph >>");
const QString kHide = QStringLiteral("Hide Graph <<");
const QColor kPlotBackdrop(255, 255, 225);

// Both cells of a row as numbers, or nothing.
std::optional<std::pair<double, double>> pointOf(const FlexGrid& grid, int32_t row) {
    // Column 0 is skipped; if either of the other two cells is no number, the whole row gives no
    // point.
    const auto x = modCommonRoutines::NumericValue(grid.TextMatrix(row, 1));
    const auto y = modCommonRoutines::NumericValue(grid.TextMatrix(row, 2));
    if (!x || !y) return std::nullopt;
    return std::pair{*x, *y};
}

}  // namespace

TableGraph::TableGraph(frmSimpleView& editor, EditorHost& main)
    : QObject(&editor),
      m_main(main),
      m_chart(editor.control<QChartView>("MSChart1")),
      m_button(editor.control<QPushButton>("cmdShowGrid")),
      m_logPath(editor.control<QLineEdit>("txtLogPath")) {
    connect(&m_button, &QPushButton::clicked, this, &TableGraph::cmdShowGrid_Click);
    connect(&editor.grids(), &EditorGrids::PlotGrid, this, &TableGraph::PlotGrid);
    m_chartSurface = m_chart.viewport();
    m_chart.viewport()->installEventFilter(this);
    SetupChart();
}

void TableGraph::SetupChart() {
    QChart& chart = *m_chart.chart();
    chart.legend()->setVisible(false);
    QFont titleFont = chart.titleFont();
    titleFont.setPointSize(4);
    chart.setTitleFont(titleFont);
    QFont axisFont(QStringLiteral("Courier New"), 8);
    axisFont.setBold(true);
    m_axes = {QStringLiteral("Roshko"), QStringLiteral("Strouhal"), false, axisFont};
    redraw();
}

void TableGraph::ClearChart() {
    // Only the data goes; the picture stays until the next redraw.
    m_data.Clear();
}

void TableGraph::PlotGrid(FlexGrid& grid) {
    grdGraph = &grid;
    WaitCursor hourglass;
    ClearChart();
    m_data.setColumnCount(2);
    QChart& chart = *m_chart.chart();
    chart.setPlotAreaBackgroundBrush(kPlotBackdrop);
    chart.setPlotAreaBackgroundVisible(true);
    m_data.setRowCount(grid.Rows());
    for (int32_t r = 0; r < grid.Rows(); ++r) {
        // Grid rows count from 0 and chart rows from 1, so grid row 3 becomes chart row 4. A
        // heading row of words, or a row without two numbers, is given no values.
        if (const auto point = pointOf(grid, r)) {
            m_data.setData(r + 1, 1, point->first);
            m_data.setData(r + 1, 2, point->second);
        }
    }
    m_axes.yTitle = grid.TextMatrix(0, 2);
    m_axes.xTitle = grid.TextMatrix(0, 1);
    redraw();
}

void TableGraph::Replot() {
    if (grdGraph) PlotGrid(*grdGraph);
}

void TableGraph::redraw() {
    ChartPlot::draw(*m_chart.chart(), m_data, m_axes);
}

void TableGraph::cmdShowGrid_Click() {
    // The button's text is the state: anything but the hide caption counts as hidden.
    if (m_button.text() != kHide) {
        m_button.setText(kHide);
        m_chart.raise();
        m_chart.show();
        m_chart.setFocus();
        return;
    }
    m_button.setText(kShow);
    m_chart.hide();
    m_logPath.setFocus();
}

frmChart* TableGraph::popOut() {
    if (!grdGraph) return nullptr;
    const FlexGrid& grid = *grdGraph;
    // One point for each row below the headings, so grid row 1 is points[0]; a row without two
    // numbers stays at 0, 0. A grid with no rows gives an empty list, not a negative size.
    DoubleArray2D points(std::max(0, grid.Rows() - 1), std::vector<double>{0, 0});
    for (int32_t r = 1; r < grid.Rows(); ++r)
        if (const auto point = pointOf(grid, r)) points[r - 1] = {point->first, point->second};
    auto* window = new frmChart(m_main.services().dialogs, &m_main.mainWindow());
    window->setAttribute(Qt::WA_DeleteOnClose);
    QString name = grid.ToolTipText();
    QString xLabel = grid.TextMatrix(0, 1);
    QString yLabel = grid.TextMatrix(0, 2);
    window->addSeries(points, name, xLabel, yLabel);
    window->setChartTitle(m_main.mainWindow().windowTitle());
    ScreenPlacement::openInside(*window, m_main.mainWindow());
    window->show();
    return window;
}

bool TableGraph::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_chartSurface && event->type() == QEvent::MouseButtonDblClick) {
        popOut();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace zeq
