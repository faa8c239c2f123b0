/*
 * Turns a grid's texts into an XML fragment by joining strings, without building a document. The
 * three public functions differ in which cells they take and when they give up; each ends in
 * fragment, which puts the element, the Points block and the Headers line around finished Row
 * lines. GridXML and GridXMLCompCon share tableFragment, which takes row 0 as headers and leaves
 * out column 0, while GridXMLVor builds its own rows from every cell. Cell texts and headers pass
 * through attribute, where the escaping is done.
 */
#include "app/base/GridXml.h"

#include <exception>

#include "common/VbError.h"
#include "common/XmlDocument.h"
#include "widgets/FlexGrid.h"

namespace zeq::modGridRoutines {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kRowIndent = QStringLiteral("\t\t");

// The two replacements come after xmlEscapeAttribute, since the "&" they bring in would otherwise
// be escaped a second time.
QString attributeValue(const QString& text) {
    return xmlEscapeAttribute(text)
        .replace(u'>', QStringLiteral("&gt;"))
        .replace(u'"', QStringLiteral("&quot;"));
}

// name='value' and the blank that follows every attribute.
QString attribute(const QString& name, const QString& value) {
    return name + QStringLiteral("='") + attributeValue(value) + QStringLiteral("' ");
}

// The fragment around its Headers attributes and Row lines.
QString fragment(const FlexGrid& grid, const QString& headers, const QString& rows) {
    // Only blanks are replaced: "Zero Data" gives Zero_Data. The tool tip must otherwise be a
    // valid element name already.
    const QString element = grid.ToolTipText().replace(u' ', u'_');
    // The rows end in CR LF themselves, so the one added after them leaves an empty line before
    // the closing Points tag.
    return u'<' + element + u'>' + kCrLf + QStringLiteral("\t<Points>") + kCrLf + kRowIndent +
           QStringLiteral("<Headers ") + headers + QStringLiteral("/>") + kCrLf + rows + kCrLf +
           QStringLiteral("\t</Points>") + kCrLf + QStringLiteral("</") + element + u'>' + kCrLf;
}

QString headerAttributes(const FlexGrid& grid, int32_t lastCol) {
    QString out;
    for (int32_t k = 1; k <= lastCol; ++k)
        out += attribute(QStringLiteral("header") + QString::number(k), grid.TextMatrix(0, k));
    return out;
}

QString rowLines(const FlexGrid& grid, int32_t lastCol) {
    QString out;
    // Row 0 holds the headers, so the index attribute equals the grid row and starts at 1.
    for (int32_t r = 1; r < grid.Rows(); ++r) {
        out += kRowIndent + QStringLiteral("<Row ") +
               attribute(QStringLiteral("index"), QString::number(r));
        for (int32_t k = 1; k <= lastCol; ++k)
            out += attribute(QStringLiteral("c") + QString::number(k), grid.TextMatrix(r, k));
        out += QStringLiteral("/>") + kCrLf;
    }
    return out;
}

QString tableFragment(const FlexGrid& grid, int32_t lastCol) {
    return fragment(grid, headerAttributes(grid, lastCol), rowLines(grid, lastCol));
}

}  // namespace

QString GridXML(const FlexGrid& grid) {
    // Must come before the loop below, which reads row 1.
    if (grid.Rows() == 1 || grid.Cols() == 1) return {};
    QString firstRow;
    // The joined text is empty only when every data cell of row 1 is, so one filled cell is enough
    // to write the table.
    for (int32_t k = 1; k < grid.Cols(); ++k) firstRow += grid.TextMatrix(1, k);
    if (firstRow.isEmpty()) return {};
    return tableFragment(grid, grid.Cols() - 1);
}

QString GridXMLVor(const FlexGrid& grid) {
    QString rows;
    // Cells are counted row by row: in a grid of 3 columns, k = 4 is row 1, column 1. Row 0 and
    // column 0 are included, and a label there is written as 0.
    const int32_t cells = grid.Rows() * grid.Cols();
    for (int32_t k = 0; k < cells; ++k) {
        const QString text = grid.TextArray(k);
        rows += kRowIndent + QStringLiteral("<Row ") +
                attribute(QStringLiteral("index"), QString::number(k)) +
                attribute(QStringLiteral("c1"),
                          modCommonRoutines::NumericValue(text) ? text : QStringLiteral("0")) +
                QStringLiteral("c2='0'/>") + kCrLf;
    }
    return fragment(grid,
                    attribute(QStringLiteral("header1"), QStringLiteral("Header1")) +
                        attribute(QStringLiteral("header2"), QStringLiteral("Header2")),
                    rows);
}

QString GridXMLCompCon(FlexGrid& grid, const modCommonRoutines::ErrorReport& logError) {
    constexpr int32_t kConstants = 4;
    try {
        const int32_t last = grid.Rows() - 1;
        bool blank = true;
        for (int32_t k = 1; k <= kConstants; ++k)
            blank = blank && grid.TextMatrix(last, k).isEmpty();
        if (blank) {
            // Two rows are the headers and this blank one, so the function leaves before the
            // removal and the grid keeps its row.
            if (grid.Rows() == 2) return {};
            // The caller's grid itself loses the row, and tableFragment then reads the shortened
            // grid. Only one row goes; a blank one above it is written.
            grid.RemoveItem(last);
        }
        return tableFragment(grid, kConstants);
    } catch (const std::exception& e) {
        logError(QStringLiteral("Error in modGridRoutines:GridXMLCompCon\r\n") +
                 errorDescription(e));
        return {};
    }
}

}  // namespace zeq::modGridRoutines
