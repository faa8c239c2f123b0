#include "app/base/modCommonRoutines.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "common/ValueText.h"
#include "common/VbError.h"
#include "common/modTVIcommon.h"

namespace zeq::modCommonRoutines {

namespace {

// ---- number texts while typed

// The significant digits of a value rounded half away from zero, taken from its 15-digit
// decimal form (the digits the value text shows, so 1.2345675 rounds up as typed).
struct Significand {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

constexpr int kValueDigits = 15;

Significand significand(double value, int digits) {
    char buf[40];
    const auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific,
                                   kValueDigits - 1);
    const std::string s(buf, end.ptr);
    Significand out;
    out.negative = s[0] == '-';
    const std::size_t first = out.negative ? 1 : 0;
    const std::size_t e = s.find('e');
    out.digits = s.substr(first, 1);
    out.digits.append(s, first + 2, e - first - 2);
    out.exponent = std::stoi(s.substr(e + 1));
    if (digits >= kValueDigits) return out;
    const bool up = out.digits[digits] >= '5';
    out.digits.resize(digits);
    if (!up) return out;
    int i = digits - 1;
    while (i >= 0 && out.digits[i] == '9') out.digits[i--] = '0';
    if (i >= 0) {
        ++out.digits[i];
    } else {  // 9.99... carried into the next power of ten
        out.digits.insert(0, 1, '1');
        out.digits.pop_back();
        ++out.exponent;
    }
    return out;
}

// "d.dddE+x" with `digits` significant digits; with optional decimals their trailing zeros go
// and the point stays ("1.E+0").
QString scientific(double value, int digits, bool optionalDecimals) {
    const Significand s = significand(value, digits);
    std::string decimals = s.digits.substr(1);
    if (optionalDecimals)
        while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
    std::string out = s.negative ? "-" : "";
    out.append(1, s.digits[0]).append(".").append(decimals).append("E");
    out.append(s.exponent < 0 ? "-" : "+").append(std::to_string(std::abs(s.exponent)));
    return QString::fromLatin1(out);
}

// The significant digits as a plain decimal, never in exponent form, without trailing zeros
// after the point ("0.00001", "123456800000000000").
QString plainDigits(const Significand& s) {
    std::string out = s.negative ? "-" : "";
    const std::size_t whole = s.exponent < 0 ? 0 : std::size_t(s.exponent) + 1;
    if (s.exponent < 0) {
        out.append("0.").append(std::size_t(-s.exponent - 1), '0').append(s.digits);
    } else if (whole >= s.digits.size()) {
        out.append(s.digits).append(whole - s.digits.size(), '0');
    } else {
        out.append(s.digits, 0, whole).append(".").append(s.digits, whole);
    }
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
    }
    return QString::fromLatin1(out);
}

// Seven significant digits, six for a value below 1 whose seventh is used ("E-" after 8 or
// more characters of the loose form, a minus sign counting); a whole number keeps all. Written
// plain: a text typed without an exponent never gains one, so the next digit typed still
// lengthens the number typed ("0.00001" then "2" is 0.000012).
QString cutToPrecision(double value, NumberKind kind) {
    if (value == 0) return QStringLiteral("0");
    if (kind == NumberKind::WholeNumber) return plainDigits(significand(value, kValueDigits));
    const qsizetype negativeExponent = scientific(value, 7, true).indexOf(QStringLiteral("E-"));
    return plainDigits(significand(value, negativeExponent >= 8 ? 6 : 7));
}

// The plain number shaped like the typed text: no "0" before "." when none was typed (".5"),
// and, when a "." was typed, as many decimals as typed ("1.50", "1.0").
QString plainForm(QString s, const QString& typed, bool flag) {
    const qsizetype sign = typed.startsWith(u'-') || typed.startsWith(u'+') ? 1 : 0;
    const bool noWholeDigits = typed.mid(sign).startsWith(u'.');
    const qsizetype zero = s.startsWith(u'-') ? 1 : 0;
    const bool zeroWhole = s.mid(zero, 1) == u'0' && (s.size() == zero + 1 || s[zero + 1] == u'.');
    // Without the fill a lone "0" stays, or nothing would be shown.
    if (noWholeDigits && zeroWhole && (!flag || s.contains(u'.'))) s.remove(zero, 1);
    const qsizetype typedPoint = typed.indexOf(u'.');
    if (flag || typedPoint < 0) return s;
    if (!s.contains(u'.')) s += u'.';
    const qsizetype missing = (typed.size() - typedPoint) - (s.size() - s.indexOf(u'.'));
    return s + QString(std::max<qsizetype>(missing, 0), u'0');
}

bool stillTyping(const QString& text) {
    static const QString unfinished = QStringLiteral(".eE-+");
    return text.isEmpty() || unfinished.contains(text.back());
}

// ---- wide numbers

__extension__ typedef unsigned __int128 Uint128;

// The largest value of the 28-digit decimal type: 2^96 - 1.
constexpr Uint128 kDecimalMax = (Uint128(1) << 96) - 1;

QString binaryDigits(Uint128 value) {
    QString out;
    do {
        out += value & 1 ? u'1' : u'0';
        value >>= 1;
    } while (value != 0);
    std::reverse(out.begin(), out.end());
    return out;
}

// The integer part of a plain decimal text, read exactly beyond a double's 15 digits.
Uint128 exactWholePart(const QString& digits) {
    Uint128 value = 0;
    for (const QChar c : digits) {
        value = value * 10 + Uint128(c.digitValue());
        if (value > kDecimalMax) throw VbError::overflow();
    }
    return value;
}

}  // namespace

