/*
 * Reads an XML document of fluids, looks up its nodes and writes it back as text. load decodes a
 * file's bytes to UTF-8 and parse takes a string; both end in parseUtf8, which fills m_doc and
 * sets m_reason. The lookups return node handles into m_doc, so these hold only until the next
 * load or parse. text() walks the tree, with writeStart and writeEnd putting out the tags, and
 * save passes that text on to be written in code page 1252.
 */
#include "app/fluids/FluidFile.h"

#include "common/AnsiFile.h"
#include "common/FileFault.h"
#include "common/OutsideFile.h"
#include "common/VbError.h"
#include "common/XmlDocument.h"
#include "common/XmlSource.h"
#include "profile/ProfileDocument.h"

namespace zeq {

namespace {

// Blank text is kept only where it is an element's sole content: the space in <a> </a> survives,
// while the indentation between elements makes no nodes. Otherwise a rewritten file would gather
// blank lines.
constexpr unsigned kParseOptions =
    (pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_comments) &
    ~pugi::parse_doctype;

const QString kCrLf = QStringLiteral("\r\n");

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

// The replacements bring in ampersands of their own, so they run after the escaping, which would
// otherwise escape them again.
QString attributeValue(const QString& text) {
    return xmlEscapeAttribute(text)
        .replace(u'>', QStringLiteral("&gt;"))
        .replace(u'"', QStringLiteral("&quot;"));
}

bool isText(const pugi::xml_node& node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// An element up to its children; whether its children follow, on lines of their own.
bool writeElementStart(const pugi::xml_node& node, int depth, QString& out) {
    const QString indent(depth, u'\t');
    const QString name = utf8(node.name());
    out += indent + u'<' + name;
    for (const pugi::xml_attribute& a : node.attributes())
        out +=
            u' ' + utf8(a.name()) + QStringLiteral("='") + attributeValue(utf8(a.value())) + u'\'';
    if (!node.first_child()) {
        out += QStringLiteral("/>") + kCrLf;
        return false;
    }
    // An element holding nothing but text stays on one line, since line breaks put around the text
    // would become part of it.
    bool textOnly = true;
    for (const pugi::xml_node& child : node.children()) textOnly = textOnly && isText(child);
    if (textOnly) {
        out += u'>' + FluidFile::textValue(xmlNodeText(node)) + QStringLiteral("</") + name + u'>' +
               kCrLf;
        // The end tag is already written, so no children are to follow.
        return false;
    }
    out += u'>' + kCrLf;
    return true;
}

bool writeStart(const pugi::xml_node& node, int depth, QString& out) {
    switch (node.type()) {
        case pugi::node_element:
            return writeElementStart(node, depth, out);
        case pugi::node_pcdata:
        case pugi::node_cdata:
            out += QString(depth, u'\t') + FluidFile::textValue(utf8(node.value())) + kCrLf;
            break;
        case pugi::node_comment:
            out += QString(depth, u'\t') + QStringLiteral("<!--") + utf8(node.value()) +
                   QStringLiteral("-->") + kCrLf;
            break;
        // The parse options drop declarations, processing instructions and the doctype, so a
        // parsed tree has none of them to write.
        default:
            break;
    }
    return false;
}

void writeEnd(const pugi::xml_node& element, int depth, QString& out) {
    out += QString(depth, u'\t') + QStringLiteral("</") + utf8(element.name()) + u'>' + kCrLf;
}

}  // namespace

FluidFile::Loaded FluidFile::load(const QString& path) {
    // Emptied before reading, so that after a failed read no fluid of the former document can be
    // found.
    m_doc.reset();
    const std::optional<QByteArray> bytes =
        OutsideFile::read(path, ProfileDocument::MaxSize, &m_reason);
    // Both cases leave the reason in m_reason; only a path where nothing stands counts as Missing.
    if (!bytes) return FileFault::standsThere(path) ? Loaded::Unread : Loaded::Missing;
    const XmlSource::Decoded decoded = XmlSource::decodeDeviceText(
        *bytes, QStringLiteral("a fluid file is ANSI text (code page 1252)"));
    if (!decoded) {
        m_reason = decoded.why;
        return Loaded::Failed;
    }
    return parseUtf8(decoded.utf8) ? Loaded::Ok : Loaded::Failed;
}

bool FluidFile::parse(const QString& text) {
    return parseUtf8(text.toUtf8());
}

bool FluidFile::parseUtf8(const QByteArray& bytes) {
    const pugi::xml_parse_result parsed = m_doc.load_buffer(
        bytes.constData(), std::size_t(bytes.size()), kParseOptions, pugi::encoding_utf8);
    // A success clears the reason of an earlier failure. The parser reports a byte offset, which
    // is turned into a line for the message.
    m_reason = parsed ? QString()
                      : QStringLiteral("%1 (line %2)")
                            .arg(utf8(parsed.description()))
                            .arg(xmlPlace(bytes, qsizetype(parsed.offset)).line);
    // Checked straight after parsing, before anything else goes through the tree. -1 stands for no
    // node too deep, and is also used when parsing failed, so that the parser's own reason is
    // kept.
    if (const qsizetype deep = parsed ? xmlTooDeep(m_doc) : -1; deep >= 0) {
        m_doc.reset();
        m_reason = xmlTooDeepReason(bytes, deep);
        return false;
    }
    // A document needs its root element; an empty text is no document.
    if (parsed && !root()) {
        m_reason = QStringLiteral("No document element");
        return false;
    }
    return bool(parsed);
}

std::vector<pugi::xml_node> FluidFile::fluids() const {
    std::vector<pugi::xml_node> out;
    for (const pugi::xpath_node& n : m_doc.select_nodes("//Fluid")) out.push_back(n.node());
    return out;
}

pugi::xml_node FluidFile::find(const QString& name) const {
    // Compared as UTF-8 bytes, the form the parser holds. A Fluid without a name attribute never
    // matches, not even an empty wanted name.
    const QByteArray wanted = name.toUtf8();
    for (const pugi::xml_node& fluid : fluids()) {
        const pugi::xml_attribute a = fluid.attribute("name");
        if (a && wanted == a.value()) return fluid;
    }
    return {};
}

QString FluidFile::text() const {
    QString out;
    // The document's own nodes stand at depth 1, unindented.
    xmlWalk(
        m_doc,
        [&out](const pugi::xml_node& node, int depth) { return writeStart(node, depth - 1, out); },
        [&out](const pugi::xml_node& node, int depth) { writeEnd(node, depth - 1, out); });
    return out;
}

bool FluidFile::save(const QString& path, QString* error) const {
    // Characters that code page 1252 lacks go out as numeric references, which the parser turns
    // back into characters on loading.
    return AnsiFile::write(path, text(), Cp1252::Unmappable::NumericReference, error);
}

QString FluidFile::textValue(const QString& text) {
    return xmlEscapeText(text).replace(u'>', QStringLiteral("&gt;"));
}

QString FluidFile::name(const pugi::xml_node& fluid) {
    const pugi::xml_attribute a = fluid.attribute("name");
    // Only a missing attribute raises; an empty name comes back as an empty string.
    if (!a) throw VbError::invalidUseOfNull();
    return utf8(a.value());
}

std::vector<pugi::xml_node> FluidFile::tableRows(const pugi::xml_node& fluid,
                                                 const QString& element) {
    const QByteArray tag = element.toUtf8();
    std::vector<pugi::xml_node> rows;
    // Several tables of the same element name, or several Points in one, are joined in document
    // order.
    for (const pugi::xml_node& table : fluid.children(tag.constData()))
        for (const pugi::xml_node& points : table.children("Points"))
            for (const pugi::xml_node& row : points.children("Row")) rows.push_back(row);
    return rows;
}

std::vector<pugi::xml_node> FluidFile::pointsRows(const pugi::xml_node& fluid,
                                                  const QStringList& names) {
    std::vector<pugi::xml_node> rows;
    for (const pugi::xml_node& points : fluid.children("Points")) {
        const pugi::xml_attribute a = points.attribute("name");
        if (!a || !names.contains(utf8(a.value()))) continue;
        for (const pugi::xml_node& row : points.children("Row")) rows.push_back(row);
    }
    return rows;
}

QString FluidFile::attribute(const pugi::xml_node& row, const char* name) {
    const pugi::xml_attribute a = row.attribute(name);
    if (!a) throw VbError::invalidUseOfNull();
    return utf8(a.value());
}

}  // namespace zeq
