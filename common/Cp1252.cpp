#include "common/Cp1252.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace zeq::Cp1252 {

namespace {

// Code points of the bytes 0x80 to 0x9F.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool isHighRange(char32_t c) {
    return c >= 0x80 && c < 0xA0;
}

// The code point of one byte.
char16_t codePointOf(uchar b) {
    return isHighRange(b) ? kHigh[b - 0x80] : char16_t(b);
}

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

QString firstUnmappable(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t cp = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        if (byteOf(cp) < 0) return text.mid(i, pair ? 2 : 1).toString();
        if (pair) ++i;
    }
    return {};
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
    for (QChar& ch : out) ch = QChar(codePointOf(uchar(ch.unicode())));
    return out;
}

namespace {

// Whether one of the 32 bytes at s is 0x80 or above: four words tested at once.
bool hasHighByte(const char* s) {
    uint64_t words[4];
    std::memcpy(words, s, sizeof words);
    return ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080u) != 0;
}

// The first byte of 0x80 or above at or after `from`, or the end.
qsizetype nextHighByte(const QByteArray& bytes, qsizetype from) {
    const char* const s = bytes.constData();
    const qsizetype n = bytes.size();
    while (from + 32 <= n && !hasHighByte(s + from)) from += 32;
    while (from < n && uchar(s[from]) < 0x80) ++from;
    return from;
}

// The UTF-8 length of the code point of a byte of 0x80 or above.
qsizetype utf8Length(char16_t c) {
    return c < 0x800 ? 2 : 3;
}

char* putUtf8(char16_t c, char* d) {
    if (c < 0x800) {
        *d++ = char(0xC0 | (c >> 6));
        *d++ = char(0x80 | (c & 0x3F));
    } else {
        *d++ = char(0xE0 | (c >> 12));
        *d++ = char(0x80 | ((c >> 6) & 0x3F));
        *d++ = char(0x80 | (c & 0x3F));
    }
    return d;
}

}  // namespace

QByteArray toUtf8(const QByteArray& bytes) {
    const qsizetype n = bytes.size();
    qsizetype i = nextHighByte(bytes, 0);
    if (i == n) return bytes;
    // Sized once: the ASCII stretches are copied whole, the other bytes widened one by one.
    qsizetype size = n;
    for (qsizetype k = i; k < n; k = nextHighByte(bytes, k + 1))
        size += utf8Length(codePointOf(uchar(bytes[k]))) - 1;
    QByteArray out(size, Qt::Uninitialized);
    char* d = std::copy_n(bytes.constData(), i, out.data());
    while (i < n) {
        d = putUtf8(codePointOf(uchar(bytes[i])), d);
        const qsizetype next = nextHighByte(bytes, i + 1);
        d = std::copy(bytes.constData() + i + 1, bytes.constData() + next, d);
        i = next;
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
