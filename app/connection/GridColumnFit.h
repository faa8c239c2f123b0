#pragma once

#include <cstdint>

namespace zeq {

class FlexGrid;

namespace GridColumnFit {

// Widens every column of the grid whose cell in `row` does not show whole; never narrows one,
// so the header's widths stay the least.
void WidenToRow(FlexGrid& grid, int32_t row);

}  // namespace GridColumnFit
}  // namespace zeq
