#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <pugixml.hpp>

namespace zeq {

// A parsed XML document read with pugixml. No DTD or entity processing; whitespace-only text of
// an element is kept, so every text the writers escape reads back unchanged.
class XmlDocument {
public:
    struct ParseResult {
        bool ok = false;
        QString reason;   // the parser's description of the first error
        int line = 0;     // 1-based line of the error
        QString srcText;  // the text of that line
        explicit operator bool() const { return ok; }
    };

    XmlDocument();
    ParseResult load(const QString& text);
    // Bytes in code page 1252 (a file's), decoded once, straight to the form the parser reads.
    ParseResult loadCp1252(const QByteArray& bytes);

    pugi::xml_node root() const { return m_doc.document_element(); }
    const pugi::xml_document& document() const { return m_doc; }

private:
    // Parses in place: the document's names and texts point into the buffer it keeps.
    pugi::xml_parse_result parse(QByteArray utf8);
    // The parse changes its buffer, so the error's line is found in a fresh copy of the text.
    static ParseResult failure(const pugi::xml_parse_result& parsed, const QByteArray& utf8);

    QByteArray m_buffer;
    pugi::xml_document m_doc;
};

// The text of an element and its descendants, joined.
QString xmlNodeText(const pugi::xml_node& node);
QString xmlString(const char* utf8);
// Escapes for element text ("&", "<", CR) and for apostrophe-quoted attributes ("&", "<", "'",
// TAB, CR, LF); control characters XML cannot carry become character references.
QString xmlEscapeText(const QString& text);
QString xmlEscapeAttribute(const QString& text);

}  // namespace zeq
