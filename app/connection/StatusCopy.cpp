/*
 * Builds the status grid as tab-separated text and puts it on the clipboard: a title line, a line
 * with serial number and time, the column headings, then one line per item.
 */
#include "app/connection/StatusCopy.h"

#include <QClipboard>
#include <QGuiApplication>

#include "common/GeneralDate.h"
#include "common/cStringHandler.h"
#include "statusgrid/tviStatora.h"

namespace zeq {

QString StatusCopy::Text(const tviStatora& grid, const QString& serialNumber, const QString& when) {
    const QString tab = QStringLiteral("\t");
    const QString crlf = QStringLiteral("\r\n");
    cStringHandler text;
    // The leading tab leaves the second line's first cell empty.
    text.Append(QStringLiteral("Status") + crlf + tab + QStringLiteral("SN: ") + serialNumber +
                tab + when + crlf);
    text.Append(QStringLiteral("Item\tValue\tCount\tEU\t") + crlf);
    // Row 0 is skipped; a grid whose Rows() is 1 or less yields just the three heading lines.
    for (int16_t r = 1; r < grid.Rows(); ++r) {
        const udtGrdItem item = grid.ItembyRow(r);
        text.Append(item.Name + tab + item.Value + tab + item.Counts + tab + item.EU + crlf);
    }
    return text.Value();
}

void StatusCopy::CopyStatusToClipboard(const tviStatora& grid, const QString& serialNumber,
                                       const QDateTime& now) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(Text(grid, serialNumber, GeneralDate::Text(now)));
}

}  // namespace zeq
