/*
 * Derives the goodness-of-fit figures in two passes: the mean of the observed values first, then
 * the three sums around it.
 */
#include "regression/RegressionStatistics.h"

#include <cmath>
#include <numeric>

namespace zeq {

RegressionStatistics RegressionStatistics::compute(std::span<const double> observed, std::span<const double> fitted,
                                                   int parameterCount) {
    const double n = double(observed.size());
    const double mean = std::accumulate(observed.begin(), observed.end(), 0.0) / n;
    RegressionStatistics s;
    // The length comes from observed alone, so fitted must hold at least as many values.
    for (std::size_t i = 0; i < observed.size(); ++i) {
        s.sse += (observed[i] - fitted[i]) * (observed[i] - fitted[i]);
        s.ssr += (fitted[i] - mean) * (fitted[i] - mean);
        s.sst += (observed[i] - mean) * (observed[i] - mean);
    }
    // A constant Y has SST 0, which cannot divide.
    if (s.sst > 0) {
        s.r2 = 1 - s.sse / s.sst;
    } else {
        s.r2 = s.sse == 0 ? 1 : 0;
    }
    const double freedom = n - parameterCount;
    // With n = 5, p = 2 and R2 = 0.9: 1 - 0.1 x 4 / 3 = 0.867.
    s.r2Adjusted = 1 - (1 - s.r2) * (n - 1) / freedom;
    s.residualStandardError = std::sqrt(s.sse / freedom);
    return s;
}

}  // namespace zeq
