#pragma once

#include "app/services/ClockService.h"

namespace zeq {

class QtClockService : public ClockService {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

}  // namespace zeq
