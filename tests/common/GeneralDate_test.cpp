/*
 * Checks a date and time written in the short form of a locale: milliseconds are dropped, and a
 * time of exactly midnight is left out, while one second later it is shown.
 */
#include "common/GeneralDate.h"

#include <gtest/gtest.h>

using namespace zeq;

TEST(GeneralDate, ShortDateAndLongTimeWithoutZone) {
    const QDateTime morning(QDate(2026, 12, 15), QTime(8, 13, 11, 250));
    const QDateTime midnight(QDate(2026, 3, 1), QTime(0, 0));
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    EXPECT_EQ(GeneralDate::Text(morning, us), "12/15/26 8:13:11 AM");
    EXPECT_EQ(GeneralDate::Text(morning, de), "15.12.26 08:13:11");
    EXPECT_EQ(GeneralDate::Text(midnight, us), "3/1/26");
    EXPECT_EQ(GeneralDate::Text(QDateTime(QDate(2026, 3, 1), QTime(0, 0, 1)), us),
              "3/1/26 12:00:01 AM");
}
