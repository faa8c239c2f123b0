/*
 * Checks number entry from the key to the finished text. The key filters decide which characters
 * get into a box, DecimalText turns a comma into a point and refuses what cannot become one
 * number, and the fault functions say why a text may not stay. NotTaken and ShownAsHeld then build
 * the sentence for the user around such a fault.
 */
#include "app/base/NumberEntry.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <functional>
#include <optional>
#include <set>

#include "tests/support/QStringPrinter.h"

using namespace zeq;

namespace {

// Offers the codes 0 to 255 to a filter and returns the set it lets through. A refusal is a result
// of 0, and the key variable must always match the result, since a caller may read either one.
std::set<int16_t> passedCodes(int16_t (*filter)(int16_t&, QLineEdit&, const QString&)) {
    QLineEdit box;
    std::set<int16_t> passed;
    for (int16_t code = 0; code < 256; ++code) {
        // Esc is left out because it replaces the box's text instead of passing or refusing a
        // character; it has its own test below.
        if (code == 27) continue;
        int16_t key = code;
        const int16_t result = filter(key, box, QString());
        EXPECT_EQ(result, key) << "the variable follows the result, code " << code;
        if (result != 0) {
            // A key that passes keeps its code: no filter turns "e" into "E", for example.
            EXPECT_EQ(result, code);
            passed.insert(code);
        }
    }
    return passed;
}

}  // namespace

TEST(KeyFilters, PassExactlyTheirKeySets) {
    // ASCII codes: 44 to 46 are the comma, minus and point, 58 the colon, 69 and 101 "E" and "e".
    std::set<int16_t> decimal = {8, 9, 44, 45, 46, 58, 69, 101, 127};
    for (int16_t c = '0'; c <= '9'; ++c) decimal.insert(c);
    // Narrower than the decimal set in its control codes: 8 passes here, 9 and 127 do not.
    std::set<int16_t> hex = {8};
    for (const char* digits : {"0123456789", "ABCDEF", "abcdef"})
        for (const char* d = digits; *d; ++d) hex.insert(int16_t(*d));
    EXPECT_EQ(passedCodes(cCrypto::FilterNumericKey), decimal);  // ":" and "," pass, "+" not
    EXPECT_EQ(passedCodes(cCrypto::FilterHexKey), hex);          // "E" is a hex digit here
}

TEST(KeyFilters, EscPutsTheFocusTextBack) {
    for (auto filter : {cCrypto::FilterNumericKey, cCrypto::FilterHexKey}) {
        QLineEdit box(QStringLiteral("12.75"));
        int16_t key = 27;
        // The third argument is the text the box had when it got the focus. The result 0 swallows
        // the key, so Esc itself reaches nothing further.
        EXPECT_EQ(filter(key, box, QStringLiteral("12.5")), 0);
        EXPECT_EQ(key, 0);
        EXPECT_EQ(box.text(), "12.5");
    }
}

TEST(DecimalText, OneNumberOrItsStartWithACommaForItsPoint) {
    // nullopt means the text is refused, while an empty string is a text that is kept, so the two
    // must not be confused. "1.234,5" is refused because its comma would become a second point.
    const struct {
        const char* entered;
        std::optional<QString> kept;
    } cases[] = {
        {"12,5", "12.5"},
        {"0,25", "0.25"},
        {"9,5E-6", "9.5E-6"},
        {",5", ".5"},
        {"12,", "12."},
        {" 12,5 ", "12.5"},
        {"-1.5e+3", "-1.5e+3"},
        // Starts of a number stand: more keys may follow.
        {"", ""},
        {"-", "-"},
        {".", "."},
        {"-.", "-."},
        {"2.5E-", "2.5E-"},
        {"2.5E-0", "2.5E-0"},
        // Never one number, whatever follows.
        {"1.234,5", std::nullopt},
        {"1,234.5", std::nullopt},
        {"1 234,5", std::nullopt},
        {"1,2,3", std::nullopt},
        {"1.2.3", std::nullopt},
        {"e5", std::nullopt},
        {".e5", std::nullopt},
        {"1e5e", std::nullopt},
        {"1:30", std::nullopt},
        {"12a", std::nullopt},
        {"\u0661\u0662", std::nullopt},  // digits of another script
    };
    for (const auto& c : cases)
        EXPECT_EQ(cCrypto::DecimalText(QString::fromUtf8(c.entered)), c.kept) << c.entered;
}

