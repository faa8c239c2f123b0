/*
 * Keeps a list of XY series and draws them together as one Qt chart, with a legend that switches
 * series on and off, a logarithmic view and printing. RedrawChart empties the data grid, lets
 * DrawSeries copy each stored series into its own pair of columns, transformed where the view asks
 * for it, and render then turns the grid into the picture. The position of a column pair is the
 * series number, which also indexes the hidden flags and is what a legend click hands back.
 */
#include "app/fluids/frmChart.h"

#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QGuiApplication>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <cmath>
#include <functional>

#include "app/base/WaitCursor.h"
#include "app/base/modCommonRoutines.h"
#include "app/fluids/ChartPlot.h"
#include "app/services/DialogService.h"
#include "app/services/MessageStyle.h"
#include "common/ValueText.h"
#include "common/VbError.h"
#include "common/modTVIcommon.h"
#include "ui_frmChart.h"
#include "widgets/Twips.h"

namespace zeq {

namespace {

constexpr int kInvalidArgument = 5;
constexpr int32_t kChartBottomMarginTwips = 250;
constexpr int32_t kPictureAboveChartEndTwips = 1100;
constexpr int32_t kPictureFromRightTwips = 1650;
constexpr int kTitlePointSize = 12;
const QColor kPlotBackdrop(255, 255, 225);

VbError invalidArgument() {
    return VbError(kInvalidArgument, QStringLiteral("Invalid procedure call or argument"));
}

QFont pointSize(QFont font, int size) {
    font.setPointSize(size);
    return font;
}

}  // namespace

frmChart::frmChart(DialogService& dialogs, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::frmChart>()), m_dialogs(dialogs) {
    ui->setupUi(this);
    setWindowFlag(Qt::Window);
    connect(ui->chkLogarithmic, &QCheckBox::clicked, this, [this] { RedrawChart(); });
    connect(ui->cmdPrint, &QPushButton::clicked, this, [this] { PrintChart(); });
    Form_Load();
}

frmChart::~frmChart() = default;

QChart& frmChart::chart() const {
    return *ui->MSChart1->chart();
}

void frmChart::Form_Load() {
    QChart& c = chart();
    c.legend()->setVisible(true);
    c.legend()->setAlignment(Qt::AlignBottom);
    c.setTitleFont(pointSize(c.titleFont(), kTitlePointSize));
    c.setPlotAreaBackgroundBrush(kPlotBackdrop);
    c.setPlotAreaBackgroundVisible(true);
    m_xTitle = QStringLiteral("Roshko");
    m_yTitle = QStringLiteral("Stouhal");
    render();
}

QString frmChart::ChartTitle() const {
    return chart().title();
}

void frmChart::setChartTitle(const QString& text) {
    chart().setTitle(text);
}

void frmChart::addSeries(const DoubleArray2D& ChartPoints, QString& SeriesName, QString& X_Label,
                         QString& Y_Label) {
    if (SeriesName.isEmpty())
        SeriesName = QStringLiteral("Series ") + QString::number(aSeries.size());
    if (X_Label.isEmpty()) X_Label = QStringLiteral("X");
    if (Y_Label.isEmpty()) Y_Label = QStringLiteral("Y");
    aSeries.append({ChartPoints, SeriesName, X_Label, Y_Label});
    RedrawChart();
}

void frmChart::addPoint(const QString& SeriesName, double& X, double& y) {
    try {
        if (ui->chkLogarithmic->isChecked() && SeriesName.contains(QStringLiteral("Viscosity")))
            ViscosityPoint(X, y);
        const int pair = m_data.ColumnCount() - 1;
        if (m_data.RowCount() < 1) m_data.setRowCount(1);
        m_data.setData(1, pair, X);
        m_data.setData(1, pair + 1, y);
        // RedrawChart would rebuild the grid from aSeries and lose this point, so only the picture
        // is renewed.
        render();
    } catch (const std::exception& e) {
        m_dialogs.MsgBox(errorDescription(e), MessageStyle::vbOKOnly, QString());
    }
}

// For 212 degrees Fahrenheit and a viscosity of 100: 373.15 kelvin has the logarithm 2.572, so X
// becomes 3.572; the logarithm of 100, plus 1, is 3, whose own logarithm 0.477 makes Y 1.477.
void frmChart::ViscosityPoint(double& X, double& Y) {
    const double kelvin = modCommonRoutines::FahrenheitToCelsius(ValueText::fromDouble(X)) + 273.15;
    if (kelvin <= 0) throw invalidArgument();
    double y = Y;
    double inner = modTVIcommon::SignedLog10(y) + 1;
    X = std::log10(kelvin) + 1;
    Y = modTVIcommon::SignedLog10(inner) + 1;
}

void frmChart::RedrawChart() {
    ClearChart();
    for (const udtChartSeries& series : aSeries) {
        m_xTitle = series.X_Label;
        m_yTitle = series.Y_Label;
        try {
            DrawSeries(series);
        } catch (const VbError& e) {
            // A point without a logarithm ends its own series only. If the fourth point of series
            // 2 fails, rows 1 to 3 stay in columns 3 and 4 and the next series takes 5 and 6, so
            // the numbers still match the order in aSeries.
            if (e.number() == kInvalidArgument) continue;
            m_dialogs.MsgBox(e.description(), MessageStyle::vbOKOnly, QString());
            break;
        } catch (const std::exception& e) {
            m_dialogs.MsgBox(errorDescription(e), MessageStyle::vbOKOnly, QString());
            break;
        }
    }
    render();
}

// The hidden flags are not reset here, so a series switched off in the legend stays off when the
// chart is redrawn.
void frmChart::ClearChart() {
    m_data.Clear();
    lChartRows = 0;
}

void frmChart::DrawSeries(const udtChartSeries& series) {
    WaitCursor hourglass;
    const int n = static_cast<int>(series.ChartPoints.size());
    // A grid of four columns gives s = 3, whose x values go to column 5 and y values to column 6.
    const int s = m_data.ColumnCount() / 2 + 1;
    m_data.setColumnCount(m_data.ColumnCount() + 2);
    // Rows only grow: a series cut short by a bad point leaves lChartRows behind the grid.
    if (n > m_data.RowCount()) m_data.setRowCount(n);
    // Numbers start at 1 and slot 0 is unused, so the 21 flags serve series 1 to 20 and a
    // twenty-first raises here.
    if (s >= int(bSeriesFlag.size())) throw VbError::subscriptOutOfRange();
    const bool logarithmic = ui->chkLogarithmic->isChecked();
    const bool viscosity = series.SeriesName.contains(QStringLiteral("Viscosity"));
    // Each series sets this anew, so the last one drawn decides the x axis for the whole chart;
    // transformed viscosity values are already logarithms and need a linear axis.
    m_logX = logarithmic && !viscosity;
    for (int i = 0; i < n; ++i) {
        double x = series.ChartPoints[i].at(0);
        double y = series.ChartPoints[i].at(1);
        if (logarithmic && viscosity) ViscosityPoint(x, y);
        m_data.setData(i + 1, 2 * s - 1, x);
        m_data.setData(i + 1, 2 * s, y);
    }
    lChartRows = m_data.RowCount();
    // Set after the last point, so a series that failed midway has no label, which render relies
    // on.
    m_data.setColumnLabel(2 * s - 1, series.SeriesName);
}

void frmChart::SeriesSelected(int column) {
    // Either column of a pair gives the same series: 5 and 6 both give 3.
    const int s = (column + 1) / 2;
    if (s < 1 || s >= int(bSeriesFlag.size())) return;
    bSeriesFlag[s] = !bSeriesFlag[s];
    RedrawChart();
}

void frmChart::render() {
    QChart& c = chart();
    const QList<QLineSeries*> drawn = ChartPlot::draw(
        c, m_data, {m_xTitle, m_yTitle, m_logX, pointSize(font(), kTitlePointSize)});
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        QLineSeries* series = drawn[i];
        const int s = int(i) + 1;
        // The switch hides a series; its legend entry stays to bring it back.
        if (s < int(bSeriesFlag.size()) && bSeriesFlag[s]) series->setVisible(false);
        // Qt Charts hides the legend marker together with its series, so marker visibility is set
        // after the series has been switched off.
        for (QLegendMarker* marker : c.legend()->markers(series)) {
            // A series cut short by a bad point has no legend label.
            marker->setVisible(!series->name().isEmpty());
            connect(marker, &QLegendMarker::clicked, this,
                    [this, s] { SeriesSelected(2 * s - 1); });
        }
    }
}

