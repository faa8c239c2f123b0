/*
 * Turns the print range of a report sheet into a PDF and returns its number of pages. write sets
 * up the page, takes the scale and the page division from ReportPagination, has SheetPainter draw
 * page after page into a memory buffer, and stores the finished bytes in one go. SheetPainter
 * works out the column edges and merged cells once for the sheet and the row edges anew for each
 * page. Fills, texts and borders all take their rectangles from these edges, so they line up.
 */
#include "app/reports/ReportPdfWriter.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "app/reports/CellText.h"
#include "app/reports/ReportPagination.h"
#include "app/reports/ReportSheet.h"
#include "common/AtomicFile.h"
#include "common/FileFault.h"
#include "common/VbError.h"

namespace zeq {

namespace {

constexpr int kResolution = 600;
constexpr double kPadding = 1.5;  // points between a cell's edge and its text

// Draws the pages of one sheet onto one PDF device; positions are kept in points and turned
// into device units as they are drawn.
class SheetPainter {
public:
    // The writer's resolution must be set before this runs, because the units per point are taken
    // from it here: 600 / 72 is about 8.33. The sheet is held by reference and must stay alive and
    // unchanged while pages are drawn.
    SheetPainter(const ReportSheet& sheet, const CellRange& print, QPdfWriter& writer, double scale)
        : m_sheet(sheet),
          m_print(print),
          m_writer(writer),
          m_scale(scale),
          m_unit(writer.resolution() / 72.0) {
        double x = 0;
        // One pass more than there are columns, so that the last entry is the right edge of the
        // last column.
        for (int32_t c = print.first.column; c <= print.last.column + 1; ++c) {
            m_x.push_back(x);
            x += sheet.ColumnWidth(c) * scale;
        }
        // Each cell of a merged area that touches the print range is entered with the area's index
        // in the sheet's list, including cells outside the range, so a lookup per cell needs no
        // search through the merges.
        for (qsizetype i = 0; i < sheet.merges().size(); ++i) {
            const CellRange& merged = sheet.merges()[i];
            if (!merged.intersects(print)) continue;
            for (int32_t r = merged.first.row; r <= merged.last.row; ++r)
                for (int32_t c = merged.first.column; c <= merged.last.column; ++c)
                    m_mergeOf[key(r, c)] = i;
        }
    }

    // Needs pages from the same print range and scale as the constructor. The row edges start
    // again at 0 for each page, and m_page is set first because the helpers cut to it.
    void drawPage(QPainter& painter, const ReportPagination::Page& page) {
        m_page = page;
        m_y.clear();
        double y = 0;
        for (int32_t r = page.firstRow; r <= page.lastRow + 1; ++r) {
            m_y.push_back(y);
            y += m_sheet.RowHeight(r) * m_scale;
        }
        // Three full passes rather than one: a text may run over the cells to its right, whose
        // fills would cover it if they were painted later, and the borders go on top of both.
        forEachCell([&](int32_t r, int32_t c) { drawFill(painter, r, c); });
        forEachCell([&](int32_t r, int32_t c) { drawText(painter, r, c); });
        forEachCell([&](int32_t r, int32_t c) { drawBorders(painter, r, c); });
    }

private:
    // Row 2, column 3 gives 131075. Columns must stay below 65536 or they would run into the row
    // bits.
    static uint64_t key(int32_t r, int32_t c) { return (uint64_t(r) << 16) | uint64_t(c); }

    template <class Draw>
    void forEachCell(Draw&& draw) {
        for (int32_t r = m_page.firstRow; r <= m_page.lastRow; ++r)
            for (int32_t c = m_print.first.column; c <= m_print.last.column; ++c) draw(r, c);
    }

    const CellRange* mergeOf(int32_t r, int32_t c) const {
        const auto found = m_mergeOf.find(key(r, c));
        return found == m_mergeOf.end() ? nullptr : &m_sheet.merges()[found->second];
    }

