#pragma once

#include <span>

namespace zeq {

// The goodness-of-fit figures of one solved regression.
struct RegressionStatistics {
    double sse = 0;                    // residual sum of squares: sum (y - fitted)^2
    double ssr = 0;                    // regression sum of squares: sum (fitted - mean y)^2
    double sst = 0;                    // total sum of squares: sum (y - mean y)^2
    double r2 = 0;                     // 1 - SSE/SST; with SST 0: 1 for SSE 0, else 0
    double r2Adjusted = 0;             // 1 - (1 - R2)(n - 1)/(n - p)
    double residualStandardError = 0;  // sqrt(SSE/(n - p))

    // Needs more observations than parameters.
    static RegressionStatistics compute(std::span<const double> observed, std::span<const double> fitted,
                                        int parameterCount);
};

}  // namespace zeq
