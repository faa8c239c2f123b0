/*
 * Measures how deeply HTML nests without building a tree, and reports the first start tag that
 * goes past a limit. check scans from "<" to "<", passes over comments and anything that is not a
 * tag, and feeds the lower-case tag names to an OpenElements stack. The rules in kClosing let a
 * start tag end an earlier element whose end tag was left out, so a long run of such rows or list
 * items does not count as nesting. Both limits are tested after each push, and input that breaks
 * off inside a tag or comment ends the scan.
 */
#include "app/reports/HtmlNesting.h"

#include <QByteArray>
#include <QList>
#include <algorithm>
#include <span>
#include <string_view>

namespace zeq {

namespace {

using Names = std::span<const std::string_view>;

bool among(const QByteArray& name, Names names) {
    const std::string_view wanted(name.constData(), size_t(name.size()));
    return std::find(names.begin(), names.end(), wanted) != names.end();
}

// Elements that have no content and no end tag; check does not push them, since no end tag would
// take them off again.
constexpr std::string_view kVoid[] = {"area",  "base", "br",   "col",   "embed",
                                      "hr",    "img",  "input", "link", "meta",
                                      "param", "source", "track", "wbr"};

// An element that closes the one of its kinds still open, unless one of its bounds, which
// begins another block, stands nearer.
struct Closing {
    // Names whose start tag sets the rule off.
    Names starts;
    // Names of the open elements that such a start tag ends.
    Names kinds;
    // Names that stop the search outwards: a "td" in an inner table meets that table's "tr" or
    // "table" before it reaches the outer cell.
    Names bounds;
};

constexpr std::string_view kCells[] = {"td", "th"};
constexpr std::string_view kCellBounds[] = {"table", "tr"};
constexpr std::string_view kRow[] = {"tr"};
constexpr std::string_view kTable[] = {"table"};
constexpr std::string_view kSections[] = {"thead", "tbody", "tfoot"};
constexpr std::string_view kItem[] = {"li"};
constexpr std::string_view kLists[] = {"ul", "ol"};
constexpr std::string_view kTerms[] = {"dt", "dd"};
constexpr std::string_view kTermList[] = {"dl"};
constexpr std::string_view kOption[] = {"option"};
constexpr std::string_view kSelect[] = {"select"};
constexpr std::string_view kParagraph[] = {"p"};
constexpr std::string_view kParagraphBounds[] = {"table", "td", "th", "li", "div",
                                                 "blockquote", "ul", "ol", "dl"};

constexpr Closing kClosing[] = {
    {kCells, kCells, kCellBounds},   {kRow, kRow, kTable},
    {kSections, kSections, kTable},  {kItem, kItem, kLists},
    {kTerms, kTerms, kTermList},     {kOption, kOption, kSelect},
    {kParagraph, kParagraph, kParagraphBounds},
};

// Digits are needed for names such as "h1". A name ends at any other character, so "x-y" is taken
// as "x" in its start tag and its end tag alike.
bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A tag name has to begin with a letter, which keeps "a < b" and "<3" from being read as tags.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The index after the ">" that ends the tag whose name ends at `at`, quoted attribute values
// passed over; -1 when the tag never ends.
qsizetype tagEnd(QByteArrayView html, qsizetype at) {
    char quote = 0;
    for (qsizetype k = at; k < html.size(); ++k) {
        const char c = html[k];
        if (quote) {
            // Only the same mark ends a value, so the apostrophe in title="it's" does not.
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return k + 1;
        }
    }
    return -1;
}

// The open elements, innermost last, and how many of them are tables.
class OpenElements {
public:
    qsizetype size() const { return m_names.size(); }
    int tables() const { return m_tables; }

    void push(const QByteArray& name) {
        m_names.append(name);
        if (name == "table") ++m_tables;
    }
    // An end tag: the innermost element of its name closes, with those inside it.
    void end(const QByteArray& name) {
        // An end tag that matches nothing open changes nothing. With table, tr and td open,
        // "</table>" closes all three.
        for (qsizetype k = m_names.size() - 1; k >= 0; --k)
            if (m_names[k] == name) return popTo(k);
    }
    // A start tag of `name`: the element it closes, if any, closes.
    void start(const QByteArray& name) {
        const auto* rule = std::find_if(std::begin(kClosing), std::end(kClosing),
                                        [&name](const Closing& c) { return among(name, c.starts); });
        if (rule == std::end(kClosing)) return;
        // The nearest match decides. With ul and li open, a new "li" closes the old one; with ul,
        // li and ul open, the inner "ul" is met first and the outer item stays open.
        for (qsizetype k = m_names.size() - 1; k >= 0; --k) {
            if (among(m_names[k], rule->kinds)) return popTo(k);
            if (among(m_names[k], rule->bounds)) return;
        }
    }

private:
    // Removes the element at k and all those inside it. Every removal goes through here, which
    // keeps m_tables equal to the number of "table" entries in m_names.
    void popTo(qsizetype k) {
        while (m_names.size() > k) {
            if (m_names.last() == "table") --m_tables;
            m_names.removeLast();
        }
    }

    QList<QByteArray> m_names;
    int m_tables = 0;
};

}  // namespace

HtmlNesting::TooDeep HtmlNesting::check(QByteArrayView html) {
    OpenElements open;
    for (qsizetype at = html.indexOf('<'); at >= 0; at = html.indexOf('<', at + 1)) {
        if (html.sliced(at).startsWith("<!--")) {
            at = html.indexOf("-->", at + 4);
            // The break is needed: going on with -1 would start the search again at index 0 and
            // never finish.
            if (at < 0) break;
            continue;
        }
        const bool closing = at + 1 < html.size() && html[at + 1] == '/';
        const qsizetype nameStart = at + (closing ? 2 : 1);
        // Text, "<!...>" or "<?...>": no element.
        if (nameStart >= html.size() || !isLetter(html[nameStart])) continue;
        qsizetype nameEnd = nameStart;
        while (nameEnd < html.size() && isNameChar(html[nameEnd])) ++nameEnd;
        // Lower case, because the name lists are in lower case and "<TD>" has to match "</td>".
        const QByteArray name = html.sliced(nameStart, nameEnd - nameStart).toByteArray().toLower();
        const qsizetype after = tagEnd(html, nameEnd);
        if (after < 0) break;
        if (closing) {
            open.end(name);
        } else if (html[after - 2] != '/' && !among(name, kVoid)) {
            // start has to come before push, so that the element this tag ends is gone before the
            // depth is counted; a hundred "li" tags without end tags stay at the same depth.
            open.start(name);
            open.push(name);
            // Exactly MaxDepth open elements are still accepted. The position returned is that of
            // the "<" of the tag that went past the limit.
            if (open.size() > MaxDepth)
                return {at, QStringLiteral("nests HTML elements more than %1 levels deep")
                                .arg(MaxDepth)};
            if (open.tables() > MaxTables)
                return {at, QStringLiteral("nests tables more than %1 deep").arg(MaxTables)};
        }
        // Puts `at` on the closing ">", so the next search begins behind the tag and a "<" inside
        // a quoted attribute value is not taken for a new one.
        at = after - 1;
    }
    return {};
}

}  // namespace zeq