    // The rectangle of rows r1..r2 and columns c1..c2, cut to the page and the print range.
    QRectF area(int32_t r1, int32_t c1, int32_t r2, int32_t c2) const {
        // The cut also keeps the indices below inside m_x and m_y. A merged area over rows 40 to
        // 60 on a page that starts at row 50 becomes rows 50 to 60.
        r1 = std::max(r1, m_page.firstRow);
        r2 = std::min(r2, m_page.lastRow);
        c1 = std::max(c1, m_print.first.column);
        c2 = std::min(c2, m_print.last.column);
        const double left = m_x[size_t(c1 - m_print.first.column)];
        const double right = m_x[size_t(c2 + 1 - m_print.first.column)];
        const double top = m_y[size_t(r1 - m_page.firstRow)];
        const double bottom = m_y[size_t(r2 + 1 - m_page.firstRow)];
        return QRectF(left * m_unit, top * m_unit, (right - left) * m_unit,
                      (bottom - top) * m_unit);
    }

    // The cell's area (the whole merged area for its top-left cell), or nothing for the other
    // cells of a merged area.
    std::optional<QRectF> cellArea(int32_t r, int32_t c) const {
        if (const CellRange* merged = mergeOf(r, c)) {
            // The origin is the first cell of the merged area visible on this page, not always its
            // top-left one. An area split by a page break is therefore drawn on both pages, each
            // time with the part that lies there.
            const bool origin = r == std::max(merged->first.row, m_page.firstRow) &&
                                c == std::max(merged->first.column, m_print.first.column);
            if (!origin) return std::nullopt;
            return area(merged->first.row, merged->first.column, merged->last.row,
                        merged->last.column);
        }
        return area(r, c, r, c);
    }

    const CellFormat& formatOf(int32_t r, int32_t c) const {
        // A merged area takes its format from its real top-left cell, even when that cell is on an
        // earlier page.
        const CellRange* merged = mergeOf(r, c);
        return m_sheet.format(merged ? merged->first : CellAddress{r, c});
    }

    void drawFill(QPainter& painter, int32_t r, int32_t c) {
        const auto rect = cellArea(r, c);
        if (!rect) return;
        const QColor colour = CellFormat::paletteColor(formatOf(r, c).interiorColorIndex);
        // A colour index without a valid colour leaves the paper as it is.
        if (colour.isValid()) painter.fillRect(*rect, colour);
    }

    QFont fontOf(const CellFormat& format, double factor) const {
        QFont font(format.fontName);
        // The floor of 1 point keeps the size positive, which Qt requires. A 10 point font at
        // scale 0.75 and factor 0.9 comes out at 6.75 points.
        font.setPointSizeF(std::max(format.fontSize * m_scale * factor, 1.0));
        font.setBold(format.bold);
        font.setItalic(format.italic);
        // No ligatures, so the PDF's text reads back letter for letter.
        font.setStyleStrategy(QFont::PreferNoShaping);
        return font;
    }

    void drawText(QPainter& painter, int32_t r, int32_t c) {
        auto rect = cellArea(r, c);
        if (!rect) return;
        const CellRange* merged = mergeOf(r, c);
        const CellAddress origin = merged ? merged->first : CellAddress{r, c};
        const CellValue value = m_sheet.value(origin);
        if (std::holds_alternative<std::monostate>(value)) return;
        const CellFormat& format = m_sheet.format(origin);
        // The rectangles are in device units, so the padding is converted as well: 12.5 units at
        // scale 1.
        const double pad = kPadding * m_scale * m_unit;
        QRectF inner = rect->adjusted(pad, 0, -pad, 0);

        int flags = alignment(format, value);
        double factor = 1;
        QString text = CellText::display(value, format.numberFormat);
        if (format.wrap) {
            flags |= Qt::TextWordWrap;
            // Wrapped text has no direct formula for its size, as smaller type also changes the
            // line breaks, so it shrinks in steps of a tenth. The loop ends after 12 steps at the
            // latest, with the factor at about 0.28.
            while (format.shrink && factor > 0.3 &&
                   heightOf(format, factor, inner, flags, text) > inner.height())
                factor *= 0.9;
        } else {
            // fitted may also lower factor, which the font below then uses. Only unmerged,
            // left-aligned text that does not shrink may run into the next cells, so its width is
            // measured at factor 1.
            text = fitted(value, format, inner.width(), factor, text);
            if (!format.shrink && !merged && (flags & Qt::AlignLeft))
                inner.setRight(overflowRight(r, c, widthOf(format, 1, text), inner));
        }
        painter.save();
        // The clip is the text area widened by its padding again, and longer text is cut there.
        // Save and restore keep the clip from staying in force for the next cell.
        painter.setClipRect(inner.adjusted(-pad, 0, pad, 0));
        painter.setFont(fontOf(format, factor));
        painter.setPen(Qt::black);
        painter.drawText(inner, flags, text);
        painter.restore();
    }

