#pragma once

#include <QDateTime>

namespace zeq {

// The PC's local date and time. The program uses QtClockService; tests ManualClockService.
class ClockService {
public:
    virtual ~ClockService() = default;
    virtual QDateTime now() const = 0;
};

}  // namespace zeq
