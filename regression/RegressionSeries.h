#pragma once

#include <QString>
#include <vector>

namespace zeq {

// One named column of numbers: an observed variable or a result table.
struct RegressionSeries {
    QString name;
    std::vector<double> values;

    // NaN for an empty series.
    double minimum() const;
    double maximum() const;
};

}  // namespace zeq
