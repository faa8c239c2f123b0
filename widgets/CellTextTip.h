#pragma once

#include <QObject>

class QAbstractItemView;

namespace zeq {

// A cell too small for its text shows the text whole in a tool-tip when the mouse rests on it;
// elsewhere the view's own tool-tip stands. Lives as long as the view.
class CellTextTip : public QObject {
    Q_OBJECT
public:
    explicit CellTextTip(QAbstractItemView& view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView& m_view;
};

}  // namespace zeq
