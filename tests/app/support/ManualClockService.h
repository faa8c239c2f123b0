#pragma once

#include "app/services/ClockService.h"

namespace zeq {

// A clock that shows what the test sets.
class ManualClockService : public ClockService {
public:
    explicit ManualClockService(QDateTime now = QDateTime(QDate(2007, 3, 2), QTime(9, 5, 7, 45)))
        : m_now(std::move(now)) {}

    QDateTime now() const override { return m_now; }
    void set(const QDateTime& now) { m_now = now; }
    void advance(qint64 ms) { m_now = m_now.addMSecs(ms); }

private:
    QDateTime m_now;
};

}  // namespace zeq
