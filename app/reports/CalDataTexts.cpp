/*
 * Builds the strings that the calibration window and the report take from a record, by splitting
 * its ready-made reports into lines or by walking its data table. The table is read in row-major
 * order, cell r * Columns + c. Both dataTableText and visibleCount decide on columns through
 * shown(), which keeps the text and its column count in step.
 */
#include "app/reports/CalDataTexts.h"

namespace zeq {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// True for an empty line too, since splitting it gives one empty cell.
bool onlyEmptyCells(const QString& line) {
    for (const QString& cell : line.split(u'\t'))
        if (!cell.isEmpty()) return false;
    return true;
}

// A column beyond the end of the list counts as visible, so an empty list shows the whole table.
bool shown(const QList<bool>& visible, int32_t column) {
    return visible.value(column, true);
}

// The unreadable cells named one by one; the rest are counted.
constexpr qsizetype kNamedCells = 5;

// "row 2 K": the row counted from 1 and the column's header (its number when it has none).
QString cellName(const udtCalDataTable& table, qsizetype index) {
    // With 4 columns, index 5 is column 5 % 4 = 1 and row 5 / 4 + 1 = 2, so the name is "row 2 "
    // and the second header. Columns must not be 0; shortfall checks that before it calls
    // unreadCells.
    const auto column = int32_t(index % table.Columns);
    const QString header = table.Headers.value(column);
    return QStringLiteral("row %1 ").arg(index / table.Columns + 1) +
           (header.isEmpty() ? QStringLiteral("column %1").arg(column + 1) : header);
}

QString unreadCells(const udtCalDataTable& table) {
    QStringList named;
    qsizetype more = 0;
    for (qsizetype i = 0; i < table.DataPoint.size(); ++i) {
        if (table.DataPoint[i]) continue;
        if (named.size() < kNamedCells)
            named << cellName(table, i);
        else
            ++more;
    }
    if (named.isEmpty()) return QString();
    QString text =
        QStringLiteral("cells that could not be read: ") + named.join(QStringLiteral(", "));
    // Seven unread cells give five names and " and 2 more".
    return more == 0 ? text : text + QStringLiteral(" and %1 more").arg(more);
}
}  // namespace

QStringList CalDataTexts::tagLines(const udtCalData& record) {
    QStringList lines = record.FieldTags.Report.split(kCrLf);
    // Three pieces or fewer hold nothing beyond the heading lines skipped below.
    if (lines.size() <= 3) return {};
    lines = lines.mid(3);
    // The closing lines are taken off from the end inwards, so the order of these three tests
    // matters: the blank line becomes the last one only after the "=" line is gone. Each test
    // looks for an empty list first, because the one before may have removed the only line left.
    if (!lines.isEmpty() && !lines.back().isEmpty() && lines.back() == QString(80, u'='))
        lines.removeLast();
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    if (!lines.isEmpty() && onlyEmptyCells(lines.back())) lines.removeLast();
    return lines;
}

QStringList CalDataTexts::dataLines(const udtCalData& record) {
    QStringList lines = record.DataPoints.Report.split(kCrLf);
    // split returns at least one piece even for an empty report, so there is something to remove.
    // The report has to end in CR LF, or this would drop a data line.
    lines.removeLast();  // the empty piece behind the final CR LF
    return lines;
}

QString CalDataTexts::recordText(const udtCalData& record) {
    return record.FieldTags.Report + kCrLf + record.DataPoints.Report;
}

QString CalDataTexts::allRecordsText(const QList<udtCalData>& records) {
    QString text;
    for (const udtCalData& record : records) text += recordText(record) + kCrLf + kCrLf + kCrLf;
    return text;
}

QString CalDataTexts::entryText(int32_t index, const QString& id) {
    return QString::number(index) + QStringLiteral(" - ") + id;
}

// With 3 columns, the second hidden, and 2 rows, this gives 2 header lines and then 4 value lines.
QString CalDataTexts::dataTableText(const udtCalDataTable& table, const QList<bool>& visible) {
    QString text;
    for (int32_t c = 0; c < table.Columns; ++c)
        if (shown(visible, c)) text += table.Headers.value(c) + kCrLf;
    for (int32_t r = 0; r < table.Rows; ++r)
        for (int32_t c = 0; c < table.Columns; ++c)
            if (shown(visible, c)) text += table.CellText(r * table.Columns + c) + kCrLf;
    return text;
}

// Points that never came are covered by the first part alone; unreadCells looks only at the
// entries present in DataPoint.
QString CalDataTexts::shortfall(const udtCalDataTable& table) {
    QStringList parts;
    if (table.DataPoint.size() < table.AnnouncedPoints)
        parts << QStringLiteral("Incomplete: %1 of %2 data points came")
                     .arg(table.DataPoint.size())
                     .arg(table.AnnouncedPoints);
    if (table.Columns > 0) {
        const QString unread = unreadCells(table);
        if (!unread.isEmpty()) parts << unread;
    }
    QString text = parts.join(QStringLiteral("; "));
    // Either part can come first, so the capital is set after joining; "cells that could not be
    // read" keeps its small letter when it comes second.
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

int32_t CalDataTexts::visibleCount(const udtCalDataTable& table, const QList<bool>& visible) {
    int32_t count = 0;
    for (int32_t c = 0; c < table.Columns; ++c) count += shown(visible, c) ? 1 : 0;
    return count;
}

}  // namespace zeq
