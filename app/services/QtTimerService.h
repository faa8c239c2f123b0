#pragma once

#include <QObject>
#include <map>

#include "app/services/TimerService.h"

class QTimer;

namespace zeq {

// Timers on QTimer with Qt::PreciseTimer, expiring from the event loop.
class QtTimerService : public QObject, public TimerService {
    Q_OBJECT
public:
    explicit QtTimerService(QObject* parent = nullptr) : QObject(parent) {}

    int32_t start(int32_t ms) override;
    void stop(int32_t id) override;
    bool isRunning(int32_t id) const override { return m_timers.count(id) != 0; }

private:
    std::map<int32_t, QTimer*> m_timers;  // children of this object
};

}  // namespace zeq
