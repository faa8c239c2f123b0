#include "common/XmlWriter.h"

#include <algorithm>
#include <array>
#include <charconv>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/Cp1252.h"

namespace zeq {

namespace {

// Control characters, the two noncharacters and surrogates: never written as they stand.
inline bool isControl(char16_t c) {
    return c < 0x20 || c == 0xFFFE || c == 0xFFFF || QChar::isSurrogate(c);
}

// Whether a character is written as itself; element text keeps TAB and LF.
inline bool isPlain(char16_t c, bool attribute) {
    if (c == u'&' || c == u'<') return false;
    if (c == u'\'' || c == u'\t' || c == u'\n') return !attribute;
    return !isControl(c);
}

// The characters after `text[k]` that make one with it: 1 for a whole surrogate pair, 0 for any
// other character.
inline qsizetype pairedAfter(QStringView text, qsizetype k) {
    return QChar::isHighSurrogate(text[k].unicode()) && k + 1 < text.size() &&
                   QChar::isLowSurrogate(text[k + 1].unicode())
               ? 1
               : 0;
}

constexpr qsizetype kFirstRoom = 4096;

// For the characters below 0x80 and one entry for all others: whether the character is other
// than printable ASCII needing no escape in either place, which is its own byte as it stands (as
// nearly every character of a value is). A table, as values are short and many.
constexpr auto kNotPlainAscii = [] {
    std::array<bool, 0x81> table{};
    for (unsigned c = 0; c <= 0x80; ++c)
        table[c] = c < 0x20 || c >= 0x7F || c == u'&' || c == u'<' || c == u'\'';
    return table;
}();

inline bool isPlainAscii(char16_t c) {
    return !kNotPlainAscii[std::min<unsigned>(c, 0x80)];
}

bool isAllPlain(QStringView text, bool attribute) {
    return std::all_of(text.begin(), text.end(),
                       [attribute](QChar ch) { return isPlain(ch.unicode(), attribute); });
}

#if defined(__SSE2__)
// The units of eight characters that are other than plain ASCII. Signed compares: units from
// 0x8000 up read as negative, so as below 0x20.
inline __m128i notPlainAscii(__m128i v) {
    const __m128i outside = _mm_or_si128(_mm_cmplt_epi16(v, _mm_set1_epi16(0x20)),
                                         _mm_cmpgt_epi16(v, _mm_set1_epi16(0x7E)));
    const __m128i escaped = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('&')),
                                                      _mm_cmpeq_epi16(v, _mm_set1_epi16('<'))),
                                         _mm_cmpeq_epi16(v, _mm_set1_epi16('\'')));
    return _mm_or_si128(outside, escaped);
}

inline bool copiedPlainBlock(const char16_t* s, char16_t* d) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
    return _mm_movemask_epi8(notPlainAscii(v)) == 0;
}

// Saturated to bytes: a unit that does not fit is no plain ASCII, and its value is written again.
inline bool copiedPlainBlock(const char16_t* s, char* d) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(v, v));
    return _mm_movemask_epi8(notPlainAscii(v)) == 0;
}
#endif

// Copies a value's characters to d as units of either form, and tells whether every one was
// plain ASCII (so the copy is the value's whole writing); one pass, as nearly every value is.
template <typename Unit>
bool copiedPlainAscii(QStringView value, Unit* d) {
    const char16_t* const s = value.utf16();
    const qsizetype n = value.size();
    bool other = false;
    qsizetype k = 0;
#if defined(__SSE2__)
    // Eight at a time; the last block overlaps the one before rather than reading past the end.
    for (; n >= 8; k += 8) {
        if (k + 8 > n) k = n - 8;
        other |= !copiedPlainBlock(s + k, d + k);
        if (k + 8 == n) return !other;
    }
#endif
    for (; k < n; ++k) {
        other |= !isPlainAscii(s[k]);
        d[k] = Unit(s[k]);
    }
    return !other;
}

