/*
 * Runs one callback when a control gains the focus and another when it loses it, while the event
 * itself goes on to the control.
 */
#include "app/editor/FocusHooks.h"

#include <QEvent>
#include <QFocusEvent>
#include <QWidget>

namespace zeq {

void FocusHooks::install(QWidget& control, Action gotFocus, Action lostFocus) {
    // The constructor makes the control the parent, so Qt deletes the hooks together with it.
    control.installEventFilter(new FocusHooks(control, std::move(gotFocus), std::move(lostFocus)));
}

FocusHooks::FocusHooks(QWidget& control, Action gotFocus, Action lostFocus)
    : QObject(&control),
      m_control(control),
      m_gotFocus(std::move(gotFocus)),
      m_lostFocus(std::move(lostFocus)) {}

bool FocusHooks::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_control) return false;
    if (event->type() == QEvent::FocusIn) {
        if (m_gotFocus) m_gotFocus();
    } else if (event->type() == QEvent::FocusOut) {
        // A focus lost to a menu or another window is no leaving of the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
        if (m_lostFocus) m_lostFocus();
    }
    // False in every case lets the control do its own focus work, such as showing the caret.
    return false;
}

}  // namespace zeq
