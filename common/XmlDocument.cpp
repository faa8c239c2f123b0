#include "common/XmlDocument.h"

#include <algorithm>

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
    const pugi::xml_parse_result parsed = parse(text.toUtf8());
    return parsed ? succeeded() : failure(parsed, text.toUtf8());
}

XmlDocument::ParseResult XmlDocument::loadCp1252(const QByteArray& bytes) {
    const pugi::xml_parse_result parsed = parse(Cp1252::toUtf8(bytes));
    return parsed ? succeeded() : failure(parsed, Cp1252::toUtf8(bytes));
}

pugi::xml_parse_result XmlDocument::parse(QByteArray utf8) {
    m_doc.reset();
    m_buffer = std::move(utf8);
    return m_doc.load_buffer_inplace(m_buffer.data(), std::size_t(m_buffer.size()), kParseOptions,
                                     pugi::encoding_utf8);
}

XmlDocument::ParseResult XmlDocument::failure(const pugi::xml_parse_result& parsed,
                                              const QByteArray& utf8) {
    ParseResult result;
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
