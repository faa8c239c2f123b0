/*
 * Checks the text that TimeStamp makes of a clock's local time, with a ManualClockService built
 * from the moment of each case.
 */
#include "app/services/TimeStamp.h"

#include <gtest/gtest.h>

#include "tests/app/support/ManualClockService.h"

using namespace zeq;

TEST(TimeStamp, PrintsLocalTimeWithAColonBeforeMilliseconds) {
    struct Case {
        QDateTime at;
        const char* expected;
    };
    // Fields are padded with zeros to their full width: 5 milliseconds print as "005" and the year
    // 987 as "0987".
    const Case cases[] = {
        {QDateTime(QDate(2007, 3, 2), QTime(9, 5, 7, 45)), "2007-03-02T09:05:07:045"},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999)), "2026-12-31T23:59:59:999"},
        {QDateTime(QDate(2010, 1, 1), QTime(0, 0, 0, 5)), "2010-01-01T00:00:00:005"},
        {QDateTime(QDate(2010, 6, 15), QTime(13, 30, 0, 0)), "2010-06-15T13:30:00:000"},
        {QDateTime(QDate(987, 4, 9), QTime(1, 2, 3, 40)), "0987-04-09T01:02:03:040"},
    };
    for (const Case& c : cases) {
        const ManualClockService clock(c.at);
        EXPECT_EQ(modTime::TimeStamp(clock), QString::fromLatin1(c.expected));
    }
}
