#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace zeq {

// The focus events of one control as the editor's handlers take them: entered (GotFocus), the
// Validate step run when the control is left (false keeps the focus in it) and then LostFocus.
class FocusHooks : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void()>;
    using Check = std::function<bool()>;

    // Installs hooks on `control`, which owns them. Empty functions are skipped.
    static void install(QWidget& control, Action gotFocus, Check validate = {},
                        Action lostFocus = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FocusHooks(QWidget& control, Action gotFocus, Check validate, Action lostFocus);

    QWidget& m_control;
    Action m_gotFocus;
    Check m_validate;
    Action m_lostFocus;
    // True while the focus is put back after a failed check: that focus-in is no new entry.
    bool m_refocusing = false;
};

}  // namespace zeq
