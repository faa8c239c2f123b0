/*
 * Checks that UtcOffsetCache turns UTC milliseconds into local ones with the right offset on both
 * sides of a daylight saving switch, also when the times asked for jump back.
 */
#include "app/services/UtcOffsetCache.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include "tests/app/support/ScopedEnv.h"

using namespace zeq;

namespace {

qint64 utc(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs).toMSecsSinceEpoch();
}

QString wallClock(qint64 localMs) {
    // The local time is held as if it were UTC, so it is printed as UTC to avoid a second shift,
    // and the closing "Z" is cut off.
    return QDateTime::fromMSecsSinceEpoch(localMs, Qt::UTC).toString(Qt::ISODateWithMs).chopped(1);
}

}  // namespace

TEST(UtcOffsetCache, FollowsEachDaylightSavingSwitchToTheMillisecond) {
    const test::ScopedEnv zone("TZ");
    qputenv("TZ", "EST5EDT,M3.2.0,M11.1.0");
    // One cache read in time order, as a running program reads it, then back across a switch.
    struct Case {
        const char* utc;
        const char* local;
    };
    // The offset is -5 hours until 07:00Z on 8 March and -4 from then on, so 01:59:59.999 is
    // followed by 03:00. The last case is -1 ms, just before the epoch.
    const Case cases[] = {
        {"2026-03-08T06:59:59.000Z", "2026-03-08T01:59:59.000"},
        {"2026-03-08T06:59:59.999Z", "2026-03-08T01:59:59.999"},
        {"2026-03-08T07:00:00.000Z", "2026-03-08T03:00:00.000"},
        {"2026-03-08T07:00:00.500Z", "2026-03-08T03:00:00.500"},
        {"2026-11-01T05:59:59.999Z", "2026-11-01T01:59:59.999"},
        {"2026-11-01T06:00:00.000Z", "2026-11-01T01:00:00.000"},
        {"2026-03-08T06:59:59.999Z", "2026-03-08T01:59:59.999"},
        {"1969-12-31T23:59:59.999Z", "1969-12-31T18:59:59.999"},
    };
    UtcOffsetCache cache;
    for (const Case& c : cases)
        EXPECT_EQ(wallClock(cache.localMSecs(utc(c.utc))), QString::fromLatin1(c.local)) << c.utc;
}
