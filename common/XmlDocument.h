#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <pugixml.hpp>

namespace zeq {

// Elements nested deeper than this are refused by every loader: the readers that walk elements
// by recursion (ours, and pugixml's removal of a node) then stay well within their stack. The
// program's own documents nest fewer than ten levels.
inline constexpr int MaxXmlDepth = 256;

// A parsed XML document read with pugixml. No DTD or entity processing; whitespace-only text of
// an element is kept, so every text the writers escape reads back unchanged. A document nested
// deeper than MaxXmlDepth does not load.
class XmlDocument {
public:
    struct ParseResult {
        bool ok = false;
        QString reason;   // the parser's description of the first error
        int line = 0;     // 1-based line of the error
        QString srcText;  // the place of the error: its line, or a few dozen characters of it
        bool tooDeep = false;  // well-formed, refused for its depth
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
    // Parses what `source` gives and checks the depth; `source` is asked again for the place of
    // a failure.
    template <typename Source>
    ParseResult loadFrom(const Source& source);
    // The parse changes its buffer, so the error's place is found in a fresh copy of the text.
    static ParseResult failure(const QString& reason, qsizetype offset, const QByteArray& utf8);

    QByteArray m_buffer;
    pugi::xml_document m_doc;
};

// Where the first start tag of a UTF-8 text that opens an element more than MaxXmlDepth levels
// deep begins (the document element is level 1); -1 when there is none. A scan of the tags, no
// parse: a text nested too deep is told before a parser has built its elements.
qsizetype xmlTooDeep(QByteArrayView utf8);
// Why a document nested too deep is refused.
QString xmlTooDeepReason();
// The 1-based line of byte `offset` of a text, and the place as shown in messages: the whole
// line when it is short, otherwise a few dozen characters either side with "..." where cut.
struct XmlPlace {
    int line = 0;
    QString excerpt;
};
XmlPlace xmlPlace(const QByteArray& utf8, qsizetype offset);

// The text of an element and its descendants, joined.
QString xmlNodeText(const pugi::xml_node& node);
QString xmlString(const char* utf8);
// Escapes for element text ("&", "<", CR) and for apostrophe-quoted attributes ("&", "<", "'",
// TAB, CR, LF); control characters XML cannot carry become character references.
QString xmlEscapeText(const QString& text);
QString xmlEscapeAttribute(const QString& text);

}  // namespace zeq
