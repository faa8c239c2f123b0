#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace zeq {

// The focus events of one control as the editor's handlers take them: entered (GotFocus) and
// left (LostFocus). What a box may be left holding is its entry rule's (EntryGuard), which is
// installed after these hooks and so judges the leaving first.
class FocusHooks : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    // Installs hooks on `control`, which owns them. Empty functions are skipped.
    static void install(QWidget& control, Action gotFocus, Action lostFocus = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FocusHooks(QWidget& control, Action gotFocus, Action lostFocus);

    QWidget& m_control;
    Action m_gotFocus;
    Action m_lostFocus;
};

}  // namespace zeq
