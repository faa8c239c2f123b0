#pragma once

#include <QList>
#include <QPrinter>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

#include "app/fluids/ChartDataGrid.h"
#include "common/DoubleArray2D.h"

namespace Ui {
class frmChart;
}

class QChart;

namespace zeq {

class DialogService;

// One stored series of the chart window: point i is (ChartPoints[i][0], ChartPoints[i][1]).
struct udtChartSeries {
    DoubleArray2D ChartPoints;
    QString SeriesName;
    QString X_Label;
    QString Y_Label;
};

// The chart window: its own series drawn as one XY chart with a legend, a logarithmic view
// (a log X axis; viscosity series transformed instead), printing. Every change redraws the
// whole chart from the stored series, which never change.
class frmChart : public QWidget {
    Q_OBJECT
public:
    explicit frmChart(DialogService& dialogs, QWidget* parent = nullptr);
    ~frmChart() override;

    // Stores a copy and redraws. Empty texts become "Series <n>" (n the series stored before),
    // "X" and "Y", which the caller's variables receive.
    void addSeries(const DoubleArray2D& ChartPoints, QString& SeriesName, QString& X_Label,
                   QString& Y_Label);
    // Writes one point into row 1 of the last column pair, transformed as a viscosity point
    // when the view asks for it (the caller's variables receive the values drawn); it is not
    // stored, so the next redraw drops it.
    void addPoint(const QString& SeriesName, double& X, double& y);

    QString ChartTitle() const;
    void setChartTitle(const QString& text);
    int16_t iSeriesCount() const { return static_cast<int16_t>(aSeries.size()); }
    // The chart's data after the last drawing.
    const ChartDataGrid& chartData() const { return m_data; }
    QChart& chart() const;
    // The printer PrintChart prints on.
    QPrinter& Printer() { return m_printer; }

    // The chart as a picture on the clipboard, then on a landscape page. A failing step asks
    // "Printing Error" with Retry (the step again) and Cancel.
    void PrintChart();

    // The view of a viscosity series in the logarithmic view: X' = log10(C + 273.15) + 1 with
    // C the Celsius of the Fahrenheit X, Y' = L(L(Y) + 1) + 1 with L the signed log10.
    // Invalid procedure call or argument (5) where a logarithm has no value.
    static void ViscosityPoint(double& X, double& Y);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void Form_Resize();
    void RedrawChart();
    void DrawSeries(const udtChartSeries& series);
    void ClearChart();
    void SeriesSelected(int column);
    bool isViscosityView(const QString& seriesName) const;
    // The chart's picture of the data.
    void render();

    std::unique_ptr<Ui::frmChart> ui;
    DialogService& m_dialogs;
    QList<udtChartSeries> aSeries;
    int32_t lChartRows = 0;
    std::array<bool, 21> bSeriesFlag{};
    bool m_logX = false;
    // The axis titles of the last series drawn.
    QString m_xTitle, m_yTitle;
    bool m_centred = false;
    ChartDataGrid m_data;
    QPrinter m_printer{QPrinter::ScreenResolution};
};

}  // namespace zeq
