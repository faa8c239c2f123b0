/*
 * Builds report sheets from an XML template. The file's bytes are read under a size limit, decoded
 * and parsed; then each Sheet element adds a sheet to the workbook, and its child elements are
 * applied to that sheet in document order, so later ones build on or override earlier ones.
 * Attribute texts pass through small converters that either return a value or raise a refusal
 * through fail. Ranges and spans also add to one running count, which bounds the work a template
 * can ask for. Sheets are filled in place, so a refusal midway leaves what was read so far in the
 * workbook.
 */
#include "app/reports/ReportTemplate.h"

#include <QStringList>
#include <array>
#include <functional>

#include "app/base/modCommonRoutines.h"
#include "app/reports/ReportSheet.h"
#include "app/reports/ReportWorkbook.h"
#include "common/FileFault.h"
#include "common/OutsideFile.h"
#include "common/ValueText.h"
#include "common/XmlDocument.h"
#include "common/XmlSource.h"

namespace zeq {

namespace {

// 4 shifted left by 20 bits is 4194304 bytes, or 4 MiB.
constexpr qint64 kMaxTemplateBytes = qint64(4) << 20;
constexpr qint64 kMaxCellsPerElement = 20000;
// This total spans all sheets of the file: twenty elements of the largest permitted size reach it
// exactly, and the next cell counted is refused.
constexpr qint64 kMaxCellsInAll = 400000;

// The reading of one template file; every fault becomes one refusal naming the file.
class TemplateReader {
public:
    explicit TemplateReader(QString path) : m_path(std::move(path)) {}

    void read(ReportWorkbook& book) {
        QString why;
        const std::optional<QByteArray> bytes = OutsideFile::read(m_path, kMaxTemplateBytes, &why);
        // Since fail does not return, the dereference of `bytes` below is reached only with a
        // value; the other checks in this reader rely on the same.
        if (!bytes) fail(why);
        const XmlSource::Decoded decoded =
            XmlSource::decode(*bytes, XmlSource::Encoding::Utf8,
                              QStringLiteral("a report template is UTF-8 or windows-1252"));
        if (!decoded) fail(decoded.why);
        XmlDocument doc;
        const auto parsed = doc.loadUtf8(decoded.utf8);
        if (!parsed) fail(QStringLiteral("%1 (line %2)").arg(parsed.reason).arg(parsed.line));
        const pugi::xml_node root = doc.root();
        if (xmlString(root.name()) != QLatin1String("ReportTemplate"))
            fail(QStringLiteral("it is no report template"));
        for (const pugi::xml_node& node : root.children("Sheet")) readSheet(node, book.addSheet());
        if (book.Count() == 0) fail(QStringLiteral("it holds no sheet"));
    }

private:
    // Being marked noreturn lets the converters below end in a call to fail without returning a
    // value.
    [[noreturn]] void fail(const QString& why) const {
        throw ReportSheet::refusal(FileFault::named(QStringLiteral("Report template"), m_path, why));
    }

    // Only for attributes that must be there; callers test optional ones with e.attribute first.
    // An attribute that is present but empty is returned as an empty string.
    QString attribute(const pugi::xml_node& node, const char* name) const {
        const pugi::xml_attribute a = node.attribute(name);
        if (!a) fail(QStringLiteral("<%1> lacks %2").arg(xmlString(node.name()), name));
        return xmlString(a.value());
    }

    double number(const QString& text) const {
        const auto value = modCommonRoutines::NumericValue(text);
        if (!value) fail(QStringLiteral("\"%1\" is no number").arg(text));
        return *value;
    }

