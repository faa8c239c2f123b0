#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "common/ValueText.h"

namespace zeq {

// The data table of a calibration record. Only what the device sent is held: the announced
// counts bound it, and never decide what is allocated.
struct udtCalDataTable {
    QStringList Headers;  // the column headers that came, in column order
    int16_t Columns = 0;
    // The rows the data points fill; a last row the points stop short in counts.
    int16_t Rows = 0;
    // Row by row: row r, column c (both from 0) at r * Columns + c. A cell that came but is no
    // finite number is empty.
    QList<std::optional<double>> DataPoint;
    // How many data points the device announced: more than DataPoint holds when the record
    // stopped short.
    int32_t AnnouncedPoints = 0;
    QString Report;  // the table as a ready-made text report

    // The text of the data point at `index` as the reports write it: empty for a cell that is
    // empty or did not come.
    QString CellText(qsizetype index) const {
        const std::optional<double> point = DataPoint.value(index);
        return point ? ValueText::fromDouble(*point) : QString();
    }

    friend bool operator==(const udtCalDataTable&, const udtCalDataTable&) = default;
};

}  // namespace zeq
