#include "app/editor/SpinBar.h"

namespace zeq {

SpinBar::SpinBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
    setBounds(0, 0);
    connect(this, &QScrollBar::valueChanged, this, [this](int value) { emit Change(-value); });
}

}  // namespace zeq