    bool flag(const QString& text) const {
        if (text == QLatin1String("1") ||
            text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text == QLatin1String("0") ||
            text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        fail(QStringLiteral("\"%1\" is no flag").arg(text));
    }

    CellAddress cell(const QString& text) const {
        const auto address = CellAddress::parse(text);
        if (!address) fail(QStringLiteral("\"%1\" is no cell").arg(text));
        // An address can parse and still lie beyond the sheet's last row or column; the sheet's
        // own check refuses it here, before any step uses it.
        ReportSheet::check(*address);
        return *address;
    }

    // Bounds and size are both checked before the caller loops over the cells. Each call adds to
    // the running count, so a range should be converted once per element.
    CellRange range(const QString& text) {
        const auto parsed = CellRange::parse(text);
        if (!parsed) fail(QStringLiteral("\"%1\" is no range").arg(text));
        ReportSheet::check(*parsed);
        count(parsed->cellCount());
        return *parsed;
    }

    // "A:C" or "A" as the columns' numbers; "50:57" or "50" as the rows'.
    std::pair<int32_t, int32_t> span(const QString& text, bool columns) {
        const QStringList parts = text.split(QLatin1Char(':'));
        if (parts.size() > 2) fail(QStringLiteral("\"%1\" is no span").arg(text));
        std::pair<int32_t, int32_t> result;
        // With a single part both rounds take it, so "A" gives columns 1 to 1.
        for (int i = 0; i < 2; ++i) {
            const QString& part = parts[std::min<qsizetype>(i, parts.size() - 1)];
            // The missing half of the address is filled in so that the cell parser and its bounds
            // check serve both kinds: "A:C" is read as A1 and C1 and gives 1 and 3, "50:57" is
            // read as A50 and A57 and gives 50 and 57.
            const CellAddress at =
                columns ? cell(part + QLatin1String("1")) : cell(QLatin1String("A") + part);
            (i == 0 ? result.first : result.second) = columns ? at.column : at.row;
        }
        // A span written backwards, such as "C:A", is put in order, because the callers' loops run
        // upwards.
        if (result.second < result.first) std::swap(result.first, result.second);
        // Each column or row counts as one, whatever the sheet's extent: "50:57" adds 8.
        count(qint64(result.second) - result.first + 1);
        return result;
    }

    // The count is 64 bits wide because a range over the whole sheet holds 1048576 times 16384
    // cells, 17179869184, more than 32 bits can hold.
    void count(qint64 cells) {
        m_cells += cells;
        if (cells > kMaxCellsPerElement || m_cells > kMaxCellsInAll)
            fail(QStringLiteral("a range is too large"));
    }

    void readSheet(const pugi::xml_node& node, ReportSheet& sheet) {
        // Read without attribute(), so a sheet lacking a name gets an empty one instead of a
        // refusal.
        sheet.setName(xmlString(node.attribute("name").value()));
        for (const pugi::xml_node& child : node.children()) {
            // Comments and stray text between the elements are skipped; otherwise they would reach
            // readElement and be refused as unknown.
            if (child.type() != pugi::node_element) continue;
            readElement(child, sheet);
        }
    }

    // Names are matched with case, and one that matches nothing is refused, so a misspelt element
    // cannot be silently ignored.
    void readElement(const pugi::xml_node& e, ReportSheet& sheet) {
        const QString name = xmlString(e.name());
        if (name == QLatin1String("PageSetup")) return readPageSetup(e, sheet);
        if (name == QLatin1String("Standard")) return readStandard(e, sheet);
        if (name == QLatin1String("Column")) {
            const auto [from, to] = span(attribute(e, "columns"), true);
            const double width = number(attribute(e, "width"));
            for (int32_t c = from; c <= to; ++c) sheet.setColumnWidth(c, width);
            return;
        }
        if (name == QLatin1String("Row")) {
            const auto [from, to] = span(attribute(e, "rows"), false);
            const double height = number(attribute(e, "height"));
            for (int32_t r = from; r <= to; ++r) sheet.setRowHeight(r, height);
            return;
        }
        if (name == QLatin1String("Style")) return readStyle(e, sheet);
        if (name == QLatin1String("Border")) return readBorder(e, sheet);
        if (name == QLatin1String("Merge")) return sheet.Merge(range(attribute(e, "range")));
        // The content is stored without going through number(), so digits in a Text element are
        // not converted; Number is the element for numeric cells.
        if (name == QLatin1String("Text"))
            return sheet.setValue(cell(attribute(e, "cell")), xmlNodeText(e));
        if (name == QLatin1String("Number"))
            return sheet.setValue(cell(attribute(e, "cell")), number(attribute(e, "value")));
        if (name == QLatin1String("Series")) return readSeries(e, sheet);
        // Only the row of the cell matters for the break; the sheet refuses row 1.
        if (name == QLatin1String("PageBreak"))
            return sheet.addHPageBreak(cell(attribute(e, "before")));
        if (name == QLatin1String("PrintRange"))
            return sheet.setPrintRange(range(attribute(e, "range")));
        fail(QStringLiteral("<%1> is unknown").arg(name));
    }

    void readPageSetup(const pugi::xml_node& e, ReportSheet& sheet) {
        // Starting from the sheet's current setup leaves attributes that are not given as they
        // were. The setup is stored only at the end, so a fault in any attribute changes nothing.
        ReportPageSetup setup = sheet.PageSetup();
        if (e.attribute("orientation")) {
            const QString o = attribute(e, "orientation");
            if (o != QLatin1String("portrait") && o != QLatin1String("landscape"))
                fail(QStringLiteral("\"%1\" is no orientation").arg(o));
            setup.orientation =
                o == QLatin1String("portrait") ? QPageLayout::Portrait : QPageLayout::Landscape;
        }
        if (e.attribute("margins")) {
            // Doubled spaces produce no empty parts, so they do not upset the count of four.
            const QStringList m =
                attribute(e, "margins").split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (m.size() != 4) fail(QStringLiteral("margins need four numbers"));
            // QMarginsF takes left, top, right, bottom: "20 10 15 5" means 20 left, 10 top, 15
            // right and 5 bottom.
            setup.margins = QMarginsF(number(m[0]), number(m[1]), number(m[2]), number(m[3]));
        }
        if (e.attribute("fitToWidth")) setup.fitToWidth = flag(attribute(e, "fitToWidth"));
        sheet.setPageSetup(setup);
    }

    // Style and Border elements copy the default format into the cells they touch. A Standard
    // element that follows them therefore no longer changes the font of those cells, only of cells
    // still unformatted.
    void readStandard(const pugi::xml_node& e, ReportSheet& sheet) {
        CellFormat format = sheet.defaultFormat();
        if (e.attribute("font")) format.fontName = attribute(e, "font");
        if (e.attribute("size")) format.fontSize = positive(attribute(e, "size"));
        sheet.setDefaultFormat(format);
        if (e.attribute("width")) sheet.setStandardWidth(positive(attribute(e, "width")));
        if (e.attribute("height")) sheet.setStandardHeight(positive(attribute(e, "height")));
    }

    double positive(const QString& text) const {
        const double value = number(text);
        // Both ends are excluded, so 0 and 1000 are refused. Writing the test as a negated
        // "inside" also refuses NaN, for which every comparison is false.
        if (!(value > 0 && value < 1000)) fail(QStringLiteral("%1 is out of range").arg(text));
        return value;
    }

    void readStyle(const pugi::xml_node& e, ReportSheet& sheet) {
        // Checked first, so a fault leaves the sheet untouched.
        std::vector<std::function<void(CellFormat&)>> changes;
        for (const pugi::xml_attribute& a : e.attributes()) {
            const QString key = xmlString(a.name());
            const QString value = xmlString(a.value());
            // The range says where the style goes and is read below; styleChange would refuse it
            // as an unknown key.
            if (key == QLatin1String("range")) continue;
            changes.push_back(styleChange(key, value));
        }
        // The changes run in attribute order on each distinct format in the range. Capturing them
        // by reference is enough, as changeFormat finishes before this function returns.
        sheet.changeFormat(range(attribute(e, "range")), [&](CellFormat& format) {
            for (const auto& change : changes) change(format);
        });
    }

    // Converts and checks the value now and returns a function that only assigns it. The returned
    // functions capture by value because they run after this call's locals are gone.
    std::function<void(CellFormat&)> styleChange(const QString& key, const QString& value) {
        if (key == QLatin1String("font")) return [value](CellFormat& f) { f.fontName = value; };
        if (key == QLatin1String("size")) {
            const double size = positive(value);
            return [size](CellFormat& f) { f.fontSize = size; };
        }
        if (key == QLatin1String("bold") || key == QLatin1String("italic") ||
            key == QLatin1String("wrap") || key == QLatin1String("shrink")) {
            // The four switches share one conversion; after the three tests below only shrink is
            // left.
            const bool on = flag(value);
            if (key == QLatin1String("bold")) return [on](CellFormat& f) { f.bold = on; };
            if (key == QLatin1String("italic")) return [on](CellFormat& f) { f.italic = on; };
            if (key == QLatin1String("wrap")) return [on](CellFormat& f) { f.wrap = on; };
            return [on](CellFormat& f) { f.shrink = on; };
        }
        if (key == QLatin1String("align")) {
            const CellFormat::HAlign align = hAlign(value);
            return [align](CellFormat& f) { f.hAlign = align; };
        }
        if (key == QLatin1String("valign")) {
            const CellFormat::VAlign align = vAlign(value);
            return [align](CellFormat& f) { f.vAlign = align; };
        }
        if (key == QLatin1String("format"))
            return [value](CellFormat& f) { f.numberFormat = value; };
        if (key == QLatin1String("fill")) {
            const int32_t index = ValueText::roundToInt32(number(value));
            // NoFill is accepted before the palette is consulted; any other index must have a
            // valid palette colour.
            if (index != CellFormat::NoFill && !CellFormat::paletteColor(index).isValid())
                fail(QStringLiteral("%1 is no colour index").arg(value));
            return [index](CellFormat& f) { f.interiorColorIndex = index; };
        }
        fail(QStringLiteral("<Style %1> is unknown").arg(key));
    }

    CellFormat::HAlign hAlign(const QString& v) const {
        if (v == QLatin1String("general")) return CellFormat::HAlign::General;
        if (v == QLatin1String("left")) return CellFormat::HAlign::Left;
        if (v == QLatin1String("center")) return CellFormat::HAlign::Center;
        if (v == QLatin1String("right")) return CellFormat::HAlign::Right;
        fail(QStringLiteral("\"%1\" is no alignment").arg(v));
    }

    CellFormat::VAlign vAlign(const QString& v) const {
        if (v == QLatin1String("top")) return CellFormat::VAlign::Top;
        if (v == QLatin1String("center")) return CellFormat::VAlign::Center;
        if (v == QLatin1String("bottom")) return CellFormat::VAlign::Bottom;
        fail(QStringLiteral("\"%1\" is no alignment").arg(v));
    }

    CellFormat::Border weight(const QString& v) const {
        if (v == QLatin1String("none")) return CellFormat::Border::None;
        if (v == QLatin1String("thin")) return CellFormat::Border::Thin;
        if (v == QLatin1String("medium")) return CellFormat::Border::Medium;
        if (v == QLatin1String("thick")) return CellFormat::Border::Thick;
        fail(QStringLiteral("\"%1\" is no border weight").arg(v));
    }

    void readBorder(const pugi::xml_node& e, ReportSheet& sheet) {
        const CellRange r = range(attribute(e, "range"));
        const CellFormat::Border w = weight(attribute(e, "weight"));
        const QString edges = attribute(e, "edges");
        // "all" switches on both outline and inside, while a single side such as "top" switches on
        // neither and is matched by name in the lambda below.
        const bool all = edges == QLatin1String("all");
        const bool outline = all || edges == QLatin1String("outline");
        const bool inside = all || edges == QLatin1String("inside");
        const bool known = all || outline || inside || edges == QLatin1String("top") ||
                           edges == QLatin1String("bottom") || edges == QLatin1String("left") ||
                           edges == QLatin1String("right");
        if (!known) fail(QStringLiteral("\"%1\" are no edges").arg(edges));
        for (int32_t row = r.first.row; row <= r.last.row; ++row) {
            for (int32_t c = r.first.column; c <= r.last.column; ++c) {
                // An outer edge is drawn for an outline or when its own side is named, an inner
                // one only for "inside" or "all". In B2:C3 with "outline", B2 gets its top and
                // left; with "top", B2 and C2 get their top only.
                const auto edge = [&](bool outer, const char* name) {
                    return outer ? outline || edges == QLatin1String(name) : inside;
                };
                // The entries stand in the order in which borders is indexed below, so the two
                // orders must be kept the same.
                const std::array<bool, CellFormat::Edges> set{
                    edge(row == r.first.row, "top"), edge(row == r.last.row, "bottom"),
                    edge(c == r.first.column, "left"), edge(c == r.last.column, "right")};
                // Cells are changed one at a time because neighbours need different edges. Edges
                // not selected keep their border, and the weight "none" clears the selected ones.
                sheet.changeFormat(CellRange(row, c, row, c), [&](CellFormat& f) {
                    for (int i = 0; i < CellFormat::Edges; ++i)
                        if (set[size_t(i)]) f.borders[size_t(i)] = w;
                });
            }
        }
    }

    void readSeries(const pugi::xml_node& e, ReportSheet& sheet) {
        const CellRange r = range(attribute(e, "range"));
        double n = number(attribute(e, "start"));
        // Counts up by 1 along each row, then on to the next: A1:B2 with start 5 gives A1 5, B1 6,
        // A2 7 and B2 8.
        for (int32_t row = r.first.row; row <= r.last.row; ++row)
            for (int32_t c = r.first.column; c <= r.last.column; ++c) sheet.setValue({row, c}, n++);
    }

    QString m_path;
    // Grows over the whole file and is not reset between sheets.
    qint64 m_cells = 0;
};

}  // namespace

// A new reader for each call starts the cell count at zero again.
void ReportTemplate::load(const QString& path, ReportWorkbook& book) {
    TemplateReader(path).read(book);
}

}  // namespace zeq
