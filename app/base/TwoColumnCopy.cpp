/*
 * Joins a grid's first two columns into tab-separated lines and puts them on the clipboard.
 */
#include "app/base/TwoColumnCopy.h"

#include <QClipboard>
#include <QGuiApplication>

#include "widgets/FlexGrid.h"

namespace zeq {

void copyTwoColumns(const FlexGrid& grid, cStringHandler& builder) {
    // The caller's builder may still hold earlier text; it is emptied again at the end, so nothing
    // carries over.
    builder.Clear();
    for (int32_t row = 0; row < grid.Rows(); ++row) {
        builder.Append(grid.TextMatrix(row, 0));
        builder.Append(QStringLiteral("\t"));
        builder.Append(grid.TextMatrix(row, 1));
        builder.Append(QStringLiteral("\r\n"));
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(builder.Value());
    builder.Clear();
}

}  // namespace zeq