std::optional<double> NumericValue(const QString& text) {
    return ValueText::tryFiniteDouble(text);
}

QString FormatNumericText(const QString& text, bool flag, NumberKind kind) {
    const auto value = NumericValue(text);
    if (!value || stillTyping(text)) return text;
    const QString typed = text.trimmed();
    static const QRegularExpression exponentMark(QStringLiteral("[eE]"));
    const qsizetype e = typed.indexOf(exponentMark, 1);
    if (e > 0) {
        // The exponent stays as typed, its sign added when none was typed: its digits may go on
        // ("2.5E-0" then "5" is 2.5E-05), and a mantissa moved to one whole digit would shift
        // every exponent digit typed after it.
        QString exponent = typed.mid(e + 1);
        if (!exponent.startsWith(u'-') && !exponent.startsWith(u'+')) exponent.prepend(u'+');
        return FormatNumericText(typed.left(e), true, kind) + u'E' + exponent;
    }
    // A typed "-0" keeps its sign, so that "-0.25" can be typed.
    const QString plain = *value == 0 && std::signbit(*value) ? QStringLiteral("-0")
                                                              : cutToPrecision(*value, kind);
    return plainForm(plain, typed, flag);
}

void FormatNumericTextBox(QLineEdit& box, NumberKind kind) {
    const QString before = box.text();
    const int caret = box.cursorPosition();
    const QString after = FormatNumericText(before, false, kind);
    if (after == before) return;
    box.setText(after);
    const int moved = caret + int(after.size() - before.size());
    box.setCursorPosition(std::clamp(moved, 0, int(after.size())));
}

double HexToDouble(const QString& text) {
    const qsizetype length = text.size();
    const qsizetype chunk = std::min<qsizetype>(length, 7);  // 7 digits fit a positive Long
    if (chunk == 0) throw VbError(11, QStringLiteral("Division by zero"));
    const qsizetype padded = chunk * (length / chunk + 1);
    const QString digits = QString(padded - length, u'0') + text;
    double value = 0;
    for (qsizetype end = padded; end > 0; end -= chunk) {
        const int32_t part = modTVIcommon::HexToLong(digits.mid(end - chunk, chunk));
        const qsizetype shift = std::min<qsizetype>(4 * (padded - end), 4096);  // beyond: infinite
        value += std::ldexp(double(part), int(shift));
    }
    if (!std::isfinite(value)) throw VbError::overflow();
    return value;
}

