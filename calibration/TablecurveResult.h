#pragma once

#include <QString>
#include <QStringList>

#include "common/DoubleArray2D.h"

namespace zeq {

// The text of an outside curve-fit result file: three header lines, then one fitted point per
// line, log10 of X and Y separated by spaces. NUL characters, surrounding spaces and one final
// CR LF are ignored.
class TablecurveResult {
public:
    // The points in file order (column 0 X = 10 raised to the first number, column 1 Y); an
    // empty table for a text that holds nothing. Raises VbError for fewer than four lines, a line
    // without a second number, a part that is not a number or a point beyond a double.
    static DoubleArray2D parse(const QString& text);

private:
    static std::vector<double> point(QString line);
};

}  // namespace zeq
