#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace zeq {

// The data table of a calibration record.
struct udtCalDataTable {
    QStringList Headers;
    int16_t Columns = 0;
    int16_t Rows = 0;
    // Row by row: row r, column c (both from 0) at r * Columns + c.
    QList<double> DataPoint;
    QString Report;  // the table as a ready-made text report

    friend bool operator==(const udtCalDataTable&, const udtCalDataTable&) = default;
};

}  // namespace zeq
