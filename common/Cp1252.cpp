#include "common/Cp1252.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace zeq::Cp1252 {

namespace {

// Code points of the bytes 0x80 to 0x9F.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool isHighRange(char32_t c) { return c >= 0x80 && c < 0xA0; }

// Text is encoded in blocks of this many characters when every one is its own byte (ASCII and
// the Latin-1 letters and signs, the usual case): one test a block instead of one a character.
constexpr qsizetype kBlock = 16;

// Writes the block as bytes at d when every character is its own byte; false, with nothing
// written, when one is not. Written without branches, so the compiler makes vector code of it.
bool putOwnByteBlock(const char16_t* s, char* d) {
    char bytes[kBlock];
    unsigned other = 0;
    for (qsizetype k = 0; k < kBlock; ++k) {
        const unsigned c = s[k];
        other |= unsigned(c > 0xFF) | unsigned(c - 0x80u < 0x20u);
        bytes[k] = char(c);
    }
    if (other != 0) return false;
    std::memcpy(d, bytes, kBlock);
    return true;
}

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

namespace {

// Writes the character at i (a surrogate pair as one) at out[n] on; the index after it.
qsizetype encodeOne(QStringView text, qsizetype i, QByteArray& out, qsizetype& n,
                    Unmappable policy) {
    char32_t cp = text[i].unicode();
    if (QChar::isHighSurrogate(cp) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        cp = QChar::surrogateToUcs4(text[i], text[i + 1]);
        ++i;
    }
    if (const int b = byteOf(cp); b >= 0) {
        out.data()[n++] = char(b);
        return i + 1;
    }
    const QByteArray replacement = unmappable(cp, policy);
    const qsizetype needed = n + replacement.size() + (text.size() - i - 1);
    if (needed > out.size()) out.resize(std::max(needed, out.size() * 2));
    std::copy(replacement.begin(), replacement.end(), out.data() + n);
    n += replacement.size();
    return i + 1;
}

}  // namespace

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
    const char16_t* const s = text.utf16();
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype end = std::min(i + kBlock, text.size());
        if (end - i == kBlock && putOwnByteBlock(s + i, out.data() + n)) {
            n += kBlock;
            i = end;
            continue;
        }
        while (i < end) i = encodeOne(text, i, out, n, policy);
    }
    out.truncate(n);
}

}  // namespace zeq::Cp1252
