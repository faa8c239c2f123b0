#include "app/editor/SpinBar.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>
#include <optional>

#include "common/ValueText.h"

namespace zeq {

SpinBar::SpinBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
    setBounds(0, 0);
    connect(this, &QScrollBar::valueChanged, this, [this](int value) { emit Change(-value); });
}

void SpinBar::follow(QLineEdit& box) {
    const std::optional<double> number = ValueText::tryDouble(box.text());
    if (number && std::isfinite(*number)) {
        const double held = std::clamp(*number, double(Min()), double(Max()));
        const QSignalBlocker quiet(this);
        setValue(ValueText::roundToInt32(held));
        if (held == *number) return;
    }
    box.setText(QString::number(Value()));
}

}  // namespace zeq
