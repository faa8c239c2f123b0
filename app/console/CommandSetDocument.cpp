/*
 * Parses a command-set file into a DOM and writes it back with its layout. Loading decodes the
 * bytes to UTF-8, parses them, refuses what could not be written back, and records the whitespace
 * around the top-level nodes, which the DOM does not keep. Writing prints the top-level nodes raw,
 * puts the recorded text back by position and then restores the encoding and the byte-order mark.
 * The edit helpers treat an element and the whitespace text in front of it as a pair, so an edited
 * file stays indented.
 */
#include "app/console/CommandSetDocument.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/AtomicFile.h"
#include "common/Cp1252.h"
#include "common/OutsideFile.h"
#include "common/XmlDocument.h"
#include "common/XmlSource.h"

namespace zeq {

namespace {

// Everything kept as it stands, nothing normalised; no DTD.
constexpr unsigned kParseOptions =
    (pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration | pugi::parse_comments |
     pugi::parse_pi) &
    ~(pugi::parse_eol | pugi::parse_wconv_attribute | pugi::parse_doctype);

const QByteArray kBom = QByteArrayLiteral("\xEF\xBB\xBF");
const QString kReads = QStringLiteral("a command-set file is UTF-8, ISO-8859-1 or windows-1252");

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// False for a null node, so callers can pass a sibling that may not exist, and false for an empty
// text.
bool isBlankText(const pugi::xml_node& node) {
    if (node.type() != pugi::node_pcdata) return false;
    const char* value = node.value();
    if (!*value) return false;
    for (; *value; ++value) {
        if (!isBlank(*value)) return false;
    }
    return true;
}

// Characters in front of a node's name (or a comment's text) in the source.
int markupBefore(pugi::xml_node_type type) {
    switch (type) {
        case pugi::node_element:
            return 1;
        case pugi::node_declaration:
        case pugi::node_pi:
            return 2;
        case pugi::node_comment:
            return 4;
        default:
            // No prefix length is given for other kinds; keepTopLevelLayout takes the -1 as a
            // reason to record no layout.
            return -1;
    }
}

// The index at which the whitespace ending just before `end` begins, or `end` itself when there is
// none. With four bytes of markup followed by CR LF, an `end` of 6 gives 4.
qsizetype blankRunBefore(const QByteArray& bytes, qsizetype end) {
    qsizetype start = end;
    while (start > 0 && isBlank(bytes[start - 1])) --start;
    return start;
}

// Lets pugixml print straight into the caller's array, so nodes and recorded gaps land in one
// buffer in order.
class ByteWriter : public pugi::xml_writer {
public:
    explicit ByteWriter(QByteArray& out) : m_out(out) {}
    void write(const void* data, size_t size) override {
        m_out.append(static_cast<const char*>(data), qsizetype(size));
    }

private:
    QByteArray& m_out;
};

// The value without the characters no document can hold (controls but TAB, LF and CR, and what
// else the reader refuses), as the escape helpers of our other writers leave them out; `set`
// takes it when it differs. pugixml would write them as references that no parser takes.
template <typename Set>
void keepWritable(const char* value, Set set) {
    if (const std::optional<std::string> kept = xmlHoldable(value)) set(kept->c_str());
}

// A text left empty goes too: an empty text node would write "<a></a>", which reads back as a
// childless element that writes "<a />", so the writing would not hold still.
void leaveOutUnwritable(pugi::xml_node top) {
    // Collected during the walk and removed after it, because removing a node while the walk
    // stands on it would break the traversal.
    std::vector<pugi::xml_node> emptied;
    xmlWalk(
        top,
        [&emptied](const pugi::xml_node& visited, int) {
            pugi::xml_node node = visited;
            keepWritable(node.value(), [&node, &emptied](const char* kept) {
                node.set_value(kept);
                if (*kept == '\0' && node.type() == pugi::node_pcdata) emptied.push_back(node);
            });
            for (pugi::xml_attribute a : node.attributes())
                keepWritable(a.value(), [&a](const char* kept) { a.set_value(kept); });
            return true;
        },
        [](const pugi::xml_node&, int) {});
    for (pugi::xml_node node : emptied) node.parent().remove_child(node);
}

pugi::xml_node lastElement(const pugi::xml_node& parent) {
    for (pugi::xml_node node = parent.last_child(); node; node = node.previous_sibling()) {
        if (node.type() == pugi::node_element) return node;
    }
    return {};
}

// Where a new last element goes: after the last element, behind a copy of its indentation.
pugi::xml_node insertionPoint(pugi::xml_node parent) {
    const pugi::xml_node last = lastElement(parent);
    // Without an element to follow there is no indentation to copy; the null node makes
    // appendElement append at the end.
    if (!last) return {};
    const pugi::xml_node indent = last.previous_sibling();
    if (!isBlankText(indent)) return last;
    // The copied whitespace becomes the insertion point. Children "indent, A, closing indent"
    // become "indent, A, indent, new, closing indent", so the parent's end tag keeps its own
    // indentation.
    return parent.insert_copy_after(indent, last);
}

}  // namespace

CommandSetDocument::LoadResult CommandSetDocument::loadFile(const QString& path) {
    QString why;
    const std::optional<QByteArray> bytes = OutsideFile::read(path, MaxBytes, &why);
    if (!bytes) return {false, why};
    return load(*bytes);
}

CommandSetDocument::LoadResult CommandSetDocument::load(const QByteArray& source) {
    // Emptied first, so a refused source leaves an empty document and no layout from an earlier
    // load.
    m_doc.reset();
    m_lead.clear();
    m_gaps.clear();
    // loadFile has already limited its read; this check covers bytes handed in directly.
    if (source.size() > MaxBytes) return {false, OutsideFile::tooLarge(MaxBytes)};
    const XmlSource::Decoded decoded =
        XmlSource::decode(source, XmlSource::Encoding::Utf8, kReads);
    if (!decoded) return {false, decoded.why};
    m_bom = decoded.byteOrderMark;
    m_latin = decoded.encoding == XmlSource::Encoding::Cp1252;
    const QByteArray& utf8 = decoded.utf8;
    const pugi::xml_parse_result parsed = m_doc.load_buffer(utf8.constData(), size_t(utf8.size()),
                                                            kParseOptions, pugi::encoding_utf8);
    QString reason;
    if (!parsed) {
        const qsizetype offset = std::clamp<qsizetype>(qsizetype(parsed.offset), 0, utf8.size());
        reason = QString::fromUtf8(parsed.description()) + QStringLiteral(" (line ") +
                 QString::number(utf8.left(offset).count('\n') + 1) + u')';
    } else if (const qsizetype deep = xmlTooDeep(m_doc); deep >= 0) {
        reason = xmlTooDeepReason(utf8, deep);
    } else if (const QString unholdable = xmlUnholdable(m_doc, utf8); !unholdable.isEmpty()) {
        reason = unholdable;
    } else if (lastElement(m_doc) != m_doc.document_element()) {
        // document_element is the first top-level element and lastElement the last; they differ as
        // soon as there are two.
        reason = QStringLiteral("Only one top level element is allowed.");
    } else if (utf8[blankRunBefore(utf8, utf8.size()) - 1] != '>') {
        // pugixml drops text after the document element without an error, so the last byte that is
        // not whitespace must close some markup. The index stays in range because a successful
        // parse has found an element.
        reason = QStringLiteral("Invalid at the top level of the document.");
    }
    if (!reason.isEmpty()) {
        m_doc.reset();
        return {false, reason};
    }
    keepTopLevelLayout(utf8);
    return {true, {}};
}

// Works out where the top-level nodes start from pugixml's parse offsets, so it has to run on the
// very text just parsed and before any edit.
void CommandSetDocument::keepTopLevelLayout(const QByteArray& utf8) {
    QList<qsizetype> starts;
    for (pugi::xml_node node = m_doc.first_child(); node; node = node.next_sibling()) {
        const int markup = markupBefore(node.type());
        const qsizetype start = qsizetype(node.offset_debug()) - markup;
        // An unknown or non-rising position abandons the layout as a whole; m_lead and m_gaps stay
        // empty and toBytes prints the nodes with nothing between them.
        if (markup < 0 || start < 0 || (!starts.isEmpty() && start <= starts.last())) return;
        starts.append(start);
    }
    if (starts.isEmpty()) return;
    m_lead = utf8.left(starts.first());
    for (qsizetype i = 1; i < starts.size(); ++i) {
        const qsizetype gapStart = blankRunBefore(utf8, starts[i]);
        m_gaps.append(utf8.mid(gapStart, starts[i] - gapStart));
    }
    // The whitespace at the end of the file. Three top-level nodes thus give three gaps: two
    // between them and this one.
    m_gaps.append(utf8.mid(blankRunBefore(utf8, utf8.size())));
}

QByteArray CommandSetDocument::toBytes() const {
    // The clean-up runs on a copy, so saving does not alter the document held.
    pugi::xml_document written;
    written.reset(m_doc);
    leaveOutUnwritable(written);
    QByteArray out = m_lead;
    ByteWriter writer(out);
    qsizetype i = 0;
    for (pugi::xml_node node = written.first_child(); node; node = node.next_sibling(), ++i) {
        node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
        // Gap i belongs behind node i, which holds as long as edits stay below the document
        // element and add or remove no top-level node.
        if (i < m_gaps.size()) out.append(m_gaps[i]);
    }
    // An edit can bring in characters the code page lacks; they are written as numeric references.
    // Encoding comes last so that the lead and the gaps are converted too.
    if (m_latin) out = Cp1252::encode(QString::fromUtf8(out), Cp1252::Unmappable::NumericReference);
    return m_bom ? kBom + out : out;
}

bool CommandSetDocument::saveFile(const QString& path, QString* error) const {
    return AtomicFile::write(path, toBytes(), error);
}

pugi::xml_node CommandSetDocument::appendElement(pugi::xml_node parent,
                                                 const pugi::xml_node& node) {
    const pugi::xml_node after = insertionPoint(parent);
    return after ? parent.insert_copy_after(node, after) : parent.append_copy(node);
}

pugi::xml_node CommandSetDocument::appendElement(pugi::xml_node parent, const char* name) {
    const pugi::xml_node after = insertionPoint(parent);
    return after ? parent.insert_child_after(name, after) : parent.append_child(name);
}

bool CommandSetDocument::removeElement(pugi::xml_node node) {
    // Parent and indentation are fetched first, since the node's handle is no longer usable once
    // it is removed.
    pugi::xml_node parent = node.parent();
    const pugi::xml_node indent = node.previous_sibling();
    if (isBlankText(indent)) parent.remove_child(indent);
    return parent.remove_child(node);
}

}  // namespace zeq
