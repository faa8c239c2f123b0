#pragma once

#include <QString>

#include "common/DbPathRecord.h"
#include "common/DoubleArray2D.h"

// Shared routines of the program that the calibration and band-test libraries compile in too.
namespace zeq::modTVIcommon {

// log10 of |x|, negated when x is below 0; a negative x is replaced by its magnitude in the
// caller's variable. x = 0 raises Invalid procedure call or argument (5).
double SignedLog10(double& x);

// Sorts rows lo..hi of `values` in place by column `key`, moving columns 0 to `lastCol` of each
// row. Equal keys may change order; columns beyond lastCol and rows outside lo..hi stay. A
// failure (an index outside the array) is shown by message and ends that part of the sort.
void QuickSort(DoubleArray2D& values, int key, int lastCol, int lo, int hi, bool ascending);

// Splits a path at its separators ("\" or "/"). A path without "." is taken for a folder: its
// Dir is the path with a separator added and it has no file name or extension. Never fails.
DbPathRecord SplitPath(const QString& path);

}  // namespace zeq::modTVIcommon
