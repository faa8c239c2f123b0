#pragma once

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

    pugi::xml_node root() const { return m_doc.document_element(); }
    const pugi::xml_document& document() const { return m_doc; }

private:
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
