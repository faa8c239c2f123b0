#pragma once

#include "calibration/Curve40Record.h"
#include "common/DoubleArray2D.h"

namespace zeq {

// One raw data set: its points (column 0 Roshko, column 1 Strouhal) and their 40-point form.
struct DataSetRecord {
    DoubleArray2D Points;
    Curve40Record Curve40;

    bool operator==(const DataSetRecord&) const = default;
};

}  // namespace zeq
