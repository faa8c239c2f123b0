#pragma once

#include <QScrollBar>

class QLineEdit;

namespace zeq {

// A vertical spin bar: the upper arrow raises the value, the lower lowers it (a plain vertical
// scroll bar counts the other way), a click in the trough moves by the page step.
class SpinBar : public QScrollBar {
    Q_OBJECT
public:
    explicit SpinBar(QWidget* parent = nullptr);

    int Value() const { return -value(); }
    void setValue(int value) { QScrollBar::setValue(-value); }
    int Min() const { return -maximum(); }
    int Max() const { return -minimum(); }
    void setBounds(int min, int max) { setRange(-max, -min); }

    // The bar takes the number of its box, rounded half to even, without raising Change; the
    // box's text is never changed. A number past the bar's range, which the box's entry rule
    // refuses, leaves the bar at its nearest end.
    void follow(const QLineEdit& box);

signals:
    void Change(int value);
};

}  // namespace zeq
