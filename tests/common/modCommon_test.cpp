/*
 * Checks small text and array helpers by fixed examples, each call standing alone with no state
 * between them.
 */
#include "common/modCommon.h"

#include <gtest/gtest.h>

using namespace zeq;

TEST(modCommon, ZeroPad) {
    EXPECT_EQ(modCommon::ZeroPad("1A2B", 8), "00001A2B");
    EXPECT_EQ(modCommon::ZeroPad("123456789", 8), "123456789");
    EXPECT_EQ(modCommon::ZeroPad("", 8), "00000000");
}

// An empty outer array counts as 0 dimensions whatever its type, while two empty inner rows still
// make 2.
TEST(modCommon, ArrayDimensionCount) {
    EXPECT_EQ(modCommon::ArrayDimensionCount(std::vector<int>{}), 0);
    EXPECT_EQ(modCommon::ArrayDimensionCount(std::vector<int>(5)), 1);
    EXPECT_EQ(modCommon::ArrayDimensionCount(std::vector<std::vector<double>>(2)), 2);
    EXPECT_EQ(modCommon::ArrayDimensionCount(QStringList()), 0);
}

// Small exponents expand from E-08 downwards, yet 1.5E-07 stays as it is and 1.50e-3 expands;
// large values get nine decimals.
TEST(modCommon, Exp2Normal) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"12.5", "12.5"},
        {"", ""},
        {"1.5E-08", "0.000000015"},
        {"-1.5E-08", "-0.000000015"},
        {"2.5E-12", "0.0000000000025"},
        {"1E-08", "0.000000010"},
        {"1.5E-09", "0.0000000015"},
        {"1.5E-07", "1.5E-07"},
        {"1.50e-3", "0.0015"},
        {"1.5E+08", "150000000.000000000"},
        {"1e8", "100000000.000000000"},   // exponent without a sign
        {"Yes", "Yes"},                   // not a number: unchanged
        {"1.5E", "1.5E"},
        {"1.5Ex8", "1.5Ex8"},
    };
    for (const auto& c : cases) EXPECT_EQ(modCommon::Exp2Normal(c.in), c.out) << c.in;
}
