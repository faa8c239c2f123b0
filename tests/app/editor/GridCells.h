#pragma once

#include <QString>
#include <QStringList>

#include "profile/TablePoints.h"
#include "tests/support/GridText.h"
#include "widgets/FlexGrid.h"

namespace zeq::test {

// Fills a table grid from text in the form cells() gives; the header row comes from the
// first row.
inline void setCells(FlexGrid& grid, const QString& text) {
    const QStringList rows = text.split('/');
    grid.setRows(1);
    grid.setFormatString(rows.first());
    for (qsizetype r = 1; r < rows.size(); ++r) grid.AddItem(QString(rows[r]).replace('|', '\t'));
}

// Every point as "X,Y", joined by " ".
inline QString points(const TablePoints& table) {
    QStringList out;
    for (int16_t i = 1; i <= table.Count(); ++i) out << table.Item(i).X + ',' + table.Item(i).Y;
    return out.join(' ');
}

}  // namespace zeq::test