QString escapedCopy(QStringView text, bool attribute) {
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype k = 0; k < text.size(); ++k) {
        const char16_t c = text[k].unicode();
        if (isPlain(c, attribute)) {
            out += QChar(c);
        } else if (c == u'&') {
            out += QStringLiteral("&amp;");
        } else if (c == u'<') {
            out += QStringLiteral("&lt;");
        } else if (c == u'\'') {
            out += QStringLiteral("&apos;");
        } else if (c == u'\t' || c == u'\n' || c == u'\r') {
            out += QStringLiteral("&#") + QString::number(int(c)) + u';';
        } else if (pairedAfter(text, k) > 0) {
            out += text.mid(k, 2);
            ++k;
        }
        // Anything else no document can hold, and it is left out.
    }
    return out;
}

}  // namespace

QString XmlWriter::escaped(const QString& text, bool attribute) {
    return isAllPlain(text, attribute) ? text : escapedCopy(text, attribute);
}

qsizetype XmlWriter::unwritable(QStringView text) {
    for (qsizetype k = 0; k < text.size(); ++k) {
        const char16_t c = text[k].unicode();
        if (!isControl(c) || c == u'\t' || c == u'\n' || c == u'\r') continue;
        const qsizetype pair = pairedAfter(text, k);
        if (pair == 0) return k;
        k += pair;
    }
    return -1;
}

XmlWriter& XmlWriter::raw(QStringView name) {
    const qsizetype n = name.size();
    const char16_t* const s = name.utf16();
    if (m_form == Form::Text) {
        std::copy_n(s, n, textRoom(n));
        m_size += n;
        return *this;
    }
    char* const d = byteRoom(n);
    bool ascii = true;
    for (qsizetype k = 0; k < n; ++k) {
        ascii &= s[k] < 0x80;
        d[k] = char(s[k]);
    }
    if (ascii)
        m_size += n;
    else
        putBytes(Cp1252::encode(name.toString(), Cp1252::Unmappable::NumericReference));
    return *this;
}

XmlWriter& XmlWriter::value(QStringView value, bool attribute) {
    const qsizetype n = value.size();
    if (m_form == Form::Text) {
        if (copiedPlainAscii(value, textRoom(n)) || isAllPlain(value, attribute)) {
            m_size += n;
            return *this;
        }
        return raw(QStringView(escapedCopy(value, attribute)));
    }
    if (copiedPlainAscii(value, byteRoom(n))) {
        m_size += n;
        return *this;
    }
    putBytes(Cp1252::encode(escapedCopy(value, attribute), Cp1252::Unmappable::NumericReference));
    return *this;
}

XmlWriter& XmlWriter::number(qint64 value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return raw(QLatin1StringView(digits, end));
}

XmlWriter& XmlWriter::element(QStringView value, QStringView tag, QStringView indent) {
    raw(indent).raw("<").raw(tag);
    if (value.isEmpty()) return raw("/>\r\n");
    return raw(">").text(value).raw("</").raw(tag).raw(">\r\n");
}

QString XmlWriter::takeText() {
    m_text.truncate(m_size);
    m_size = m_capacity = 0;
    return std::move(m_text);
}

QByteArray XmlWriter::takeBytes() {
    m_bytes.truncate(m_size);
    m_size = m_capacity = 0;
    return std::move(m_bytes);
}

void XmlWriter::grow(qsizetype needed) {
    const qsizetype capacity = std::max({needed, 2 * m_capacity, kFirstRoom});
    if (m_form == Form::Text) {
        m_text.resize(capacity);
        m_textData = reinterpret_cast<char16_t*>(m_text.data());
    } else {
        m_bytes.resize(capacity);
        m_byteData = m_bytes.data();
    }
    m_capacity = capacity;
}

void XmlWriter::putBytes(const QByteArray& bytes) {
    std::copy_n(bytes.constData(), bytes.size(), byteRoom(bytes.size()));
    m_size += bytes.size();
}

}  // namespace zeq
