/*
 * Finds the extremes of a series by linear scan; emptiness is tested first because an end iterator
 * must not be dereferenced.
 */
#include "regression/RegressionSeries.h"

#include <algorithm>
#include <limits>

namespace zeq {

double RegressionSeries::minimum() const {
    return values.empty() ? std::numeric_limits<double>::quiet_NaN() : *std::min_element(values.begin(), values.end());
}

double RegressionSeries::maximum() const {
    return values.empty() ? std::numeric_limits<double>::quiet_NaN() : *std::max_element(values.begin(), values.end());
}

}  // namespace zeq
