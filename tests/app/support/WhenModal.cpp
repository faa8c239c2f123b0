/*
 * Polls every 10 ms for a visible modal dialog, with a timer that the dialog's own event loop
 * keeps firing.
 */
#include "tests/app/support/WhenModal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace zeq {

void whenModal(std::function<void(QWidget* dialog)> action, int timeoutMs) {
    auto* poll = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, action, timeoutMs] {
        QWidget* dialog = QApplication::activeModalWidget();
        const bool ready = dialog != nullptr && dialog->isVisible();
        if (!ready && clock->elapsed() < timeoutMs) return;
        // Polling ends before the action runs: an event loop started by the action could otherwise
        // fire this timer again, with the clock already deleted.
        poll->stop();
        poll->deleteLater();
        delete clock;
        if (ready) action(dialog);
    });
    poll->start(10);
}

}  // namespace zeq
