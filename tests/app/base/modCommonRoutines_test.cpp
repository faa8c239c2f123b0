/*
 * Checks the shared number, conversion and signal name routines, mostly with tables of input and
 * expected result. The number formatter is tested twice: as a plain function on whole texts, and
 * behind a line edit that formats again after each key, where the result of one key is the input
 * for the next. Failures take two forms, and the tests keep them apart: some routines throw a
 * VbError, others return a fallback value and may report to a log.
 */
#include "app/base/modCommonRoutines.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "common/VbError.h"

using namespace zeq;
using modCommonRoutines::NumberKind;

namespace {

// Runs the call and gives the number of the VbError it throws, or 0 if it throws nothing, so a
// missing error shows up as a wrong number. Another type of exception passes through and fails the
// test.
int errorNumber(const std::function<void()>& call) {
    try {
        call();
    } catch (const VbError& e) {
        return e.number();
    }
    return 0;
}

// A number box as the editor wires it: every change formats the text again.
struct NumberBox {
    explicit NumberBox(NumberKind kind = NumberKind::Decimal) {
        // The connection belongs to box, and box is a member, so the captured pointer stays good
        // for as long as the signal can fire.
        QObject::connect(&box, &QLineEdit::textChanged,
                         [this, kind] { modCommonRoutines::FormatNumericTextBox(box, kind); });
    }
    QString type(const QString& keys) {
        // Sends the keys one at a time, so the formatter also sees each unfinished text: "1.5e3"
        // passes through "1.", "1.5" and "1.5e".
        QTest::keyClicks(&box, keys);
        return box.text();
    }
    QLineEdit box;
};

}  // namespace

TEST(FormatNumericText, CutsToSevenDigitsAsTyped) {
    // Seven digits are kept and the places cut off are filled with zeros, so a plain text keeps
    // its length: "1.2345678" rounds to 1.234568 and shows "1.2345680". A text with an exponent is
    // not filled: "1.23456789e-20" shows "1.234568E-20". Zeros in front of a number do not
    // survive, so "007" shows "7".
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        // The worked table.
        {"1.50", "1.50"},
        {"1.0", "1.0"},
        {"1.2345678", "1.2345680"},
        {".5", ".5"},
        {"1.5e3", "1.5E+3"},
        {"1e-5", "1E-5"},
        {"12.", "12."},
        // What the text becomes never changes with its form: a plain text stays plain, an
        // exponent keeps its sign and digits as typed, so the next key still extends it.
        {"0.00001", "0.00001"},
        {"0.000012", "0.000012"},
        {"2.5e-0", "2.5E-0"},
        {"2.5E-05", "2.5E-05"},
        {"1e-05", "1E-05"},
        {"1e0", "1E+0"},
        {"12.5e3", "12.5E+3"},
        {"1.50e3", "1.5E+3"},
        {"9.99999999e1", "10E+1"},
        // Unfinished or no number: unchanged.
        {"", ""},
        {"-", "-"},
        {"1e", "1e"},
        {"1E-", "1E-"},
        {"1e+", "1e+"},
        {"abc", "abc"},
        {"1:30", "1:30"},
        {"1e999", "1e999"},
        // Zeros, signs and a leading ".".
        {"0", "0"},
        {"0.0", "0.0"},
        {"0.00", "0.00"},
        {"1.0000001", "1.0000000"},
        {"-5", "-5"},
        {"-0.25", "-0.25"},
        {"-1.234567", "-1.234567"},
        // Below 1 with all seven digits used: six.
        {"0.1234567", "0.1234570"},
        {"-0.123456", "-0.123456"},
        {"-0.1234567", "-0.1234570"},
        // Rounding is on the digits typed, half away from zero.
        {"1.2345675", "1.2345680"},
        {"-1.2345675", "-1.2345680"},
        {"12345678", "12345680"},
        {"123456789012345678", "123456800000000000"},
        {"1.23456789e-20", "1.234568E-20"},
        // Leading zeros go: they never change the number.
        {"05", "5"},
        {"007", "7"},
        {"00.5", "0.5"},
        {"000", "0"},
        // A minus before a zero or a "." stays, so negative fractions can be typed.
        {"-0", "-0"},
        {"-0.0", "-0.0"},
        {"-.5", "-.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modCommonRoutines::FormatNumericText(c.typed), c.shown) << c.typed;
}

TEST(FormatNumericText, FlagSkipsTheZeroFill) {
    // With the flag set, the zeros at the end of the fraction go, and so does a point with nothing
    // left after it: "1.0" becomes "1" and "1.2345678" becomes "1.234568". ".0" still has to show
    // a digit, so it becomes "0".
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"1.50", "1.5"}, {"1.0", "1"}, {".5", ".5"}, {".0", "0"}, {"1.2345678", "1.234568"}};
    for (const auto& c : cases)
        EXPECT_EQ(modCommonRoutines::FormatNumericText(c.typed, true), c.shown) << c.typed;
}

