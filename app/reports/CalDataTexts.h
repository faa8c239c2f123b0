#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "profile/udtCalData.h"

namespace zeq {

// The texts the calibration records window and its report make of a record: the grid rows, the
// clipboard texts and the list entry.
class CalDataTexts {
public:
    static inline const QString TagsHeader = QStringLiteral("Field\tValue\tField\tValue");

    // The field-tag lines of the record's tag report, without its title, date and blank line,
    // its closing blank and "=" lines, and a last tag line that holds only the empty spare slot.
    static QStringList tagLines(const udtCalData& record);
    // The data report's lines: the header line, then one line per data row.
    static QStringList dataLines(const udtCalData& record);
    // The tag report, CR LF, the data report.
    static QString recordText(const udtCalData& record);
    // Every record's text followed by three CR LF.
    static QString allRecordsText(const QList<udtCalData>& records);
    // The list entry: the index in decimal, " - ", the identifier.
    static QString entryText(int32_t index, const QString& id);
    // One cell per CR LF-ended line: the headers of the visible columns, then row by row the
    // values of those columns.
    static QString dataTableText(const udtCalDataTable& table, const QList<bool>& visible);
    // What of the table the device did not send whole, for the window and the status line:
    // "Incomplete: 4 of 200 data points came" and "cells that could not be read: " with the
    // first few of them by row and header ("row 1 K"), joined by "; " and begun in capitals;
    // empty for a whole table.
    static QString shortfall(const udtCalDataTable& table);
    // How many of the table's columns are visible.
    static int32_t visibleCount(const udtCalDataTable& table, const QList<bool>& visible);
};

}  // namespace zeq
