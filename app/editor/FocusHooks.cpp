#include "app/editor/FocusHooks.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace zeq {

void FocusHooks::install(QWidget& control, Action gotFocus, Check validate, Action lostFocus) {
    control.installEventFilter(
        new FocusHooks(control, std::move(gotFocus), std::move(validate), std::move(lostFocus)));
}

FocusHooks::FocusHooks(QWidget& control, Action gotFocus, Check validate, Action lostFocus)
    : QObject(&control),
      m_control(control),
      m_gotFocus(std::move(gotFocus)),
      m_validate(std::move(validate)),
      m_lostFocus(std::move(lostFocus)) {}

bool FocusHooks::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_control) return false;
    if (event->type() == QEvent::FocusIn) {
        if (m_refocusing) {
            m_refocusing = false;
        } else if (m_gotFocus) {
            m_gotFocus();
        }
    } else if (event->type() == QEvent::FocusOut) {
        // A focus lost to a menu or another window is no leaving of the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
        if (m_validate && !m_validate()) {
            m_refocusing = true;
            QPointer<QWidget> control(&m_control);
            QTimer::singleShot(0, &m_control, [control] {
                if (control) control->setFocus(Qt::OtherFocusReason);
            });
            return false;
        }
        if (m_lostFocus) m_lostFocus();
    }
    return false;
}

}  // namespace zeq
