#include "app/reports/CalDataTexts.h"

#include "common/ValueText.h"

namespace zeq {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

bool onlyEmptyCells(const QString& line) {
    for (const QString& cell : line.split(u'\t'))
        if (!cell.isEmpty()) return false;
    return true;
}

bool shown(const QList<bool>& visible, int32_t column) {
    return visible.value(column, true);
}
}  // namespace

QStringList CalDataTexts::tagLines(const udtCalData& record) {
    QStringList lines = record.FieldTags.Report.split(kCrLf);
    if (lines.size() <= 3) return {};
    lines = lines.mid(3);
    if (!lines.isEmpty() && !lines.back().isEmpty() && lines.back() == QString(80, u'='))
        lines.removeLast();
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    if (!lines.isEmpty() && onlyEmptyCells(lines.back())) lines.removeLast();
    return lines;
}

QStringList CalDataTexts::dataLines(const udtCalData& record) {
    QStringList lines = record.DataPoints.Report.split(kCrLf);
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

QString CalDataTexts::dataTableText(const udtCalDataTable& table, const QList<bool>& visible) {
    QString text;
    for (int32_t c = 0; c < table.Columns; ++c)
        if (shown(visible, c)) text += table.Headers.value(c) + kCrLf;
    for (int32_t r = 0; r < table.Rows; ++r)
        for (int32_t c = 0; c < table.Columns; ++c)
            if (shown(visible, c))
                text += ValueText::fromDouble(table.DataPoint.value(r * table.Columns + c)) + kCrLf;
    return text;
}

int32_t CalDataTexts::visibleCount(const udtCalDataTable& table, const QList<bool>& visible) {
    int32_t count = 0;
    for (int32_t c = 0; c < table.Columns; ++c) count += shown(visible, c) ? 1 : 0;
    return count;
}

}  // namespace zeq
