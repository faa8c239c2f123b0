#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "regression/LinearModel.h"

namespace zeq {

// Direct least squares for a model linear in its parameters (GSL): Householder QR of the design
// with its columns scaled near unit length by powers of two (exact, so the scaled problem is the
// given one), then refinement of the augmented system with its residuals summed to about twice
// double precision, while the corrections shrink. Plain QR loses digits in proportion to the
// condition number (1E-5 at 1E11); the refined parameters hold to near double precision while
// the scaled condition number stays well below 1/DBL_EPSILON.
class LinearLeastSquares {
public:
    struct Solution {
        int rank = 0;                    // numerical rank of the design (columns scaled)
        std::vector<double> parameters;  // empty when the design is not of full rank
        std::vector<double> fitted;      // offset + design x parameters
        std::vector<double> covariance;  // (D'D)^-1, row-major p x p
    };

    static Solution solve(const LinearModel& model, std::span<const double> y);

    // Rank of a row-major n x p matrix, every column scaled to unit length so the test sees
    // dependence, not scale (pivoted QR; limit max(n, p) x DBL_EPSILON x the largest pivot).
    static int numericalRank(std::span<const double> matrix, std::size_t columns);
};

}  // namespace zeq
