#pragma once

#include <QString>
#include <QStringList>

#include "widgets/FlexGrid.h"

namespace zeq::test {

// Every cell's text, row by row: cells joined by "|", rows by "/".
inline QString cells(const FlexGrid& grid) {
    QStringList rows;
    for (int r = 0; r < grid.Rows(); ++r) {
        QStringList row;
        for (int c = 0; c < grid.Cols(); ++c) row << grid.TextMatrix(r, c);
        rows << row.join('|');
    }
    return rows.join('/');
}

}  // namespace zeq::test