QString DecimalToBinary(double number) {
    if (!std::isfinite(number) || std::fabs(number) >= std::ldexp(1.0, 96))
        throw VbError::overflow();
    if (number == 0) return QStringLiteral("0");
    const double whole = std::floor(number);
    if (whole <= 0) return {};
    return binaryDigits(Uint128(whole));
}

QString DecimalToBinary(const QString& number) {
    static const QRegularExpression plain(
        QStringLiteral(R"(^\s*([+-]?)([0-9]*)(?:\.([0-9]*))?\s*$)"));
    const auto match = plain.match(number);
    if (!match.hasMatch() || match.capturedLength(2) + match.capturedLength(3) == 0)
        return DecimalToBinary(ValueText::toDouble(number));
    const Uint128 whole = exactWholePart(match.captured(2));
    const QString fraction = match.captured(3);
    const bool zero = whole == 0 && std::all_of(fraction.begin(), fraction.end(),
                                                [](QChar c) { return c == u'0'; });
    if (zero) return QStringLiteral("0");
    if (match.captured(1) == u'-' || whole == 0) return {};
    return binaryDigits(whole);
}

QString BinaryToHex(const QString& text) {
    QString bits = text;
    bits.remove(u' ');
    if (std::any_of(bits.begin(), bits.end(), [](QChar c) { return c != u'0' && c != u'1'; }))
        return QStringLiteral("Error - Argument not a binary string");
    bits.prepend(QString((4 - bits.size() % 4) % 4, u'0'));
    static const QString hexDigits = QStringLiteral("0123456789ABCDEF");
    QString hex;
    for (qsizetype i = 0; i < bits.size(); i += 4)
        hex += hexDigits[bits.mid(i, 4).toInt(nullptr, 2)];
    return hex;
}

QString DecimalToHex(const QString& text) {
    if (!NumericValue(text)) return {};
    return BinaryToHex(DecimalToBinary(text));
}

bool AndForLarge(double a, double b, const ErrorReport& logError) {
    try {
        if (a < 2E9 && b < 2E9)
            return (ValueText::roundToInt32(a) & ValueText::roundToInt32(b)) != 0;
        // Beyond 32 bits: the binary digits compared from the right.
        const QString x = DecimalToBinary(a);
        const QString y = DecimalToBinary(b);
        for (qsizetype i = 1; i <= std::min(x.size(), y.size()); ++i)
            if (x[x.size() - i] == u'1' && y[y.size() - i] == u'1') return true;
        return false;
    } catch (const std::exception& e) {
        logError(QStringLiteral("Error in modCommonRoutines:AndForLarge\r\n") +
                 errorDescription(e));
        return false;
    }
}

double FahrenheitToCelsius(const QString& text) {
    const auto value = NumericValue(text);
    return value ? (*value - 32) * 5 / 9 : 0;
}

QString CaptionText(const QString& text) {
    return QString(text).replace(u'&', QStringLiteral("&&"));
}

QString SignalName(int16_t type) {
    switch (type) {
        case 1:
            return QStringLiteral("0-5 Vdc");
        case 2:
            return QStringLiteral("4-20 ma");
        case 3:
            return QStringLiteral("0-10 Vdc");
        default:
            return {};
    }
}

QString DesiredSignalCaption(int16_t type) {
    const QString unit = SignalUnitName(type);
    return unit.isEmpty() ? unit : QStringLiteral("Desired ") + unit;
}

QString SignalUnitName(int16_t type) {
    switch (type) {
        case 1:
        case 3:
            return QStringLiteral("VDC");
        case 2:
            return QStringLiteral("MA");
        default:
            return {};
    }
}

}  // namespace zeq::modCommonRoutines