    // General numbers lose digits to fit the cell; shrinking cells take smaller type.
    QString fitted(const CellValue& value, const CellFormat& format, double width, double& factor,
                   QString text) const {
        if (const auto* number = std::get_if<double>(&value);
            number && format.numberFormat == QLatin1String("General")) {
            // Decimals go first; the whole part is kept.
            const int whole = std::abs(*number) >= 1 ? int(std::log10(std::abs(*number))) + 1 : 1;
            // For 1234.5 the whole part has 4 digits, so the loop goes from 14 down to 4 at most
            // and stops at the first text that fits.
            for (int digits = 14; digits >= whole && widthOf(format, 1, text) > width; --digits)
                text = CellText::display(value, format.numberFormat, digits);
        }
        const double needed = widthOf(format, 1, text);
        // A text 120 units wide in a cell of 90 gets the factor 0.75. Below 0.3 the type gets no
        // smaller and the clip cuts the rest.
        if (format.shrink && needed > width && needed > 0) factor = std::max(width / needed, 0.3);
        return text;
    }

    // Left-aligned text runs on over the empty cells to its right, up to the print range.
    double overflowRight(int32_t r, int32_t c, double needed, const QRectF& inner) const {
        // The width grows by whole cells until the text fits, and stops at the first cell that is
        // merged or holds a value. A text of 150 units in a 100 unit column takes one empty
        // neighbour of 60 and ends at 160.
        double right = inner.right();
        for (int32_t next = c + 1; next <= m_print.last.column && right - inner.left() < needed;
             ++next) {
            if (mergeOf(r, next) ||
                !std::holds_alternative<std::monostate>(m_sheet.value({r, next})))
                break;
            right = area(r, next, r, next).right();
        }
        return right;
    }

    double widthOf(const CellFormat& format, double factor, const QString& text) const {
        // Measuring against the writer gives widths in its device units, comparable with the cell
        // rectangles; without it the metrics would follow the screen's resolution.
        return QFontMetricsF(fontOf(format, factor), &m_writer).horizontalAdvance(text);
    }

    double heightOf(const CellFormat& format, double factor, const QRectF& inner, int flags,
                    const QString& text) const {
        // The flags carry the word wrap, so the height counts all the lines the text breaks into
        // at this width.
        return QFontMetricsF(fontOf(format, factor), &m_writer)
            .boundingRect(inner, flags, text)
            .height();
    }

    static int alignment(const CellFormat& format, const CellValue& value) {
        int flags = 0;
        switch (format.hAlign) {
            case CellFormat::HAlign::Left:
                flags = Qt::AlignLeft;
                break;
            case CellFormat::HAlign::Center:
                flags = Qt::AlignHCenter;
                break;
            case CellFormat::HAlign::Right:
                flags = Qt::AlignRight;
                break;
            case CellFormat::HAlign::General:
                // Without an alignment of its own, a number goes to the right and anything else to
                // the left, which also decides whether drawText lets it run on.
                flags = CellText::isNumber(value) ? Qt::AlignRight : Qt::AlignLeft;
                break;
        }
        switch (format.vAlign) {
            case CellFormat::VAlign::Top:
                return flags | Qt::AlignTop;
            case CellFormat::VAlign::Center:
                return flags | Qt::AlignVCenter;
            case CellFormat::VAlign::Bottom:
                return flags | Qt::AlignBottom;
        }
        return flags;
    }

