#pragma once

#include <QString>

#include "common/cStringHandler.h"

namespace zeq {

class FlexGrid;

// The clipboard text of a two-column log grid (Errors, Comm Watch): for every row, column 0,
// TAB, column 1 and CR LF, built in `builder`; the clipboard is emptied, then given the text.
void copyTwoColumns(const FlexGrid& grid, cStringHandler& builder);

}  // namespace zeq
