/*
 * Converts between the three boxes of a report page and the single text that stores them.
 * KestrixReportString cuts and pads the boxes into prefixed lines, and DisplayKestrixReport sorts
 * such lines back into boxes by their prefix. The padding stays in the boxes on the way back, so
 * reading and writing again keeps the same line breaks. Neither direction keeps any state.
 */
#include "app/settings/KestrixReportSet.h"

#include <cstdint>

#include "common/VbError.h"

namespace zeq {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The lines of one multi-line box: every line padded to the width and the whole cut into
// pieces of the width, so a long line runs on and moves the lines after it.
QStringList boxLines(const QString& box, QChar prefix) {
    // Splitting an empty text would give one empty line, and so a blank padded row.
    if (box.isEmpty()) return {};
    QString joined;
    for (const QString& line : box.split(kCrLf))
        joined += line.leftJustified(KestrixReportSet::Columns, u' ');
    QStringList lines;
    // A 5-character line followed by one of 100 joins to 80 + 100 = 180 characters and gives three
    // rows, the last holding 20 characters and 60 blanks.
    for (qsizetype at = 0; at < joined.size(); at += KestrixReportSet::Columns) {
        lines.append(prefix + u' ' +
                     joined.mid(at, KestrixReportSet::Columns)
                         .leftJustified(KestrixReportSet::Columns, u' '));
    }
    return lines;
}

void removeLastLineEnd(QString& box) {
    if (!box.isEmpty()) box.chop(kCrLf.size());
}

}  // namespace

QString KestrixReportSet::KestrixReportString(const Texts& texts) {
    QStringList lines = boxLines(texts.header, u'h');
    lines.append(QStringLiteral("b ") + texts.body.leftJustified(Columns, u' '));
    lines += boxLines(texts.footer, u'f');
    if (lines.size() > INT16_MAX) throw VbError::overflow();
    return lines.join(kCrLf);
}

KestrixReportSet::Texts KestrixReportSet::DisplayKestrixReport(const QString& text) {
    Texts texts;
    for (const QString& line : text.split(kCrLf)) {
        // front() below needs at least one character.
        if (line.isEmpty()) continue;
        const QString columns = line.right(Columns);
        switch (line.front().unicode()) {
            case u'h':
                texts.header += columns + kCrLf;
                break;
            case u'b':
                texts.body = columns;
                break;
            case u'f':
                texts.footer += columns + kCrLf;
                break;
            default:
                break;
        }
    }
    removeLastLineEnd(texts.header);
    removeLastLineEnd(texts.footer);
    return texts;
}

QStringList KestrixReportSet::rows(const QString& text) {
    return text.isEmpty() ? QStringList() : text.split(kCrLf);
}

}  // namespace zeq
