/*
 * Converts numbers to text and back without regard to the user's locale. Reading runs through one
 * path: the text's shape is checked and rewritten in plain ASCII, that is parsed to a double, and
 * the integer and Boolean readers build on the double. Writing rounds to scientific form first and
 * then lays the digits out by the size of the exponent. Nothing here keeps state between calls,
 * and failures leave as VbError or as an empty optional, depending on the function called.
 */
#include "common/ValueText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "common/VbError.h"

namespace zeq::ValueText {

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Checks the shape [sign] digits [. digits] [E [sign] digits] and returns it in ASCII with "."
// as the separator, or nothing when the text is no number.
std::optional<std::string> normalisedNumber(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    // Decided on the whole text: "1,5" reads as 1.5, but "1,234.5" has a point, so its comma ends
    // the scan and the text is no number.
    const bool commaDecimal = !text.contains(u'.');
    std::string out;
    qsizetype i = begin;
    auto digits = [&]() {
        qsizetype n = 0;
        while (i < end && text[i] >= u'0' && text[i] <= u'9') {
            out.push_back(char(text[i].unicode()));
            ++i;
            ++n;
        }
        return n;
    };
    if (i < end && (text[i] == u'+' || text[i] == u'-')) out.push_back(char(text[i++].unicode()));
    qsizetype mantissa = digits();
    if (i < end && (text[i] == u'.' || (commaDecimal && text[i] == u','))) {
        out.push_back('.');
        ++i;
        mantissa += digits();
    }
    // Digits on both sides of the separator are counted together, so ".5" and "5." pass while "-"
    // and "." do not.
    if (mantissa == 0) return std::nullopt;
    if (i < end && (text[i] == u'e' || text[i] == u'E')) {
        out.push_back('e');
        ++i;
        if (i < end && (text[i] == u'+' || text[i] == u'-')) out.push_back(char(text[i++].unicode()));
        if (digits() == 0) return std::nullopt;
    }
    // Leftovers refuse the text, such as the second point of "1.2.3" or a blank between digits.
    if (i != end) return std::nullopt;
    return out;
}

template <typename Int>
Int roundToInt(double value) {
    // NaN compares false with both limits, so it would slip through the range check into an
    // undefined cast.
    if (std::isnan(value)) throw VbError::overflow();
    const double rounded = std::nearbyint(value);  // default rounding: half to even
    // The rounded value is tested: for 16 bits 32767.4 fits as 32767, while 32767.5 becomes 32768
    // and overflows. The 16- and 32-bit limits are exact as doubles; a 64-bit maximum would not
    // be, so this test does not suit such a type.
    if (rounded < double(std::numeric_limits<Int>::min()) ||
        rounded > double(std::numeric_limits<Int>::max()))
        throw VbError::overflow();
    return Int(rounded);
}

}  // namespace

QString fromDouble(double value) {
    if (!std::isfinite(value)) throw VbError::overflow();
    if (value == 0) return QStringLiteral("0");
    // to_chars, not printf: the C locale of a Qt program follows the user's settings.
    char buf[40];
    // One digit before the point and 14 after make 15 significant ones. Rounding comes before the
    // exponent is read, so 999999999999999.9 is already 1E+15 when the form is chosen.
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const std::string s(buf, result.ptr);
    const bool negative = s[0] == '-';
    const std::size_t start = negative ? 1 : 0;
    const std::size_t ePos = s.find('e');
    // Built by appends only: GCC 12 at -O3 reports a false overlap for chained string sums.
    std::string digits = s.substr(start, 1);
    // Skips the first digit and the point: 1234.5 arrives as "1.23450000000000e+03" and leaves
    // "12345" with exponent 3.
    digits.append(s, start + 2, ePos - start - 2);
    const int exponent = std::stoi(s.substr(ePos + 1));
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent < -4 || exponent >= 15) {
        out.push_back(digits[0]);
        if (digits.size() > 1) out.append(".").append(digits, 1);
        const std::string expDigits = std::to_string(std::abs(exponent));
        out.append("E").append(exponent < 0 ? "-" : "+");
        if (expDigits.size() < 2) out.push_back('0');
        out.append(expDigits);
    } else if (exponent >= 0) {
        // Exponent 3 means four integer digits: "15" is padded to "1500", and "12345" is split
        // into "1234.5".
        const std::size_t intDigits = std::size_t(exponent) + 1;
        if (digits.size() <= intDigits) {
            out.append(digits).append(intDigits - digits.size(), '0');
        } else {
            out.append(digits, 0, intDigits).append(".").append(digits, intDigits);
        }
    } else {
        // 0.05 has exponent -2, so one zero goes between the point and the digit.
        out.append("0.").append(std::size_t(-exponent - 1), '0').append(digits);
    }
    return QString::fromLatin1(out);
}

QString fromInt(qint64 value) { return QString::number(value); }

QString fromBool(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

std::optional<double> tryDouble(const QString& text) {
    const auto number = normalisedNumber(text);
    if (!number) return std::nullopt;
    const char* first = number->data();
    // from_chars takes a leading minus but no plus.
    if (*first == '+') ++first;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(first, number->data() + number->size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; only a magnitude beyond a double is an overflow.
        const std::string& n = *number;
        const auto e = n.find('e');
        if (e != std::string::npos && n[e + 1] == '-') return 0.0;
        throw VbError::overflow();
    }
    if (ec != std::errc() || ptr != number->data() + number->size()) return std::nullopt;
    return value;
}

// Overflow is the one VbError tryDouble raises, so the catch hides no other kind.
std::optional<double> tryFiniteDouble(const QString& text) {
    try {
        return tryDouble(text);
    } catch (const VbError&) {
        return std::nullopt;
    }
}

double toDouble(const QString& text) {
    const auto value = tryDouble(text);
    if (!value) throw VbError::typeMismatch();
    return *value;
}

int32_t roundToInt32(double value) { return roundToInt<int32_t>(value); }
int16_t roundToInt16(double value) { return roundToInt<int16_t>(value); }

int32_t toInt32(const QString& text) { return roundToInt32(toDouble(text)); }
int16_t toInt16(const QString& text) { return roundToInt16(toDouble(text)); }

bool toBool(const QString& text) {
    // trimmed() also strips line breaks, which the number reader refuses at the ends of a text.
    const QString t = text.trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
    // Compared without rounding, so "0.4" is True although toInt32 makes it 0.
    return toDouble(t) != 0;
}

}  // namespace zeq::ValueText
