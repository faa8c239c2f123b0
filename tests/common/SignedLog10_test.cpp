/*
 * Checks a logarithm of the magnitude that carries the argument's sign and leaves the magnitude in
 * the caller's variable: -100 returns -2 and becomes 100, while zero raises error 5.
 */
#include <gtest/gtest.h>

#include "common/VbError.h"
#include "common/modTVIcommon.h"

using namespace zeq;

TEST(SignedLog10, SignAndCallersVariable) {
    double x = -100;
    EXPECT_DOUBLE_EQ(modTVIcommon::SignedLog10(x), -2);
    EXPECT_EQ(x, 100);
    double y = 1000;
    EXPECT_DOUBLE_EQ(modTVIcommon::SignedLog10(y), 3);
    EXPECT_EQ(y, 1000);
    double zero = 0;
    try {
        modTVIcommon::SignedLog10(zero);
        FAIL();
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), 5);
    }
}
