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
// apostrophe-quoted attributes ("&", "<", "'", TAB, CR, LF); control characters XML cannot carry
// become character references.
class XmlWriter {
public:
    enum class Form { Text, Cp1252 };

    explicit XmlWriter(Form form = Form::Text) : m_form(form) {}

    // Markup and names from the writers' fixed tables, written as they stand. Inline, as a
    // document is mostly short pieces of markup.
    XmlWriter& raw(QLatin1StringView markup) {
        if (m_form == Form::Cp1252 && m_size + markup.size() <= m_bytes.size()) {
            std::copy_n(markup.data(), markup.size(), m_bytes.data() + m_size);
            m_size += markup.size();
            return *this;
        }
        return rawGrowing(markup);
    }
    // A literal of markup, copied as a piece of known size.
    template <std::size_t N>
    XmlWriter& raw(const char (&markup)[N]) {
        return raw(QLatin1StringView(markup, qsizetype(N - 1)));
    }
    XmlWriter& raw(QStringView name);
    XmlWriter& text(QStringView value);
    XmlWriter& attribute(QStringView value);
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
    // What `part.xml(writer)` writes, as text.
    template <typename Part>
    static QString textOf(Part& part) {
        XmlWriter out;
        part.xml(out);
        return out.takeText();
    }

private:
    XmlWriter& rawGrowing(QLatin1StringView markup);
    XmlWriter& value(QStringView value, bool attribute);
    // Room for n more characters (Text) or bytes (Cp1252) at the end; `m_size` is not moved.
    char16_t* textRoom(qsizetype n);
    char* byteRoom(qsizetype n);
    void putBytes(const QByteArray& bytes);

    Form m_form;
    // The buffer of the form, grown by doubling; its first m_size units are the document.
    QString m_text;
    QByteArray m_bytes;
    qsizetype m_size = 0;
};

}  // namespace zeq