TEST(FormatNumericText, WholeNumbersKeepEveryDigit) {
    // WholeNumber lifts the limit of seven digits; as a Decimal, "39321655" would show "39321660".
    // The rest of the formatting stays: leading zeros go, and an exponent gets its "E" and sign.
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"39321655", "39321655"},
        {"123456789012345", "123456789012345"},
        {"05", "5"},
        {"3.9321655e7", "3.9321655E+7"},
        {"1e", "1e"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modCommonRoutines::FormatNumericText(c.typed, false, NumberKind::WholeNumber),
                  c.shown)
            << c.typed;
}

TEST(FormatNumericTextBox, TypingKeyByKey) {
    // Each key works on the text already rounded. For "1.23456789" the 8 gives "1.2345680"; the 9
    // then makes "1.23456809", which is cut to "1.23456800". Formatting the whole text at once
    // would round from the digits typed instead.
    const struct {
        const char* keys;
        NumberKind kind;
        const char* shown;
    } cases[] = {
        {"0.00", NumberKind::Decimal, "0.00"},
        {"1.50", NumberKind::Decimal, "1.50"},
        {"-0.25", NumberKind::Decimal, "-0.25"},
        {"1.23456789", NumberKind::Decimal, "1.23456800"},
        // The exponent's sign is inserted before the digit typed; the caret stays at the end.
        {"1.5e30", NumberKind::Decimal, "1.5E+30"},
        // An exponent of zero digits so far keeps its sign; a plain text never turns into one.
        {"2.5E-05", NumberKind::Decimal, "2.5E-05"},
        {"1e-05", NumberKind::Decimal, "1E-05"},
        {"9.5e-6", NumberKind::Decimal, "9.5E-6"},
        {"0.000025", NumberKind::Decimal, "0.000025"},
        {"123456789012345678", NumberKind::Decimal, "123456800000000000"},
        {"39321655", NumberKind::WholeNumber, "39321655"},
        {"39321655", NumberKind::Decimal, "39321660"},
    };
    for (const auto& c : cases) {
        NumberBox box(c.kind);
        EXPECT_EQ(box.type(c.keys), c.shown) << c.keys;
        // The caret has to end up behind the last character, or the next key would land inside the
        // number.
        EXPECT_EQ(box.box.cursorPosition(), box.box.text().size()) << c.keys;
    }
}

TEST(FormatNumericTextBox, CaretFollowsTheTextItStoodIn) {
    NumberBox box;
    box.type("1.5");
    box.box.setCursorPosition(0);
    QTest::keyClick(&box.box, Qt::Key_0);  // "01.5" shows "1.5": the caret stays before the 1
    EXPECT_EQ(box.box.text(), "1.5");
    // The key had moved the caret to 1. Dropping the zero in front of it takes that step back, so
    // the caret is at 0 again.
    EXPECT_EQ(box.box.cursorPosition(), 0);

    // Between the point and the 5, so the next key goes into the middle of the text and the caret
    // may not jump to the end.
    box.box.setCursorPosition(2);
    QTest::keyClick(&box.box, Qt::Key_2);  // "1.25": nothing to change
    EXPECT_EQ(box.box.text(), "1.25");
    EXPECT_EQ(box.box.cursorPosition(), 3);
}

