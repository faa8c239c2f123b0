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

void SpinBar::follow(QLineEdit& box) {
    // A text that is no number, one beyond a double included, gives way to the bar's value.
    const std::optional<double> number = modCommonRoutines::NumericValue(box.text());
    if (number) {
        const double held = std::clamp(*number, double(Min()), double(Max()));
        const QSignalBlocker quiet(this);
        setValue(ValueText::roundToInt32(held));
        if (held == *number) return;
    }
    box.setText(QString::number(Value()));
}

}  // namespace zeq
