/*
 * Checks the conversion of numbers and booleans to text and back, in the manner of Visual Basic.
 * Doubles are written with at most 15 significant digits, and text is parsed strictly apart from
 * surrounding blanks. Failures arrive as VbError: a type mismatch for text that is no number, an
 * overflow for a value out of range.
 */
#include "common/ValueText.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/VbError.h"

using namespace zeq;

TEST(ValueText, DoubleToText) {
    // The exponent form starts below 0.0001 and from 1E+15 upwards, with at least two exponent
    // digits. Negative zero loses its sign.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.0, "1"},
        {-12.5, "-12.5"},
        {0.1, "0.1"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1.5e-8, "1.5E-08"},
        {-2.5e-12, "-2.5E-12"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {1.5e15, "1.5E+15"},
        {999999999999999.9, "1E+15"},  // rounds to 15 digits first
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {100.0, "100"},
        {1e100, "1E+100"},
        {1e-100, "1E-100"},
        {65535.0, "65535"},
        {3.14159265358979, "3.14159265358979"},
    };
    for (const auto& c : cases) EXPECT_EQ(ValueText::fromDouble(c.value), c.text) << c.text;
}

TEST(ValueText, NonFiniteIsOverflow) {
    EXPECT_THROW(ValueText::fromDouble(INFINITY), VbError);
    EXPECT_THROW(ValueText::fromDouble(NAN), VbError);
}

TEST(ValueText, TextToDouble) {
    // A comma serves as a decimal point as well, and a value too small for a double becomes 0
    // without an error.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12.5", 12.5},   {"  -3 ", -3},    {"+4", 4},        {"1E-05", 1e-5},
        {"1.5e+15", 1.5e15}, {".5", 0.5},   {"5.", 5},        {"1,25", 1.25},
        {"\t7\t", 7},     {"1e-400", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ValueText::toDouble(c.text), c.value) << c.text;
}

TEST(ValueText, TextThatIsNoNumber) {
    // One separator is the limit, so "1,2.5" fails although "1,25" is read as 1.25. Hexadecimal
    // and blanks between digits are refused too.
    for (const char* text : {"", " ", "abc", "1.2.3", "1,2.5", "1e", "e5", "--1", "1 2", "0x10", "."}) {
        try {
            ValueText::toDouble(text);
            ADD_FAILURE() << "no error for " << text;
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), VbError::TypeMismatch) << text;
            EXPECT_EQ(e.description(), "Type mismatch");
        }
    }
    try {
        // This text is a well-formed number that no double can hold, so the error is an overflow
        // and not a type mismatch.
        ValueText::toDouble("1e400");
        ADD_FAILURE();
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), VbError::Overflow);
    }
}

TEST(ValueText, IntegerRoundsHalfToEvenAndChecksRange) {
    EXPECT_EQ(ValueText::toInt32("2.5"), 2);
    EXPECT_EQ(ValueText::toInt32("3.5"), 4);
    EXPECT_EQ(ValueText::toInt32("-2.5"), -2);
    EXPECT_EQ(ValueText::toInt32("2.51"), 3);
    EXPECT_EQ(ValueText::toInt16("32767"), 32767);
    // Rounding comes before the range check: -32768.4 becomes -32768 and fits, whereas 32767.5
    // below goes to the even 32768 and overflows.
    EXPECT_EQ(ValueText::toInt16("-32768.4"), -32768);
    EXPECT_EQ(ValueText::toInt32("2147483647"), 2147483647);
    for (const char* text : {"32768", "-32769", "32767.5"}) {
        try {
            ValueText::toInt16(text);
            ADD_FAILURE() << text;
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), VbError::Overflow) << text;
            EXPECT_EQ(e.description(), "Overflow");
        }
    }
    EXPECT_THROW(ValueText::toInt32("2147483648"), VbError);
    EXPECT_THROW(ValueText::toInt32("x"), VbError);
}

TEST(ValueText, Booleans) {
    EXPECT_EQ(ValueText::fromBool(true), "True");
    EXPECT_EQ(ValueText::fromBool(false), "False");
    // Besides the two words in any of these spellings, a number counts as true when it is not
    // zero, so "2.5" is true.
    for (const char* t : {"True", "TRUE", "true", "1", "-1", "2.5"}) EXPECT_TRUE(ValueText::toBool(t)) << t;
    for (const char* t : {"False", "false", "0", " 0 "}) EXPECT_FALSE(ValueText::toBool(t)) << t;
    EXPECT_THROW(ValueText::toBool("yes"), VbError);
    EXPECT_THROW(ValueText::toBool(""), VbError);
}

TEST(ValueText, RoundTripOfWrittenDoubles) {
    // Texts are compared and not doubles: 1/7 loses digits when cut to 15, but writing the value
    // read back must give the same text again.
    for (double v : {1.0 / 7, -123.456, 6.02214076e23, 1e-7, 0.5, 299792.458})
        EXPECT_EQ(ValueText::fromDouble(ValueText::toDouble(ValueText::fromDouble(v))),
                  ValueText::fromDouble(v));
}
