#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <pugixml.hpp>

namespace zeq {

// Elements nested deeper than this are refused by every loader, so that what walks a document
// by recursion (pugixml's removal of a node) stays well within its stack. The program's own
// documents nest fewer than ten levels.
inline constexpr int MaxXmlDepth = 256;

// Visits the nodes below `top` in document order without recursion, however deep they nest:
// `enter(node, depth)`, depth 1 for the children of `top`, returns whether the node's children are
// visited; `leave(node, depth)` follows the children of a node so entered.
template <typename Enter, typename Leave>
void xmlWalk(const pugi::xml_node& top, Enter&& enter, Leave&& leave) {
    pugi::xml_node node = top.first_child();
    int depth = 1;
    while (node) {
        if (enter(node, depth)) {
            if (const pugi::xml_node child = node.first_child()) {
                node = child;
                ++depth;
                continue;
            }
            leave(node, depth);
        }
        while (!node.next_sibling()) {
            node = node.parent();
            if (--depth == 0) return;
            leave(node, depth);
        }
        node = node.next_sibling();
    }
}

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
    // UTF-8 bytes, as XmlSource decodes a file's.
    ParseResult loadUtf8(const QByteArray& utf8);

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

// Where, in the text it was parsed from, the start tag of the document's first element nested
// more than MaxXmlDepth levels deep begins (the document element is level 1); -1 when none is.
// The tree pugixml built is walked (its parser does not recurse), so no construct of the text can
// hide a nesting from the check.
qsizetype xmlTooDeep(const pugi::xml_document& document);
// Why the document holds a character no XML document can hold, one its parser took from a
// character reference (a surrogate, "&#1;") or from the bytes (a raw control): "it holds the
// character U+0001 (line 3), which no XML document can hold", with the line in `utf8`, the text
// parsed; empty when it holds none. A writer could not write such a character back.
QString xmlUnholdable(const pugi::xml_document& document, const QByteArray& utf8);
// A parsed text without the characters xmlUnholdable names, for a writer that must write only
// what reads back; none when the text holds none.
std::optional<std::string> xmlHoldable(const char* utf8);
// Why a document nested too deep is refused.
QString xmlTooDeepReason();
// The same with the line of the place `xmlTooDeep` gave in `utf8`: "... (line 2)".
QString xmlTooDeepReason(const QByteArray& utf8, qsizetype offset);
// "UTF-16" or "UTF-32" when the first bytes of a file show it is in one (a byte-order mark, or
// its first character, "<" or a blank, in two or four bytes), which no reader of ours takes;
// empty otherwise.
QString xmlWideEncoding(QByteArrayView bytes);
// The 1-based line of byte `offset` of a text, and the place as shown in messages: the whole
// line when it is short, otherwise a few dozen characters either side with "..." where cut.
struct XmlPlace {
    int line = 0;
    QString excerpt;
};
XmlPlace xmlPlace(const QByteArray& utf8, qsizetype offset);

// The text of an element and its descendants, joined, however deep they nest.
QString xmlNodeText(const pugi::xml_node& node);
QString xmlString(const char* utf8);
// Escapes for element text ("&", "<", CR) and for apostrophe-quoted attributes ("&", "<", "'",
// TAB, CR, LF), XmlWriter's: a character no document can hold is left out.
QString xmlEscapeText(const QString& text);
QString xmlEscapeAttribute(const QString& text);

}  // namespace zeq
