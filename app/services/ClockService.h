#pragma once

#include <QDateTime>

namespace zeq {

// The PC's local date and time. The program uses QtClockService; tests ManualClockService.
class ClockService {
public:
    virtual ~ClockService() = default;
    virtual QDateTime now() const = 0;
    // The local wall clock now as milliseconds since 1970-01-01 00:00 of that clock: the fields
    // of now() without a time zone lookup, for stamps taken every poll cycle.
    virtual qint64 localMSecsSinceEpoch() const {
        const QDateTime local = now();
        return QDateTime(local.date(), local.time(), Qt::UTC).toMSecsSinceEpoch();
    }
};

}  // namespace zeq
