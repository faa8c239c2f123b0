#include "common/XmlDocument.h"

#include <algorithm>

namespace zeq {

namespace {

constexpr unsigned kParseOptions =
    (pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_doctype;

void appendText(const pugi::xml_node& node, QString& out) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            out += QString::fromUtf8(child.value());
        } else if (child.type() == pugi::node_element) {
            appendText(child, out);
        }
    }
}

inline bool isControl(char16_t c) { return c < 0x20 || c == 0xFFFE || c == 0xFFFF; }

// Whether a character is written as itself; element text keeps TAB and LF.
inline bool isPlain(char16_t c, bool attribute) {
    if (c == u'&' || c == u'<') return false;
    if (c == u'\'' || c == u'\t' || c == u'\n') return !attribute;
    return !isControl(c);
}

QString escape(const QString& text, bool attribute) {
    const auto plain = [attribute](QChar ch) { return isPlain(ch.unicode(), attribute); };
    if (std::all_of(text.begin(), text.end(), plain)) return text;
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (plain(ch)) {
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

XmlDocument::XmlDocument() = default;

XmlDocument::ParseResult XmlDocument::load(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    const pugi::xml_parse_result parsed =
        m_doc.load_buffer(utf8.constData(), std::size_t(utf8.size()), kParseOptions,
                          pugi::encoding_utf8);
    ParseResult result;
    result.ok = bool(parsed);
    if (result.ok) return result;
    result.reason = QString::fromUtf8(parsed.description());
    const qsizetype offset = std::clamp<qsizetype>(qsizetype(parsed.offset), 0, utf8.size());
    const qsizetype lineStart = utf8.lastIndexOf('\n', offset > 0 ? offset - 1 : 0) + 1;
    qsizetype lineEnd = utf8.indexOf('\n', offset);
    if (lineEnd < 0) lineEnd = utf8.size();
    result.line = int(utf8.left(offset).count('\n')) + 1;
    result.srcText = QString::fromUtf8(utf8.mid(lineStart, lineEnd - lineStart));
    if (result.srcText.endsWith(u'\r')) result.srcText.chop(1);
    return result;
}

QString xmlNodeText(const pugi::xml_node& node) {
    QString out;
    appendText(node, out);
    return out;
}

QString xmlString(const char* utf8) { return QString::fromUtf8(utf8); }

QString xmlEscapeText(const QString& text) { return escape(text, false); }
QString xmlEscapeAttribute(const QString& text) { return escape(text, true); }

}  // namespace zeq
