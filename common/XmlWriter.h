#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <cstddef>

namespace zeq {

// An XML document's text built in one buffer, piece by piece: the text itself, or straight its
// bytes in code page 1252 for a file, the characters the code page lacks as numeric references
// (so both read back the same). Values are escaped for element text ("&", "<", CR) or for
// apostrophe-quoted attributes ("&", "<", "'", TAB, CR, LF). A character no XML 1.0 document can
// hold, even as a reference (a control character but TAB, LF and CR, U+FFFE, U+FFFF, half of a
// surrogate pair), is left out: every document written is well-formed.
class XmlWriter {
public:
    enum class Form { Text, Cp1252 };

    // `room`: the units to reserve at once, from an estimate of the document's size.
    explicit XmlWriter(Form form = Form::Text, qsizetype room = 0) : m_form(form) {
        if (room > 0) grow(room);
    }

    // Markup and names from the writers' fixed tables, written as they stand. Inline, as a
    // document is mostly short pieces of markup.
    XmlWriter& raw(QLatin1StringView markup) {
        const qsizetype n = markup.size();
        ensureRoom(n);
        if (m_form == Form::Cp1252) {
            std::copy_n(markup.data(), n, m_byteData + m_size);
        } else {
            widen(markup, m_textData + m_size);
        }
        m_size += n;
        return *this;
    }
    // A literal of markup, copied as a piece of known size.
    template <std::size_t N>
    XmlWriter& raw(const char (&markup)[N]) {
        return raw(QLatin1StringView(markup, qsizetype(N - 1)));
    }
    XmlWriter& raw(QStringView name);
    XmlWriter& text(QStringView value) { return this->value(value, false); }
    XmlWriter& attribute(QStringView value) { return this->value(value, true); }
    XmlWriter& number(qint64 value);
    // One element line: indent, "<tag/>" for an empty value, else "<tag>value</tag>"; CR LF.
    XmlWriter& element(QStringView value, QStringView tag, QStringView indent);

    qsizetype size() const { return m_size; }
    // Drops what was written after `size` (a part whose writing failed).
    void truncate(qsizetype size) { m_size = std::min(size, m_size); }
    QString takeText();
    QByteArray takeBytes();

    // The text with the escapes of element text, or of an attribute value.
    static QString escaped(const QString& value, bool attribute);
    // Where the first character of `text` that no document can hold stands; -1 when none does.
    static qsizetype unwritable(QStringView text);
    // What `part.xml(writer)` writes, as text.
    template <typename Part>
    static QString textOf(Part& part) {
        XmlWriter out;
        part.xml(out);
        return out.takeText();
    }

private:
    XmlWriter& value(QStringView value, bool attribute);
    static void widen(QLatin1StringView markup, char16_t* d);
    // Room for n more characters (Text) or bytes (Cp1252) at the end; `m_size` is not moved.
    void ensureRoom(qsizetype n) {
        if (m_size + n > m_capacity) grow(m_size + n);
    }
    char16_t* textRoom(qsizetype n) {
        ensureRoom(n);
        return m_textData + m_size;
    }
    char* byteRoom(qsizetype n) {
        ensureRoom(n);
        return m_byteData + m_size;
    }
    // Grows the form's buffer to hold `needed` units, at least doubling it.
    void grow(qsizetype needed);
    void putBytes(const QByteArray& bytes);

    Form m_form;
    // The buffer of the form; its first m_size units are the document. The buffer is never
    // shared until taken, so its data pointer and size are kept at hand for the inline writes.
    QString m_text;
    QByteArray m_bytes;
    char16_t* m_textData = nullptr;
    char* m_byteData = nullptr;
    qsizetype m_capacity = 0;
    qsizetype m_size = 0;
};

// Unrolled, so the few characters of a literal widen without a loop.
inline void XmlWriter::widen(QLatin1StringView markup, char16_t* d) {
    const char* const s = markup.data();
#pragma GCC unroll 16
    for (qsizetype k = 0; k < markup.size(); ++k) d[k] = char16_t(uchar(s[k]));
}

}  // namespace zeq
