#include "common/XmlDocument.h"

#include <algorithm>
#include <cstring>

#include "common/Cp1252.h"
#include "common/XmlWriter.h"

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

XmlDocument::ParseResult XmlDocument::loadCp1252(const QByteArray& bytes) {
    return loadFrom([&bytes] { return Cp1252::toUtf8(bytes); });
}

template <typename Source>
XmlDocument::ParseResult XmlDocument::loadFrom(const Source& source) {
    m_doc.reset();
    QByteArray utf8 = source();
    if (const qsizetype deep = xmlTooDeep(utf8); deep >= 0) {
        ParseResult result = failure(xmlTooDeepReason(), deep, utf8);
        result.tooDeep = true;
        return result;
    }
    const pugi::xml_parse_result parsed = parse(std::move(utf8));
    if (parsed) return succeeded();
    return failure(QString::fromUtf8(parsed.description()), qsizetype(parsed.offset), source());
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

qsizetype xmlTooDeep(QByteArrayView utf8) {
    const char* const begin = utf8.data();
    const char* const end = begin + utf8.size();
    // Just past the first `mark` from `from`; the end when there is none.
    const auto past = [end](const char* from, QByteArrayView mark) {
        const qsizetype at = QByteArrayView(from, end - from).indexOf(mark);
        return at < 0 ? end : from + at + mark.size();
    };
    // The ">" that ends a tag begun before `from`, past quoted values; the end when none does.
    const auto tagEnd = [end](const char* from) {
        for (const char* p = from; p < end; ++p) {
            if (*p == '>') return p;
            if (*p == '"' || *p == '\'') {
                p = static_cast<const char*>(std::memchr(p + 1, *p, size_t(end - p - 1)));
                if (!p) return end;
            }
        }
        return end;
    };
    // Past a declaration begun before `from` ("<!DOCTYPE"), its inner declarations included.
    const auto declarationEnd = [&](const char* from) {
        int open = 1;
        for (const char* p = from; p < end; ++p) {
            const QByteArrayView rest(p, end - p);
            if (rest.startsWith("<!--")) {
                p = past(p + 4, "-->") - 1;
            } else if (*p == '"' || *p == '\'') {
                p = static_cast<const char*>(std::memchr(p + 1, *p, size_t(end - p - 1)));
                if (!p) return end;
            } else if (*p == '<') {
                ++open;
            } else if (*p == '>' && --open == 0) {
                return p + 1;
            }
        }
        return end;
    };
    int depth = 0;
    for (const char* p = begin;
         (p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)))) != nullptr;) {
        const QByteArrayView rest(p, end - p);
        if (rest.startsWith("<!--")) {
            p = past(p + 4, "-->");
        } else if (rest.startsWith("<![CDATA[")) {
            p = past(p + 9, "]]>");
        } else if (rest.startsWith("<?")) {
            p = past(p + 2, "?>");
        } else if (rest.startsWith("<!")) {
            p = declarationEnd(p + 2);
        } else if (rest.startsWith("</")) {
            --depth;
            p = past(p + 2, ">");
        } else {
            const char* close = tagEnd(p + 1);
            if (close == end) break;  // the parser tells of a tag never closed
            if (close[-1] != '/' && ++depth > MaxXmlDepth) return p - begin;
            p = close + 1;
        }
        if (p >= end) break;
    }
    return -1;
}

QString xmlTooDeepReason() {
    return QStringLiteral("Elements are nested more than %1 levels deep").arg(MaxXmlDepth);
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
    appendText(node, out);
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
