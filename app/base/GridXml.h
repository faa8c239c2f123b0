#pragma once

#include <QString>

#include "app/base/modCommonRoutines.h"

namespace zeq {

class FlexGrid;

// The grid XML fragment: a table grid as one element named by the grid's tool tip (blanks
// turned into "_"), its column headers and one Row element per data row (per cell of the
// steam-density grid) with the cell texts as attributes c1, c2, ... Lines end in CR LF and are
// indented with TABs; attribute values stand between apostrophes, with "&", "<", ">", "'" and
// '"' escaped, so every cell text reads back unchanged but a character no XML document can hold,
// which is left out. The fluid store and the grid save write it.
namespace modGridRoutines {

// Data columns 1 to Cols - 1. "" for a grid with no data row or column, or whose first data
// row is blank; a blank row further down is written too.
QString GridXML(const FlexGrid& grid);
// Every cell k = row x Cols + column as a Row with index k, c1 the cell's number or 0 and c2
// 0; the headers are the fixed Header1 and Header2.
QString GridXMLVor(const FlexGrid& grid);

// Columns 1 to 4 whatever the column count. A blank last row is first removed from the grid;
// "" when it is the only data row. A grid that cannot give four columns is reported as
// "Error in modGridRoutines:GridXMLCompCon", CR LF and the error's description, and gives "".
QString GridXMLCompCon(FlexGrid& grid, const modCommonRoutines::ErrorReport& logError);

}  // namespace modGridRoutines
}  // namespace zeq