// What a box may be left holding, and so what the store takes: the same check for both.
TEST(EntryChecks, WhatABoxMayBeLeftHoldingAndWhy) {
    const QString notANumber = QStringLiteral("is not a number");
    const QString u16 = QStringLiteral("is not between 0 and 65535");
    const QString carrier = QStringLiteral("is not between 25000 and 65000");
    const QString notWhole = QStringLiteral("is not a whole number");
    const QString busId =
        QStringLiteral("is not a bus id: one or two hexadecimal digits (0-9, A-F)");
    // The last argument says whether an empty box is accepted: with true "" has no fault, with
    // false it is not a number. The limits belong to the range, so 0 and 65535 both pass.
    const auto range16 = [](const QString& t) { return cCrypto::RangeFault(t, 0, 65535, true); };
    const auto range16Needed = [](const QString& t) {
        return cCrypto::RangeFault(t, 0, 65535, false);
    };
    const auto anyNumber = [](const QString& t) { return cCrypto::NumberFault(t, false); };
    // Goes by the form of the text as well as its value. "3e4" is 30000 and within the range, yet
    // it is refused as not whole because of its exponent. Twenty nines still count as a whole
    // number, so they get the range fault.
    const auto carrierRange = [](const QString& t) {
        return cCrypto::WholeNumberFault(t, 25000, 65000);
    };
    const struct {
        std::function<QString(const QString&)> check;
        const char* text;
        QString fault;
    } cases[] = {
        {range16, "", ""},
        {range16, "0", ""},
        {range16, "65535", ""},
        {range16, "12.5", ""},
        {range16, "12,5", ""},
        {range16, "2.5E-05", ""},
        {range16, "65536", u16},
        {range16, "-1", u16},
        {range16, "-", notANumber},
        {range16, ",", notANumber},
        {range16, "1e", notANumber},
        {range16, "1e999", "is beyond any number the ZEQ holds"},
        {range16Needed, "", notANumber},
        {range16Needed, "  ", notANumber},
        {anyNumber, "-0.001", ""},
        {anyNumber, "-1e300", ""},
        {anyNumber, "-", notANumber},
        {carrierRange, "25000", ""},
        {carrierRange, " 65000 ", ""},
        {carrierRange, "24999", carrier},
        {carrierRange, "0", carrier},
        {carrierRange, "99999999999999999999", carrier},
        {carrierRange, "65000.5", notWhole},
        {carrierRange, "30000,0", notWhole},
        {carrierRange, "3e4", notWhole},
        {carrierRange, "", notWhole},
        {carrierRange, "-", notWhole},
        {carrierRange, "1:30", notWhole},
        {cCrypto::BusIdFault, "5", ""},
        {cCrypto::BusIdFault, "0A", ""},
        {cCrypto::BusIdFault, "ff", ""},
        {cCrypto::BusIdFault, "", busId},
        {cCrypto::BusIdFault, "1717", busId},
        {cCrypto::BusIdFault, "G", busId},
        {cCrypto::BusIdFault, " 5", busId},
    };
    // An empty fault text means the entry is accepted.
    for (const auto& c : cases) EXPECT_EQ(c.check(c.text), c.fault) << c.text;
}

TEST(EntryChecks, ARefusalNamesTheFieldWhatWasTypedAndWhatItKeeps) {
    // The fault texts start with "is" because they are placed straight after the quoted entry. A
    // change in their wording has to fit this sentence too.
    EXPECT_EQ(cCrypto::NotTaken("Output Average", "70000", "is not between 0 and 999", "12"),
              "\"70000\" is not between 0 and 999, so Output Average keeps 12.");
    // With nothing typed there is nothing to quote, so the sentence speaks of an empty box.
    EXPECT_EQ(cCrypto::NotTaken("Output Average", "", "is not a whole number", "12"),
              "An empty box is not a whole number, so Output Average keeps 12.");
    // An empty last argument means the field held nothing before, so it "stays empty" instead of
    // "keeps" a value.
    EXPECT_EQ(cCrypto::NotTaken("St Pres Ref", "-", "is not a number", ""),
              "\"-\" is not a number, so St Pres Ref stays empty.");
    // For a value that came with the profile rather than from the keyboard: it is outside the
    // range but is left as it is, so the text explains and does not refuse.
    EXPECT_EQ(cCrypto::ShownAsHeld("Carrier Frequency", "0", "is not between 25000 and 65000"),
              "Carrier Frequency shows \"0\" as the profile holds it, which is not between 25000 "
              "and 65000. It is saved and written so until it is changed.");
}

TEST(PadTo2, OneCharacterGetsALeadingZero) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"7", "07"}, {"", ""}, {"123", "123"}, {"A", "0A"}, {"12", "12"}};
    for (const auto& c : cases) {
        // A copy for each case, because PadTo2 changes its argument as well as returning it.
        QString text = c.in;
        // A text of exactly one character is padded. An empty one does not become "00", and "123"
        // is not cut.
        EXPECT_EQ(cCrypto::PadTo2(text), c.out);
        EXPECT_EQ(text, c.out) << "the caller's variable changes too";
    }
}