void frmChart::PrintChart() {
    QPainter painter;
    // Each step returns an empty text on success or the error to show. The order matters: the
    // clipboard picture is what gets drawn, and the orientation is set before the painter opens
    // the page.
    const std::function<QString()> steps[] = {
        [this] {
            QGuiApplication::clipboard()->setPixmap(ui->MSChart1->grab());
            return QString();
        },
        [this] {
            return m_printer.setPageOrientation(QPageLayout::Landscape)
                       ? QString()
                       : QStringLiteral("The printer takes no landscape pages.");
        },
        [this, &painter] {
            return painter.begin(&m_printer) ? QString()
                                             : QStringLiteral("The printer could not be opened.");
        },
        [&painter] {
            painter.drawPixmap(0, 0, QGuiApplication::clipboard()->pixmap());
            return QString();
        },
        [&painter] {
            return painter.end() ? QString()
                                 : QStringLiteral("The print document could not be finished.");
        },
    };
    for (const auto& step : steps) {
        for (QString error = step(); !error.isEmpty(); error = step()) {
            if (m_dialogs.MsgBox(error, MessageStyle::vbRetryCancel,
                                 QStringLiteral("Printing Error")) != MessageStyle::vbRetry) {
                // Cancel after the painter has begun discards the print job; before that there is
                // none to abort.
                if (painter.isActive()) m_printer.abort();
                return;
            }
        }
    }
}

void frmChart::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmChart::Form_Resize() {
    const int chartHeight =
        std::max(0, height() - Twips::toPixelsY(*this, kChartBottomMarginTwips));
    ui->MSChart1->setGeometry(0, 0, width(), chartHeight);
    ui->pic1->move(width() - Twips::toPixelsX(*this, kPictureFromRightTwips),
                   chartHeight - Twips::toPixelsY(*this, kPictureAboveChartEndTwips));
}

void frmChart::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Centring happens at the first show with a parent; later shows leave the window where the
    // user put it.
    if (m_centred || !parentWidget()) return;
    m_centred = true;
    const QRect owner = parentWidget()->window()->frameGeometry();
    move(owner.center() - rect().center());
}

}  // namespace zeq
