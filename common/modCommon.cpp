/*
 * Stateless text helpers that left-pad with zeros and rewrite numbers in exponent notation.
 */
#include "common/modCommon.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "common/ValueText.h"
#include "common/VbError.h"

namespace zeq::modCommon {

QString ZeroPad(QString text, int16_t width) {
    if (text.size() >= width) return text;
    return QString(width - text.size(), u'0') + text;
}

QString Exp2Normal(const QString& text) {
    if (text.isEmpty()) return text;
    const auto isE = [](QChar c) { return c == u'e' || c == u'E'; };
    const auto e = std::find_if(text.begin(), text.end(), isE);
    if (e == text.end()) return text;
    const qsizetype p = e - text.begin() + 1;  // 1-based
    QString exponentText = text.mid(p);
    if (exponentText.startsWith(u'+') || exponentText.startsWith(u'-'))
        exponentText.remove(0, 1);
    bool ok = false;
    const int exponent = exponentText.toShort(&ok);
    // The digit test also turns away a second sign, as in "1E+-5", which toShort would accept.
    if (!ok || exponentText.isEmpty() || !exponentText[0].isDigit()) return text;
    try {
        const double value = ValueText::toDouble(text);
        if (exponent < 8) return ValueText::fromDouble(value);
        const qsizetype d = text.indexOf(u'.') + 1;
        // The mantissa's decimals plus the exponent: for "1.5E-10", p is 4, d is 2 and the
        // exponent 10, giving 11 decimals and 0.00000000015.
        const int decimals = int(p + exponent - d - 1);
        // The 400 spare characters cover the sign, the point and the up to 309 integer digits of a
        // double.
        std::vector<char> buf(std::size_t(decimals) + 400);
        const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                          std::chars_format::fixed, decimals);
        return QString::fromLatin1(buf.data(), result.ptr - buf.data());
    } catch (const VbError&) {
        return text;
    }
}

}  // namespace zeq::modCommon
