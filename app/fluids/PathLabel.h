#pragma once

#include <QLabel>

namespace zeq {

// A label for a file path or part of one: a path wider than the label is shown shortened in
// the middle, so its start and its end stay readable, and whole in the label's tool-tip. The
// text itself stays whole.
class PathLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The text as the label draws it.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

}  // namespace zeq
