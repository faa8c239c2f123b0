/*
 * Widens grid columns to fit one row's text, measured in the grid's own font.
 */
#include "app/connection/GridColumnFit.h"

#include "widgets/FlexGrid.h"
#include "widgets/Twips.h"

namespace zeq::GridColumnFit {

void WidenToRow(FlexGrid& grid, int32_t row) {
    constexpr int kCellMarginPixels = 10;
    for (int32_t c = 0; c < grid.Cols(); ++c) {
        const int needed =
            grid.fontMetrics().horizontalAdvance(grid.TextMatrix(row, c)) + kCellMarginPixels;
        // Column widths are in twips, so the pixel need is converted before comparing; 50 pixels
        // of text asks for 60.
        const int32_t twips = Twips::fromPixelsX(grid, needed);
        if (grid.ColWidth(c) < twips) grid.setColWidth(c, twips);
    }
}

}  // namespace zeq::GridColumnFit