    void drawBorders(QPainter& painter, int32_t r, int32_t c) {
        // Borders come from each cell's own format, not from the top-left cell of a merged area,
        // so the outline of such an area is made of the borders set on its outer cells.
        const CellFormat& format = m_sheet.format({r, c});
        const QRectF rect = area(r, c, r, c);
        // The order top, bottom, left, right has to match the order of format.borders, as both are
        // read with the same index.
        const std::array<QLineF, CellFormat::Edges> edges{
            QLineF(rect.topLeft(), rect.topRight()), QLineF(rect.bottomLeft(), rect.bottomRight()),
            QLineF(rect.topLeft(), rect.bottomLeft()), QLineF(rect.topRight(), rect.bottomRight())};
        for (int i = 0; i < CellFormat::Edges; ++i) {
            const CellFormat::Border border = format.borders[size_t(i)];
            if (border == CellFormat::Border::None) continue;
            const double points = border == CellFormat::Border::Thin     ? 0.5
                                  : border == CellFormat::Border::Medium ? 1.0
                                                                         : 1.75;
            // The square cap extends a line by half its width at both ends, which closes the
            // corners. Where neighbours both set their common edge, both lines are black and the
            // wider one shows.
            painter.setPen(
                QPen(Qt::black, points * m_scale * m_unit, Qt::SolidLine, Qt::SquareCap));
            painter.drawLine(edges[size_t(i)]);
        }
    }

    const ReportSheet& m_sheet;
    CellRange m_print;
    QPdfWriter& m_writer;
    double m_scale;
    double m_unit;
    // Left edges of the print range's columns plus the last right edge, in points with the scale
    // applied.
    std::vector<double> m_x;
    // The same for the rows of the current page, counted from the top of its content area.
    std::vector<double> m_y;
    std::unordered_map<uint64_t, qsizetype> m_mergeOf;
    // A placeholder until drawPage sets the page.
    ReportPagination::Page m_page{1, 1};
};

}  // namespace

// Only the US system gives Letter; the British imperial system gets A4 like the metric one.
QPageSize ReportPdfWriter::localePageSize() {
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem
               ? QPageSize(QPageSize::Letter)
               : QPageSize(QPageSize::A4);
}

int32_t ReportPdfWriter::write(const ReportSheet& sheet, const QString& path,
                               const QPageSize& pageSize) {
    const auto print = sheet.PrintRange();
    if (!print) throw VbError::service(QStringLiteral("The report sheet has no print range."));
    const auto failed = [&path](const QString& why) {
        return VbError::service(FileFault::named(QStringLiteral("PDF"), path, why));
    };
    // Made in memory, then written whole through the guarded write: a named pipe or a device
    // in the file's place is refused, never replaced, and a failed write keeps the old file.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    writer.setResolution(kResolution);
    writer.setCreator(QStringLiteral("ZEQ"));
    writer.setTitle(sheet.Name());
    const ReportPageSetup& setup = sheet.PageSetup();
    // Set before the painter begins, so that the first page already has this size and these
    // margins.
    writer.setPageLayout(
        QPageLayout(pageSize, setup.orientation, setup.margins, QPageLayout::Point));
    // The page without its margins, in points. The painter's origin is the top-left corner of this
    // area, which is why the sheet's edges can start at 0.
    const QRectF content = writer.pageLayout().paintRect(QPageLayout::Point);
    const double scale = ReportPagination::scale(sheet, *print, content.width());
    const QList<ReportPagination::Page> pages =
        ReportPagination::pages(sheet, *print, content.height(), scale);

    QPainter painter;
    if (!painter.begin(&writer)) throw failed(QStringLiteral("the PDF could not be started"));
    SheetPainter sheetPainter(sheet, *print, writer, scale);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // begin has already opened the first page, so a new one is needed only from the second on.
        if (i > 0 && !writer.newPage()) {
            painter.end();
            throw failed(QStringLiteral("no new page"));
        }
        sheetPainter.drawPage(painter, pages[i]);
    }
    // Ending the painter completes the PDF, so the buffer must not be read before this.
    painter.end();
    if (QString why; !AtomicFile::write(path, pdf.data(), &why)) throw failed(why);
    return int32_t(pages.size());
}

}  // namespace zeq
