/*
 * Turns an XML template into a report, fills its marked places and renders it as a PDF.
 * fromTemplate() checks the file before it builds the body and footer as text documents, then
 * records a cursor selecting each marker it finds. The filling methods write through these
 * cursors, which Qt moves along as text before them grows or shrinks, so one fill does not
 * misplace the others. writePdf() lays out clones, so the report can be filled and written again
 * afterwards. Faults are raised as VbError.
 */
#include "app/reports/CalDataDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextTable>
#include <cstring>
#include <pugixml.hpp>

#include "app/reports/HtmlNesting.h"
#include "common/AtomicFile.h"
#include "common/FileFault.h"
#include "common/OutsideFile.h"
#include "common/VbError.h"
#include "common/XmlDocument.h"
#include "common/XmlSource.h"

namespace zeq {

namespace {

constexpr int kResolution = 600;
constexpr double kFooterGap = 6;                 // points between the pages' text and the footer
constexpr double kPixelsPerPoint = 96.0 / 72.0;  // lengths of a document's formats
constexpr int kMaxTemplateBytes = 1 << 20;
const QColor kShade(230, 230, 230);

VbError refused(const QString& path, const QString& why) {
    return VbError::service(FileFault::named(QStringLiteral("Report template"), path, why));
}

// The CR LF pair goes first, or it would turn into two breaks. Each break ends up as one character
// that stays within the paragraph, and SetBookmarkText() relies on that when it counts back over
// the inserted text.
QString asLines(QString text) {
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(u'\r', QChar::LineSeparator);
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

// child_value() of a missing element is empty, so a template without a <Footer> gets an empty
// footer document, which writePdf() recognises by isEmpty().
std::unique_ptr<QTextDocument> htmlDocument(const pugi::xml_node& element) {
    auto document = std::make_unique<QTextDocument>();
    document->setHtml(QString::fromUtf8(element.child_value()));
    return document;
}

// The size-10, right-aligned cell text of the table, the header row bold and centred.
void formatCell(QTextTableCell cell, bool header, bool shaded) {
    QTextCharFormat cellFormat = cell.format();
    if (shaded) cellFormat.setBackground(kShade);
    cell.setFormat(cellFormat);
    QTextCursor cursor = cell.firstCursorPosition();
    // The selection has to span the cell's whole content, because the merged formats below apply
    // to what is selected. Merging changes only the properties set here.
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    QTextCharFormat text;
    text.setFontPointSize(10);
    text.setFontWeight(header ? QFont::Bold : QFont::Normal);
    cursor.mergeCharFormat(text);
    QTextBlockFormat paragraph;
    paragraph.setAlignment(header ? Qt::AlignHCenter : Qt::AlignRight);
    // Format lengths count 96 to the inch, so 20 points become 20 * 96 / 72, about 26.7.
    paragraph.setRightMargin(header ? 0 : 20 * kPixelsPerPoint);
    cursor.mergeBlockFormat(paragraph);
}

VbError pdfFailed(const QString& path, const QString& why) {
    return VbError::service(FileFault::named(QStringLiteral("PDF"), path, why));
}

}  // namespace

CalDataDocument::CalDataDocument()
    : m_body(std::make_unique<QTextDocument>()), m_footer(std::make_unique<QTextDocument>()) {}

CalDataDocument CalDataDocument::fromTemplate(const QString& path) {
    QString why;
    // The limit is 1 << 20, that is 1048576 bytes.
    const std::optional<QByteArray> bytes = OutsideFile::read(path, kMaxTemplateBytes, &why);
    if (!bytes) throw refused(path, why);
    const XmlSource::Decoded decoded =
        XmlSource::decode(*bytes, XmlSource::Encoding::Utf8,
                          QStringLiteral("a report template is UTF-8 or windows-1252"));
    if (!decoded) throw refused(path, decoded.why);
    XmlDocument xml;
    const XmlDocument::ParseResult parsed = xml.loadUtf8(decoded.utf8);
    if (!parsed)
        throw refused(path, QStringLiteral("%1 (line %2)").arg(parsed.reason).arg(parsed.line));
    const pugi::xml_node root = xml.root();
    // Only the root name and <Body> are required; the footer and the page setup may be absent.
    if (std::strcmp(root.name(), "CalDataTemplate") != 0 || !root.child("Body"))
        throw refused(path, QStringLiteral("it has no <CalDataTemplate> with a <Body>"));
    for (const char* part : {"Body", "Footer"}) {
        // The text or CDATA node that holds the part's HTML.
        const pugi::xml_node html = root.child(part).text().data();
        // Runs on both parts before either is handed to setHtml().
        if (const HtmlNesting::TooDeep deep = HtmlNesting::check(html.value())) {
            const int line = xmlPlace(decoded.utf8, qsizetype(html.offset_debug())).line +
                             int(QByteArrayView(html.value()).first(deep.at).count('\n'));
            throw refused(path, QStringLiteral("its <%1> %2 (line %3)")
                                    .arg(QLatin1String(part), deep.why)
                                    .arg(line));
        }
    }

    CalDataDocument document;
    // Without the attribute the default of 54 points on each side stays.
    if (const char* margins = root.child("PageSetup").attribute("margins").as_string(nullptr)) {
        const QStringList parts = QString::fromUtf8(margins).split(u' ', Qt::SkipEmptyParts);
        QList<double> values;
        for (const QString& part : parts) {
            bool ok = false;
            const double value = part.toDouble(&ok);
            // A part that is no number from 0 to 144 is dropped, so "54 54 200 54" leaves three
            // values and is refused below.
            if (ok && value >= 0 && value <= 144) values << value;
        }
        if (values.size() != 4)
            throw refused(path, QStringLiteral("it gives margins other than four sizes in points"));
        document.m_margins = QMarginsF(values[0], values[1], values[2], values[3]);
    }
    document.m_body = htmlDocument(root.child("Body"));
    document.m_footer = htmlDocument(root.child("Footer"));
    // Qt gives a text document a margin of its own, which would add to the page margins set in
    // writePdf().
    document.m_body->setDocumentMargin(0);
    document.m_footer->setDocumentMargin(0);
    // The cursors belong to these two documents, so this must follow their creation. Returning the
    // object moves only the owning pointers, and the cursors stay valid. The body goes first, so
    // it wins a name that the footer also holds.
    document.findPlaces(*document.m_body);
    document.findPlaces(*document.m_footer);
    return document;
}

void CalDataDocument::findPlaces(QTextDocument& document) {
    static const QRegularExpression marker(QStringLiteral("\\[\\[([A-Za-z0-9_]+)\\]\\]"));
    QTextCursor found = document.find(marker);
    while (!found.isNull()) {
        const QString name = marker.match(found.selectedText()).captured(1);
        // The stored selection includes the brackets, so filling "[[MeterSN]]" replaces the whole
        // marker. Only the first marker of a name becomes a place; later ones stay in the text as
        // written.
        if (!m_places.contains(name)) m_places.insert(name, found);
        found = document.find(marker, found);
    }
}

// The reference points into the hash, so it must not be kept across an insertion into m_places.
QTextCursor& CalDataDocument::place(const QString& name) {
    const auto found = m_places.find(name);
    if (found == m_places.end())
        throw VbError(5941,
                      QStringLiteral("The requested member of the collection does not exist."));
    return *found;
}

void CalDataDocument::SetBookmarkText(const QString& name, const QString& text) {
    QTextCursor& cursor = place(name);
    const QString lines = asLines(text);
    cursor.insertText(lines);
    const int end = cursor.position();
    // insertText() replaces the selection and leaves the cursor behind the new text with nothing
    // selected. Five characters inserted at position 10 end at 15, so the anchor goes back to 10
    // and the selection is drawn up to 15. Empty text leaves an empty selection that still marks
    // the spot.
    cursor.setPosition(end - int(lines.size()));
    cursor.setPosition(end, QTextCursor::KeepAnchor);
}

QString CalDataDocument::bookmarkText(const QString& name) const {
    const auto found = m_places.find(name);
    if (found == m_places.end()) return {};
    // Breaks come back as CR LF even when they were put in as a lone CR or LF.
    return found->selectedText().replace(QChar::LineSeparator, QLatin1String("\r\n"));
}

void CalDataDocument::InsertDataTable(const udtCalDataTable& table, int32_t columns,
                                      const QString& text) {
    QTextCursor cursor = place(QStringLiteral("DataTable"));
    cursor.removeSelectedText();
    if (columns <= 0) throw VbError(4608, QStringLiteral("Value out of range"));
    const int rows = table.Rows + 1;

    QTextTableFormat format;
    format.setAlignment(Qt::AlignHCenter);
    format.setBorder(1);
    format.setBorderBrush(Qt::black);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellPadding(2);
    format.setCellSpacing(0);
    format.setHeaderRowCount(1);  // repeated on every page the table reaches
    QTextTable* grid = cursor.insertTable(rows, columns, format);

    QStringList cells = text.split(QStringLiteral("\r\n"));
    // Each cell's text ends in CR LF, so "A\r\nB\r\n" splits into A, B and an empty last piece
    // that is no cell.
    cells.removeLast();
    // Cells run row by row: with 3 columns, cell 7 lands in row 2, column 1, both counted from 0.
    // Surplus texts are ignored and cells without a text stay empty.
    for (qsizetype i = 0; i < cells.size() && i < qsizetype(rows) * columns; ++i)
        grid->cellAt(int(i / columns), int(i % columns)).firstCursorPosition().insertText(cells[i]);
    // Formatting comes after the filling because it is merged onto the text already in the cells.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) formatCell(grid->cellAt(r, c), r == 0, r % 2 == 1);
}

int32_t CalDataDocument::writePdf(const QString& path, const QPageSize& pageSize) const {
    // Made in memory, then written whole through the guarded write: a named pipe or a device
    // in the file's place is refused, never replaced, and a failed write keeps the old file.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    writer.setResolution(kResolution);
    writer.setCreator(QStringLiteral("ZEQ"));
    writer.setTitle(QStringLiteral("Kestrix Calibration Report"));
    writer.setPageLayout(
        QPageLayout(pageSize, QPageLayout::Portrait, m_margins, QPageLayout::Point));
    // The writer's resolution must be set before this, as the area is in its pixels: a Letter page
    // 612 points wide with margins of 54 leaves 504 points, or 4200 pixels at 600 per inch.
    const QRectF content = writer.pageLayout().paintRectPixels(writer.resolution());

    const std::unique_ptr<QTextDocument> footer(m_footer->clone());
    // The layout must know the writer before anything is measured, or the footer's height would
    // not be in the same pixels as the page.
    footer->documentLayout()->setPaintDevice(&writer);
    footer->setTextWidth(content.width());
    const double footerHeight = footer->isEmpty() ? 0 : footer->size().height();
    // The gap of 6 points is 50 pixels at 600 per inch.
    const double gap = footer->isEmpty() ? 0 : kFooterGap * writer.resolution() / 72.0;

    const std::unique_ptr<QTextDocument> body(m_body->clone());
    body->documentLayout()->setPaintDevice(&writer);
    // Footer and gap are taken off the height before the body is broken into pages, which reserves
    // their room on each one.
    const QSizeF page(content.width(), content.height() - footerHeight - gap);
    if (page.height() <= 0) throw pdfFailed(path, QStringLiteral("the footer fills the page"));
    body->setPageSize(page);

    QPainter painter;
    if (!painter.begin(&writer))
        throw pdfFailed(path, QStringLiteral("the PDF could not be started"));
    const int pages = body->pageCount();
    for (int i = 0; i < pages; ++i) {
        // The writer starts with its first page open, so a new one is requested only from the
        // second on.
        if (i > 0 && !writer.newPage()) {
            painter.end();
            throw pdfFailed(path, QStringLiteral("no new page"));
        }
        painter.save();
        // The laid-out body is one tall strip with page i starting at i * page.height(). Shifting
        // it up brings that page to the top, and the rectangle passed to drawContents() cuts off
        // its neighbours.
        painter.translate(0, -i * page.height());
        body->drawContents(&painter, QRectF(QPointF(0, i * page.height()), page));
        painter.restore();
        painter.save();
        painter.translate(0, content.height() - footerHeight);
        footer->drawContents(&painter);
        painter.restore();
    }
    // Ending the painter completes the PDF in the buffer, so it must come before the data is read.
    painter.end();
    if (QString why; !AtomicFile::write(path, pdf.data(), &why)) throw pdfFailed(path, why);
    return pages;
}

}  // namespace zeq
