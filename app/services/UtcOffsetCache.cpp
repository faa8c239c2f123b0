/*
 * Adds the local zone's offset to a UTC time, asking Qt only when the time leaves the cached
 * second.
 */
#include "app/services/UtcOffsetCache.h"

#include <QDateTime>

namespace zeq {

namespace {
constexpr qint64 kMsPerSecond = 1000;
}

qint64 UtcOffsetCache::localMSecs(qint64 utcMs) {
    if (utcMs < m_from || utcMs >= m_until) {
        // The second % keeps the remainder non-negative before 1970: -1 gives 999, so m_from is
        // -1000.
        const qint64 intoSecond = ((utcMs % kMsPerSecond) + kMsPerSecond) % kMsPerSecond;
        m_from = utcMs - intoSecond;
        m_until = m_from + kMsPerSecond;
        m_offsetMs = qint64(QDateTime::fromMSecsSinceEpoch(utcMs).offsetFromUtc()) * kMsPerSecond;
    }
    return utcMs + m_offsetMs;
}

}  // namespace zeq
