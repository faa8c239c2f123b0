#include "common/XmlDocument.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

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

// Whether XML has the character: TAB, LF, CR and from the space on, but no surrogate, U+FFFE
// or U+FFFF.
bool isXmlCharacter(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// A character XML lacks, where it stands in its text and how many bytes it takes; at -1 when
// there is none.
struct Unholdable {
    qsizetype at = -1;
    char32_t character = 0;
    int length = 0;
};

// The length of the UTF-8 sequence a byte leads; 0 for a byte that leads none.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xC0) return 0;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return lead < 0xF8 ? 4 : 0;
}

// The first character of a parsed text that XML lacks. The parser writes a reference as UTF-8
// of any value, a surrogate's included, so the bytes are read by their shape alone; a shape no
// value has is named by its first byte.
Unholdable firstUnholdable(const char* text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (qsizetype at = 0; bytes[at];) {
        const int length = sequenceLength(bytes[at]);
        if (length == 0) return {at, bytes[at], 1};
        char32_t c = length == 1 ? bytes[at] : bytes[at] & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            if ((bytes[at + k] & 0xC0) != 0x80) return {at, bytes[at], 1};
            c = (c << 6) | (bytes[at + k] & 0x3F);
        }
        if (!isXmlCharacter(c)) return {at, c, length};
        at += length;
    }
    return {};
}

// The value of a digit of a character reference; -1 for a character that is none.
int referenceDigit(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    const char lower = char(c | 0x20);
    return hex && lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// Where the first character reference to U+0000 stands, its value read as the parser reads it
// (wrapping at 32 bits); -1 when none does. The parser ends the text at it, so what follows would
// be lost without a word.
qsizetype referenceToNul(const QByteArray& utf8) {
    for (qsizetype at = utf8.indexOf("&#"); at >= 0; at = utf8.indexOf("&#", at + 2)) {
        const bool hex = at + 2 < utf8.size() && utf8[at + 2] == 'x';
        qsizetype end = at + (hex ? 3 : 2);
        quint32 value = 0;
        for (; end < utf8.size(); ++end) {
            const int digit = referenceDigit(utf8[end], hex);
            if (digit < 0) break;
            value = value * (hex ? 16 : 10) + quint32(digit);
        }
        if (end > at + (hex ? 3 : 2) && end < utf8.size() && utf8[end] == ';' && value == 0)
            return at;
    }
    return -1;
}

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

QString xmlUnholdable(const pugi::xml_document& document, const QByteArray& utf8) {
    std::optional<std::pair<char32_t, int>> found;  // the character and its line
    const auto holds = [&](const pugi::xml_node& node, const char* text) {
        const Unholdable character = firstUnholdable(text);
        if (character.at < 0) return true;
        const qsizetype offset = std::max<qsizetype>(qsizetype(node.offset_debug()), 0);
        const int line =
            xmlPlace(utf8, offset).line + int(std::count(text, text + character.at, '\n'));
        found = {character.character, line};
        return false;
    };
    xmlWalk(
        document,
        [&](const pugi::xml_node& node, int) {
            if (found || !holds(node, node.name()) || !holds(node, node.value())) return false;
            for (const pugi::xml_attribute& a : node.attributes())
                if (!holds(node, a.name()) || !holds(node, a.value())) return false;
            return true;
        },
        [](const pugi::xml_node&, int) {});
    if (const qsizetype nul = found ? -1 : referenceToNul(utf8); nul >= 0)
        found = {0, xmlPlace(utf8, nul).line};
    if (!found) return {};
    return QStringLiteral("it holds the character U+%1 (line %2), which no XML document can hold")
        .arg(QString::number(uint(found->first), 16).toUpper().rightJustified(4, u'0'))
        .arg(found->second);
}

std::optional<std::string> xmlHoldable(const char* utf8) {
    Unholdable found = firstUnholdable(utf8);
    if (found.at < 0) return std::nullopt;
    std::string kept;
    for (; found.at >= 0; found = firstUnholdable(utf8)) {
        kept.append(utf8, std::size_t(found.at));
        utf8 += found.at + found.length;
    }
    return kept + utf8;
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