TEST(HexToDouble, ChunkedSoAnyLengthConverts) {
    // "80000000" must not come out negative, as it would from a signed 32-bit number. Sixteen Fs
    // are 2^64 - 1, more digits than a double holds, so the result and the literal both round to
    // 2^64. The 300 zeros in front of a 1 add nothing and must not count as size.
    const struct {
        QString text;
        double value;
    } cases[] = {
        {"1", 1},
        {"FFFFFFFFFF", 1099511627775.0},
        {"FFFFFFF", 268435455},
        {"10000000", 268435456},
        {"80000000", 2147483648.0},
        {"abcdef1234567", 0xABCDEF1234567LL},
        {"FFFFFFFFFFFFFFFF", 18446744073709551615.0},
        {QString(300, u'0') + u'1', 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modCommonRoutines::HexToDouble(c.text), c.value) << c.text.toStdString();
    EXPECT_EQ(errorNumber([] { modCommonRoutines::HexToDouble(""); }), 11);
    EXPECT_EQ(errorNumber([] { modCommonRoutines::HexToDouble("12G4"); }), VbError::TypeMismatch);
    EXPECT_EQ(errorNumber([] { modCommonRoutines::HexToDouble("-1"); }), VbError::TypeMismatch);
    // 300 hex digits are 1200 bits, while a double ends below 2^1024. It is the value that
    // overflows, not the length: the 301 characters in the table convert.
    EXPECT_EQ(errorNumber([] { modCommonRoutines::HexToDouble(QString(300, u'F')); }),
              VbError::Overflow);
}

TEST(DecimalToBinary, IntegerPartUpToThe28DigitRange) {
    const QString max = QStringLiteral("79228162514264337593543950335");  // 2^96 - 1
    // The fraction is dropped, so "5.9" gives "101". Zero gives "0", but a value between 0 and 1
    // has no whole part to write and gives an empty text, as negative numbers do.
    const struct {
        QString number;
        QString binary;
    } cases[] = {
        {"0", "0"},
        {"-0", "0"},
        {"0.0", "0"},
        {"5", "101"},
        {"5.9", "101"},
        {"0.5", ""},
        {"-3", ""},
        {"-0.5", ""},
        {"1e3", "1111101000"},
        {"4294967296", u'1' + QString(32, u'0')},
        {"18446744073709551617", u'1' + QString(63, u'0') + u'1'},  // exact beyond a double
        {max, QString(96, u'1')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modCommonRoutines::DecimalToBinary(c.number), c.binary) << c.number.toStdString();
    // The overload for a double follows the same rules as the one for text.
    EXPECT_EQ(modCommonRoutines::DecimalToBinary(2147483648.0), u'1' + QString(31, u'0'));
    EXPECT_EQ(modCommonRoutines::DecimalToBinary(0.25), "");
    EXPECT_EQ(modCommonRoutines::DecimalToBinary(0.0), "0");

    // 2^96, one more than the largest number accepted in the table above.
    EXPECT_EQ(
        errorNumber([] { modCommonRoutines::DecimalToBinary("79228162514264337593543950336"); }),
        VbError::Overflow);
    // The size is checked before the sign: "-3" gives an empty text, but a negative number beyond
    // the range is an overflow.
    EXPECT_EQ(errorNumber([] { modCommonRoutines::DecimalToBinary("-1e30"); }), VbError::Overflow);
    EXPECT_EQ(errorNumber([] { modCommonRoutines::DecimalToBinary(1e29); }), VbError::Overflow);
    // NaN counts as an overflow, not as a type mismatch, which is kept for text that is no number.
    EXPECT_EQ(errorNumber([] { modCommonRoutines::DecimalToBinary(std::nan("")); }),
              VbError::Overflow);
    EXPECT_EQ(errorNumber([] { modCommonRoutines::DecimalToBinary("abc"); }),
              VbError::TypeMismatch);
}

TEST(BinaryToHex, GroupsOfFourDigits) {
    // Spaces are ignored and the digits are grouped in fours from the right: "1 0000" is 1 and
    // 0000, giving "10". A group of zeros in front keeps its digit, so "0000 0001" gives "01". A
    // wrong character, a tab included, is answered with the error text as the result and not with
    // an exception.
    const struct {
        const char* binary;
        const char* hex;
    } cases[] = {
        {"1 0000", "10"},
        {"102", "Error - Argument not a binary string"},
        {"", ""},
        {"  ", ""},
        {"1", "1"},
        {"11111111", "FF"},
        {"0000 0001", "01"},
        {"101010111100", "ABC"},
        {"1\t0", "Error - Argument not a binary string"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modCommonRoutines::BinaryToHex(c.binary), c.hex) << c.binary;
}

TEST(DecimalToHex, BeyondThirtyTwoBits) {
    // Text that is no number gives an empty result here, where DecimalToBinary throws. The largest
    // number has 96 bits, which makes 24 digits F.
    const struct {
        const char* number;
        QString hex;
    } cases[] = {
        {"4294967296", "100000000"},
        {"255", "FF"},
        {"0", "0"},
        {"abc", ""},
        {"", ""},
        {"-1", ""},
        {"79228162514264337593543950335", QString(24, u'F')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modCommonRoutines::DecimalToHex(c.number), c.hex) << c.number;
    // Unlike text that is no number, a number that is too large is still thrown as an error.
    EXPECT_EQ(errorNumber([] { modCommonRoutines::DecimalToHex("1e30"); }), VbError::Overflow);
}

TEST(AndForLarge, BitInCommonOnBothSidesOf32Bits) {
    QStringList reports;
    const auto log = [&reports](const QString& text) { reports.append(text); };
    // 2147483648 is bit 31 and 3221225472 is bits 31 and 30, so they share one; 1073741824 is bit
    // 30 alone and shares none with the first. A negative number counts in two's complement: -1
    // has each bit set and so meets the 8.
    const struct {
        double a;
        double b;
        bool common;
    } cases[] = {
        {2147483648.0, 3221225472.0, true},
        {2147483648.0, 1073741824.0, false},
        {3, 1, true},
        {4, 3, false},
        {-1, 8, true},
        {1342312192, 2147483648.0, false},  // 0x50020F00 and bit 31
        {2147483649.0, 3, true},            // bit 0 shared by a value beyond 2E9 and a mask
        {3221225472.0, 2147483649.0, true},
        {3e9, 0, false},
        {8589934592.0, 8589934592.0, true},  // bit 33
    };
    // Both orders are tried, because the two arguments may be handled differently when one of them
    // is large.
    for (const auto& c : cases) {
        EXPECT_EQ(modCommonRoutines::AndForLarge(c.a, c.b, log), c.common) << c.a << " " << c.b;
        EXPECT_EQ(modCommonRoutines::AndForLarge(c.b, c.a, log), c.common) << c.b << " " << c.a;
    }
    EXPECT_TRUE(reports.isEmpty());

    // Numbers out of range are reported to the log and answered with false, so a caller that
    // ignores the log cannot tell them from "no bit in common".
    EXPECT_FALSE(modCommonRoutines::AndForLarge(1e30, 3e9, log));
    EXPECT_FALSE(modCommonRoutines::AndForLarge(-3e9, 1, log));
    EXPECT_EQ(reports, QStringList({"Error in modCommonRoutines:AndForLarge\r\nOverflow",
                                    "Error in modCommonRoutines:AndForLarge\r\nOverflow"}));
}

TEST(FahrenheitToCelsius, NumericTextOrZero) {
    // Text that is no number gives 0 Celsius directly; it is not read as 0 Fahrenheit, which would
    // be about -17.8. For 98.6 the sum is 66.6 * 5 / 9 = 37, compared with a small tolerance for
    // rounding.
    const struct {
        const char* text;
        double celsius;
    } cases[] = {{"212", 100}, {"32", 0}, {"-40", -40}, {"", 0}, {"abc", 0}, {"98.6", 37}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(modCommonRoutines::FahrenheitToCelsius(c.text), c.celsius) << c.text;
}

TEST(SignalNames, ThreeSignalTypes) {
    // The three functions share one numbering from 1 to 3. A type outside it, negative ones
    // included, gives empty texts and no error.
    const struct {
        int16_t type;
        const char* name;
        const char* caption;
        const char* unit;
    } cases[] = {
        {1, "0-5 Vdc", "Desired VDC", "VDC"},
        {2, "4-20 ma", "Desired MA", "MA"},
        {3, "0-10 Vdc", "Desired VDC", "VDC"},
        {0, "", "", ""},
        {4, "", "", ""},
        {-1, "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(modCommonRoutines::SignalName(c.type), c.name) << c.type;
        EXPECT_EQ(modCommonRoutines::DesiredSignalCaption(c.type), c.caption) << c.type;
        EXPECT_EQ(modCommonRoutines::SignalUnitName(c.type), c.unit) << c.type;
    }
}
