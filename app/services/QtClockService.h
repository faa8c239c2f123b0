/*
 * Reads the system clock; localMSecsSinceEpoch() skips now() and lets m_offsets turn UTC
 * milliseconds into local ones.
 */
#pragma once

#include "app/services/ClockService.h"
#include "app/services/UtcOffsetCache.h"

namespace zeq {

class QtClockService : public ClockService {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 localMSecsSinceEpoch() const override {
        return m_offsets.localMSecs(QDateTime::currentMSecsSinceEpoch());
    }

private:
    // Mutable so that the const method can use the cache.
    mutable UtcOffsetCache m_offsets;
};

}  // namespace zeq
