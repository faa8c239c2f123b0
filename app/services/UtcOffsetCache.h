#pragma once

#include <QtGlobal>

namespace zeq {

// The local zone's offset from UTC, looked up once per second of UTC: a zone changes its offset
// only on a whole second, so every reading within the second of the last lookup shares its
// offset, a daylight-saving switch included. For one thread.
class UtcOffsetCache {
public:
    // utcMs (milliseconds since 1970 UTC) plus the local zone's offset at that moment.
    qint64 localMSecs(qint64 utcMs);

private:
    // The second of UTC the offset holds for; empty until the first reading.
    qint64 m_from = 0;
    qint64 m_until = 0;
    qint64 m_offsetMs = 0;
};

}  // namespace zeq
