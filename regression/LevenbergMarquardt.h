#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace zeq {

// Unweighted least squares by Levenberg-Marquardt (GSL trust region, central-difference
// Jacobian). The caller supplies the residuals; the solver knows nothing of models.
class LevenbergMarquardt {
public:
    // Fills `residuals` for `parameters`; false when they are not finite there.
    using Residuals = std::function<bool(std::span<const double> parameters,
                                         std::span<double> residuals)>;

    struct Settings {
        int maxIterations = 250;
        int maxUnchangedIterations = 10;
        double tolerance = 1E-15;
    };

    enum class Status {
        Converged,       // a convergence test passed, or no step can lower the sum any more
        IterationLimit,  // maxIterations steps without converging
        NotFinite,       // the residuals are not finite at the start values
        Failed,          // the solver gave up (see detail)
    };

    struct Outcome {
        Status status = Status::Failed;
        int iterations = 0;
        std::vector<double> parameters;
        std::vector<double> sumOfSquares;  // at the start and after every iteration
        int rank = 0;                      // numerical rank of the Jacobian at the end
        std::vector<double> covariance;    // (J'J)^-1, row-major p x p, when of full rank
        std::vector<std::size_t> flatAtStart;  // parameters the residuals do not change with at the start
        QString detail;
    };

    static Outcome solve(const Residuals& residuals, std::size_t observations,
                         std::vector<double> start, const Settings& settings);
};

}  // namespace zeq
