#include "common/Cp1252.h"

#include <algorithm>
#include <array>

namespace zeq::Cp1252 {

namespace {

// Code points of the bytes 0x80 to 0x9F.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool isHighRange(char32_t c) { return c >= 0x80 && c < 0xA0; }

// The bytes written for a character the code page lacks.
QByteArray unmappable(char32_t codePoint, Unmappable policy) {
    if (policy == Unmappable::Question) return QByteArrayLiteral("?");
    return "&#" + QByteArray::number(uint(codePoint)) + ';';
}

}  // namespace

int byteOf(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return int(codePoint);
    const auto* it = std::find(kHigh.begin(), kHigh.end(), codePoint);
    return it == kHigh.end() ? -1 : int(0x80 + (it - kHigh.begin()));
}

QString decode(const QByteArray& bytes) {
    // Latin-1 gives every byte its own code point; only 0x80 to 0x9F differ.
    QString out = QString::fromLatin1(bytes);
    for (QChar& ch : out) {
        if (isHighRange(ch.unicode())) ch = QChar(kHigh[ch.unicode() - 0x80]);
    }
    return out;
}

QByteArray encode(const QString& text, Unmappable policy) {
    QByteArray out;
    encodeAppend(text, out, policy);
    return out;
}

void encodeAppend(QStringView text, QByteArray& out, Unmappable policy) {
    // One byte a character, the usual case; a numeric reference grows the buffer.
    qsizetype n = out.size();
    out.resize(n + text.size());
    char* d = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t cp = text[i].unicode();
        if (cp < 0x80) {
            d[n++] = char(cp);
            continue;
        }
        if (QChar::isHighSurrogate(cp) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (const int b = byteOf(cp); b >= 0) {
            d[n++] = char(b);
            continue;
        }
        const QByteArray replacement = unmappable(cp, policy);
        const qsizetype needed = n + replacement.size() + (text.size() - i - 1);
        if (needed > out.size()) {
            out.resize(std::max(needed, out.size() * 2));
            d = out.data();
        }
        std::copy(replacement.begin(), replacement.end(), d + n);
        n += replacement.size();
    }
    out.truncate(n);
}

}  // namespace zeq::Cp1252
