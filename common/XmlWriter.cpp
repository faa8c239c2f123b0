#include "common/XmlWriter.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "common/Cp1252.h"

namespace zeq {

namespace {

inline bool isControl(char16_t c) {
    return c < 0x20 || c == 0xFFFE || c == 0xFFFF;
}

// Whether a character is written as itself; element text keeps TAB and LF.
inline bool isPlain(char16_t c, bool attribute) {
    if (c == u'&' || c == u'<') return false;
    if (c == u'\'' || c == u'\t' || c == u'\n') return !attribute;
    return !isControl(c);
}

constexpr qsizetype kFirstRoom = 4096;

// Grows a buffer by doubling so it holds `needed` units.
template <typename Buffer>
void reserveUnits(Buffer& buffer, qsizetype needed) {
    if (needed > buffer.size()) buffer.resize(std::max({needed, 2 * buffer.size(), kFirstRoom}));
}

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

QString escapedCopy(QStringView text, bool attribute) {
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (isPlain(c, attribute)) {
            out += ch;
        } else if (c == u'&') {
            out += QStringLiteral("&amp;");
        } else if (c == u'<') {
            out += QStringLiteral("&lt;");
        } else if (c == u'\'') {
            out += QStringLiteral("&apos;");
        } else {
            out += QStringLiteral("&#") + QString::number(int(c)) + u';';
        }
    }
    return out;
}

}  // namespace

QString XmlWriter::escaped(const QString& text, bool attribute) {
    return isAllPlain(text, attribute) ? text : escapedCopy(text, attribute);
}

XmlWriter& XmlWriter::rawGrowing(QLatin1StringView markup) {
    const qsizetype n = markup.size();
    if (m_form == Form::Text)
        std::transform(markup.begin(), markup.end(), textRoom(n),
                       [](char c) { return char16_t(uchar(c)); });
    else
        std::copy_n(markup.data(), n, byteRoom(n));
    m_size += n;
    return *this;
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

XmlWriter& XmlWriter::text(QStringView value) {
    return this->value(value, false);
}

XmlWriter& XmlWriter::attribute(QStringView value) {
    return this->value(value, true);
}

XmlWriter& XmlWriter::value(QStringView value, bool attribute) {
    const qsizetype n = value.size();
    const char16_t* const s = value.utf16();
    if (m_form == Form::Text) {
        if (!isAllPlain(value, attribute)) return raw(QStringView(escapedCopy(value, attribute)));
        std::copy_n(s, n, textRoom(n));
        m_size += n;
        return *this;
    }
    // Copied as bytes while checked, the usual case; anything else is escaped and encoded.
    char* const d = m_size + n <= m_bytes.size() ? m_bytes.data() + m_size : byteRoom(n);
    bool other = false;
    for (qsizetype k = 0; k < n; ++k) {
        other |= !isPlainAscii(s[k]);
        d[k] = char(s[k]);
    }
    if (!other)
        m_size += n;
    else
        putBytes(
            Cp1252::encode(escapedCopy(value, attribute), Cp1252::Unmappable::NumericReference));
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
    m_size = 0;
    return std::move(m_text);
}

QByteArray XmlWriter::takeBytes() {
    m_bytes.truncate(m_size);
    m_size = 0;
    return std::move(m_bytes);
}

char16_t* XmlWriter::textRoom(qsizetype n) {
    reserveUnits(m_text, m_size + n);
    return reinterpret_cast<char16_t*>(m_text.data()) + m_size;
}

char* XmlWriter::byteRoom(qsizetype n) {
    reserveUnits(m_bytes, m_size + n);
    return m_bytes.data() + m_size;
}

void XmlWriter::putBytes(const QByteArray& bytes) {
    std::copy_n(bytes.constData(), bytes.size(), byteRoom(bytes.size()));
    m_size += bytes.size();
}

}  // namespace zeq
