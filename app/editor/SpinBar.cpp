/*
 * Keeps the scroll bar's own value as the negative of the spin bar's number, and turns the sign
 * back before Change is raised.
 */
#include "app/editor/SpinBar.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>
#include <optional>

#include "app/base/modCommonRoutines.h"
#include "common/ValueText.h"

namespace zeq {

SpinBar::SpinBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
    setBounds(0, 0);
    connect(this, &QScrollBar::valueChanged, this, [this](int value) { emit Change(-value); });
}

void SpinBar::follow(const QLineEdit& box) {
    const std::optional<double> number = modCommonRoutines::NumericValue(box.text());
    if (!number) return;
    const QSignalBlocker quiet(this);
    // Clamped before rounding: with bounds 0 to 999, a box holding 2000 puts the bar at 999.
    setValue(ValueText::roundToInt32(std::clamp(*number, double(Min()), double(Max()))));
}

}  // namespace zeq
