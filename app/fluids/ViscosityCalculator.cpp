/*
 * Replaces the viscosity table by points of a curve through two measured values. inputsAccepted
 * checks the texts of the fields and reports by message box; fill does not call it, but reads the
 * fields itself, sets up the chosen model and asks it for the range. The rows are built as text
 * first, and only when all have succeeded is the table emptied, refilled and its columns fitted.
 * Failures of the model go to the status line through unchanged().
 */
#include "app/fluids/ViscosityCalculator.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>
#include <memory>

#include "app/base/modCommonRoutines.h"
#include "app/fluids/ASTM_D_445.h"
#include "app/fluids/Andrade.h"
#include "app/services/DialogService.h"
#include "app/services/MessageStyle.h"
#include "common/ValueText.h"
#include "common/VbError.h"
#include "widgets/FlexGrid.h"
#include "widgets/Twips.h"

namespace zeq {

namespace {

double valueOf(const QLineEdit& box) {
    return ValueText::toDouble(box.text());
}

}  // namespace

ViscosityCalculator::ViscosityCalculator(Controls controls, DialogService& dialogs,
                                         std::function<void(const QString&)> status)
    : m_controls(controls), m_dialogs(dialogs), m_status(std::move(status)) {}

QList<QLineEdit*> ViscosityCalculator::fields() const {
    const Controls& c = m_controls;
    return {&c.txtViscCalcT1, &c.txtViscCalcV1,   &c.txtViscCalcT2,
            &c.txtViscCalcV2, &c.txtViscCalcTmin, &c.txtViscCalcTmax};
}

QString ViscosityCalculator::modelName() const {
    return m_controls.astm.isChecked() ? QStringLiteral("ASTM") : QStringLiteral("Andrade");
}

void ViscosityCalculator::message(const QString& text) {
    m_dialogs.MsgBox(text, MessageStyle::vbOKOnly, QString());
}

bool ViscosityCalculator::inputsAccepted() {
    const QList<QLineEdit*> boxes = fields();
    // The fields have no key filter: a text that is no number (or beyond a double) counts as
    // not filled in.
    const bool allNumbers = std::all_of(boxes.begin(), boxes.end(), [](const QLineEdit* box) {
        return modCommonRoutines::NumericValue(box->text()).has_value();
    });
    // Compares texts, so this catches only fields that all read exactly "0"; one field reading
    // "0.0" is enough to pass.
    const bool allZero = std::all_of(boxes.begin(), boxes.end(), [](const QLineEdit* box) {
        return box->text() == QStringLiteral("0");
    });
    if (!allNumbers || allZero) {
        message(QStringLiteral("Please fill in T1, T2, V1 and V2 for calculation"));
        return false;
    }
    // Also a comparison of texts: "10" and "10.0" pass here and are stopped by the comparison of
    // values in fill().
    if (m_controls.txtViscCalcTmin.text() == m_controls.txtViscCalcTmax.text()) {
        message(QStringLiteral("Min temp and Max temp can not be the same!"));
        return false;
    }
    return true;
}

void ViscosityCalculator::unchanged(const QString& why) {
    m_status(QStringLiteral("Fill: ") + why +
             QStringLiteral("; the viscosity table is unchanged."));
}

void ViscosityCalculator::fill() {
    std::unique_ptr<ViscosityModel> model;
    if (m_controls.astm.isChecked())
        model = std::make_unique<ASTM_D_445>();
    else
        model = std::make_unique<Andrade>();
    const Controls& c = m_controls;
    model->setTemperature_1(valueOf(c.txtViscCalcT1));
    model->setTemperature_2(valueOf(c.txtViscCalcT2));
    model->setViscosity_1(valueOf(c.txtViscCalcV1));
    model->setViscosity_2(valueOf(c.txtViscCalcV2));
    const double low = valueOf(c.txtViscCalcTmin);
    const double high = valueOf(c.txtViscCalcTmax);
    if (low == high) return;

    // Every row is built before the table changes, so a failing point leaves it whole.
    QStringList rows;
    try {
        // The model returns Points + 1 rows with both ends included, and the loop below takes the
        // first 100. From 0 to 200 the step is 2, so the table runs from 0 to 198.
        const DoubleArray2D points = model->ViscosityByTemperatureRange(low, high, Points);
        if (points.empty()) {
            unchanged(QStringLiteral("the ") + modelName() +
                      QStringLiteral(" model has no curve through (T1, V1) and (T2, V2)"));
            return;
        }
        for (int i = 1; i <= Points; ++i) {
            const std::vector<double>& point = points[std::size_t(i - 1)];
            rows << QString::number(i) + u'\t' + ValueText::fromDouble(point[0]) + u'\t' +
                        ValueText::fromDouble(point[1]);
        }
    } catch (const VbError& e) {
        // Reached when the curve itself was derived but one of its points raised an error, such as
        // an overflow.
        unchanged(modelName() + QStringLiteral(" model: ") + e.description());
        return;
    }
    // Cuts the table back to its first row; the new rows are then added below it.
    c.grdVisc.setRows(1);
    for (const QString& row : rows) c.grdVisc.AddItem(row);
    fitColumns(c.grdVisc);
}

// Calculated viscosities carry up to 15 digits, more than the table's even shares show: the
// temperature column keeps what its texts need and the viscosity column takes the rest of the
// view, in the condensed face and then smaller while the texts do not fit.
void ViscosityCalculator::fitColumns(FlexGrid& grid) {
    constexpr int kCellMarginPixels = 8;
    constexpr qreal kSmallestPointSize = 7;
    constexpr qreal kPointStep = 0.5;
    // A hundred rows always scroll.
    const int room = grid.width() - 2 * grid.frameWidth() -
                     grid.verticalScrollBar()->sizeHint().width() -
                     Twips::toPixelsX(grid, grid.ColWidth(0));
    // Measures with the grid's current font, so each font change below must be set on the grid
    // before tooWide is asked again.
    const auto need = [&grid](int col) {
        int widest = 0;
        for (int r = 0; r < grid.Rows(); ++r)
            widest =
                std::max(widest, grid.fontMetrics().horizontalAdvance(grid.TextMatrix(r, col)));
        return widest + kCellMarginPixels;
    };
    const auto tooWide = [&] { return need(1) + need(2) > room; };
    QFont font = grid.font();
    if (tooWide()) {
        font.setStretch(QFont::Condensed);
        grid.setFont(font);
    }
    // From 9 points the sizes tried are 8.5, 8, 7.5 and 7, where it stops even if the texts are
    // still too wide. A font sized in pixels reports -1 here and is not shrunk.
    while (tooWide() && font.pointSizeF() > kSmallestPointSize) {
        font.setPointSizeF(font.pointSizeF() - kPointStep);
        grid.setFont(font);
    }
    // Capped at half, so the viscosity column always gets at least the other half. With 300 pixels
    // of room, a need of 90 gives 90 and 210, and a need of 200 gives 150 and 150.
    const int temperature = std::min(need(1), room / 2);
    grid.setColWidth(1, Twips::fromPixelsX(grid, temperature));
    grid.setColWidth(2, Twips::fromPixelsX(grid, room - temperature));
}

}  // namespace zeq
