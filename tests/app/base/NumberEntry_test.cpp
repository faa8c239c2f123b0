#include "app/base/NumberEntry.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <optional>
#include <set>

#include "app/services/MessageStyle.h"
#include "tests/app/support/ScriptedDialogService.h"

using namespace zeq;

namespace {

std::set<int16_t> passedCodes(int16_t (*filter)(int16_t&, QLineEdit&, const QString&)) {
    QLineEdit box;
    std::set<int16_t> passed;
    for (int16_t code = 0; code < 256; ++code) {
        if (code == 27) continue;
        int16_t key = code;
        const int16_t result = filter(key, box, QString());
        EXPECT_EQ(result, key) << "the variable follows the result, code " << code;
        if (result != 0) {
            EXPECT_EQ(result, code);
            passed.insert(code);
        }
    }
    return passed;
}

}  // namespace

TEST(KeyFilters, PassExactlyTheirKeySets) {
    std::set<int16_t> decimal = {8, 9, 44, 45, 46, 58, 69, 101, 127};
    for (int16_t c = '0'; c <= '9'; ++c) decimal.insert(c);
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
        EXPECT_EQ(filter(key, box, QStringLiteral("12.5")), 0);
        EXPECT_EQ(key, 0);
        EXPECT_EQ(box.text(), "12.5");
    }
}

TEST(DecimalText, OneNumberOrItsStartWithACommaForItsPoint) {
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

TEST(RangeChecks, EmptyOrInRangeElseTheMessage) {
    const QString u16 = QStringLiteral("Values entered must be between 0 and 65535.");
    const QString carrier = QStringLiteral("Values entered must be between 25000 and 65000.");
    const struct {
        bool (*check)(const QString&, DialogService&);
        const char* text;
        bool valid;
        QString message;
    } cases[] = {
        {cCrypto::ValidUnsigned16, "", true, ""},
        {cCrypto::ValidUnsigned16, "0", true, ""},
        {cCrypto::ValidUnsigned16, "65535", true, ""},
        {cCrypto::ValidUnsigned16, "12.5", true, ""},
        {cCrypto::ValidUnsigned16, "65536", false, u16},
        {cCrypto::ValidUnsigned16, "-1", false, u16},
        {cCrypto::ValidUnsigned16, "-", false, u16},
        {cCrypto::ValidUnsigned16, "1e", false, u16},
        {cCrypto::ValidUnsigned16, "1e999", false, u16},
        {cCrypto::ValidCarrierFrequency, "", true, ""},
        {cCrypto::ValidCarrierFrequency, "25000", true, ""},
        {cCrypto::ValidCarrierFrequency, "65000", true, ""},
        {cCrypto::ValidCarrierFrequency, "24999", false, carrier},
        {cCrypto::ValidCarrierFrequency, "65000.5", false, carrier},
        {cCrypto::ValidCarrierFrequency, "1:30", false, carrier},
    };
    for (const auto& c : cases) {
        ScriptedDialogService dialogs;
        EXPECT_EQ(c.check(c.text, dialogs), c.valid) << c.text;
        EXPECT_EQ(dialogs.prompts(), c.message.isEmpty() ? QStringList() : QStringList(c.message))
            << c.text;
        for (const auto& q : dialogs.questions()) {
            EXPECT_EQ(q.kind, ScriptedDialogService::Kind::MsgBox);
            EXPECT_EQ(q.style, MessageStyle::vbExclamation);  // OK button, exclamation icon
        }
    }
}

TEST(PadTo2, OneCharacterGetsALeadingZero) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"7", "07"}, {"", ""}, {"123", "123"}, {"A", "0A"}, {"12", "12"}};
    for (const auto& c : cases) {
        QString text = c.in;
        EXPECT_EQ(cCrypto::PadTo2(text), c.out);
        EXPECT_EQ(text, c.out) << "the caller's variable changes too";
    }
}
