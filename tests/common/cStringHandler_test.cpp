/*
 * Pins down how the string buffer grows and empties, since callers can see its capacity: it grows
 * only when the text no longer fits, then to twice the length needed.
 */
#include "common/cStringHandler.h"

#include <gtest/gtest.h>

using namespace zeq;

TEST(cStringHandler, GrowsToTwiceTheNeededSize) {
    cStringHandler sb;
    sb.Append(QString());
    EXPECT_EQ(sb.Capacity(), 0);
    EXPECT_EQ(sb.Value(), "");
    sb.Append(u"abcde");
    EXPECT_EQ(sb.Capacity(), 10);
    // 5 + 6 = 11 characters exceed the capacity of 10, so it becomes 22.
    sb.Append(u"fghijk");
    EXPECT_EQ(sb.Capacity(), 22);
    EXPECT_EQ(sb.Value(), "abcdefghijk");
    EXPECT_EQ(sb.Length(), 11);
    sb.Append(QString(11, u'x'));  // exactly up to the capacity
    EXPECT_EQ(sb.Capacity(), 22);
    sb.Append(u"y");
    EXPECT_EQ(sb.Capacity(), 46);
}

TEST(cStringHandler, ClearKeepsTheBufferClearBufferReleasesIt) {
    cStringHandler sb;
    sb.Append(u"hello");
    sb.Clear();
    EXPECT_EQ(sb.Length(), 0);
    EXPECT_EQ(sb.Capacity(), 10);
    EXPECT_EQ(sb.Value(), "");
    // Fits the 10 kept by Clear.
    sb.Append(u"abc");
    EXPECT_EQ(sb.Capacity(), 10);
    EXPECT_EQ(sb.Value(), "abc");
    sb.ClearBuffer();
    EXPECT_EQ(sb.Length(), 0);
    EXPECT_EQ(sb.Capacity(), 0);
    EXPECT_EQ(sb.Value(), "");
}
