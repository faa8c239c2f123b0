#include "common/XmlDocument.h"

#include <algorithm>

#include "common/XmlWriter.h"

namespace zeq {

namespace {

constexpr unsigned kParseOptions =
    (pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_doctype;

// The first element nested too deep. pugixml's own walk: a call per node, where a walk through
// the node interface takes four.
class DepthWalker : public pugi::xml_tree_walker {
public:
    pugi::xml_node deep;

    bool for_each(pugi::xml_node& node) override {
        // Below the document, only elements hold nodes: a node at this depth has that many
        // elements above it.
        if (depth() < MaxXmlDepth || node.type() != pugi::node_element) return true;
        deep = node;
        return false;
    }
};

XmlDocument::ParseResult succeeded() {
    XmlDocument::ParseResult result;
    result.ok = true;
    return result;
}

}  // namespace

XmlDocument::XmlDocument() = default;

XmlDocument::ParseResult XmlDocument::load(const QString& text) {
    return loadFrom([&text] { return text.toUtf8(); });
}

XmlDocument::ParseResult XmlDocument::loadUtf8(const QByteArray& utf8) {
    return loadFrom([&utf8] { return utf8; });
}

template <typename Source>
XmlDocument::ParseResult XmlDocument::loadFrom(const Source& source) {
    const pugi::xml_parse_result parsed = parse(source());
    if (!parsed)
        return failure(QString::fromUtf8(parsed.description()), qsizetype(parsed.offset), source());
    if (const qsizetype deep = xmlTooDeep(m_doc); deep >= 0) {
        m_doc.reset();
        ParseResult result = failure(xmlTooDeepReason(), deep, source());
        result.tooDeep = true;
        return result;
    }
    return succeeded();
}

pugi::xml_parse_result XmlDocument::parse(QByteArray utf8) {
    m_doc.reset();
    m_buffer = std::move(utf8);
    return m_doc.load_buffer_inplace(m_buffer.data(), std::size_t(m_buffer.size()), kParseOptions,
                                     pugi::encoding_utf8);
}

XmlDocument::ParseResult XmlDocument::failure(const QString& reason, qsizetype offset,
                                              const QByteArray& utf8) {
    ParseResult result;
    result.reason = reason;
    const XmlPlace place = xmlPlace(utf8, offset);
    result.line = place.line;
    result.srcText = place.excerpt;
    return result;
}

qsizetype xmlTooDeep(const pugi::xml_document& document) {
    DepthWalker walker;
    pugi::xml_node top = document;
    top.traverse(walker);
    // The parser tells where a node's name begins; its start tag begins one before.
    return walker.deep ? std::max<qsizetype>(qsizetype(walker.deep.offset_debug()) - 1, 0) : -1;
}

QString xmlTooDeepReason() {
    return QStringLiteral("Elements are nested more than %1 levels deep").arg(MaxXmlDepth);
}

QString xmlTooDeepReason(const QByteArray& utf8, qsizetype offset) {
    return xmlTooDeepReason() + QStringLiteral(" (line %1)").arg(xmlPlace(utf8, offset).line);
}

QString xmlWideEncoding(QByteArrayView bytes) {
    // Past the end a byte that is neither zero nor a document's first character.
    const auto at = [bytes](qsizetype k) { return k < bytes.size() ? bytes[k] : '\1'; };
    const auto first = [](char c) {
        return c == '<' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
    };
    const bool littleEndianMark = bytes.startsWith("\xFF\xFE");
    if ((littleEndianMark && at(2) == 0 && at(3) == 0) ||
        bytes.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)) ||
        (first(at(0)) && at(1) == 0 && at(2) == 0 && at(3) == 0) ||
        (at(0) == 0 && at(1) == 0 && at(2) == 0 && first(at(3))))
        return QStringLiteral("UTF-32");
    if (littleEndianMark || bytes.startsWith("\xFE\xFF") || (first(at(0)) && at(1) == 0) ||
        (at(0) == 0 && first(at(1))))
        return QStringLiteral("UTF-16");
    return {};
}

XmlPlace xmlPlace(const QByteArray& utf8, qsizetype offset) {
    // Characters shown either side of the place in a long line.
    constexpr qsizetype kSide = 40;
    offset = std::clamp<qsizetype>(offset, 0, utf8.size());
    const qsizetype lineStart = utf8.lastIndexOf('\n', offset > 0 ? offset - 1 : 0) + 1;
    qsizetype lineEnd = utf8.indexOf('\n', offset);
    if (lineEnd < 0) lineEnd = utf8.size();
    if (lineEnd > lineStart && utf8[lineEnd - 1] == '\r') --lineEnd;
    offset = std::min(offset, lineEnd);
    // Bytes enough for the characters either side, whatever their encoded length, starting on a
    // character's first byte.
    qsizetype from = std::max(lineStart, offset - 4 * kSide);
    while (from < offset && (uchar(utf8[from]) & 0xC0) == 0x80) ++from;
    const qsizetype to = std::min(lineEnd, offset + 4 * kSide);
    const QString before = QString::fromUtf8(utf8.mid(from, offset - from));
    const QString after = QString::fromUtf8(utf8.mid(offset, to - offset));
    const bool cutBefore = from > lineStart || before.size() > kSide;
    const bool cutAfter = to < lineEnd || after.size() > kSide;
    XmlPlace place;
    place.line = int(std::count(utf8.begin(), utf8.begin() + offset, '\n')) + 1;
    place.excerpt = (cutBefore ? QStringLiteral("...") + before.right(kSide) : before) +
                    (cutAfter ? after.left(kSide) + QStringLiteral("...") : after);
    return place;
}

QString xmlNodeText(const pugi::xml_node& node) {
    QString out;
    xmlWalk(
        node,
        [&out](const pugi::xml_node& child, int) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
                out += QString::fromUtf8(child.value());
            return child.type() == pugi::node_element;
        },
        [](const pugi::xml_node&, int) {});
    return out;
}

QString xmlString(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString xmlEscapeText(const QString& text) {
    return XmlWriter::escaped(text, false);
}
QString xmlEscapeAttribute(const QString& text) {
    return XmlWriter::escaped(text, true);
}

}  // namespace zeq
