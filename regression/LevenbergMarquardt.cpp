/*
 * Fits parameters by nonlinear least squares with GSL's trust-region solver. solve checks the
 * start values, then GSL calls back into residualsOf and jacobianOf while the loop iterates to
 * convergence, an error or the iteration limit; finish then extracts the parameters, rank and
 * covariance. The callbacks share one Problem through a void pointer and overwrite its buffers on
 * each evaluation, so a Problem serves a single solve at a time.
 */
#include "regression/LevenbergMarquardt.h"

#include <gsl/gsl_blas.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_multifit_nlinear.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

#include "regression/GslHandles.h"
#include "regression/LinearLeastSquares.h"

namespace zeq {

namespace {

// A trial step into a region where the residuals are not finite counts as a very poor step, so
// the trust region shrinks instead of the fit ending there.
constexpr double kPenalty = 1E100;

// `residuals` points at the caller's function and is not owned. Both vectors are sized before the
// solver starts, and the callbacks rely on those sizes.
struct Problem {
    const LevenbergMarquardt::Residuals* residuals;
    std::vector<double> parameters;
    std::vector<double> values;
};

int residualsOf(const gsl_vector* x, void* data, gsl_vector* f) {
    auto* problem = static_cast<Problem*>(data);
    for (std::size_t j = 0; j < x->size; ++j) problem->parameters[j] = gsl_vector_get(x, j);
    // The solver hands in views with any stride (columns of the Jacobian), hence the copies.
    const bool finite = (*problem->residuals)(problem->parameters, problem->values);
    // When the model reports failure, every residual becomes the penalty; otherwise just the
    // non-finite ones do. The square of the penalty, 1E200, still fits in a double, so the sum of
    // squares stays finite.
    for (std::size_t i = 0; i < f->size; ++i) {
        const double r = problem->values[i];
        gsl_vector_set(f, i, finite && std::isfinite(r) ? r : kPenalty);
    }
    return GSL_SUCCESS;
}

// Fills `values` at the problem's parameters with parameter j moved by `step`.
bool residualsAt(Problem& problem, const gsl_vector* x, std::size_t j, double step, std::vector<double>& values) {
    // Reloading all parameters from x removes the step left by the previous call.
    for (std::size_t k = 0; k < x->size; ++k) problem.parameters[k] = gsl_vector_get(x, k);
    problem.parameters[j] += step;
    return (*problem.residuals)(problem.parameters, values) &&
           std::all_of(values.begin(), values.end(), [](double r) { return std::isfinite(r); });
}

// Fourth-order central differences (Richardson): Jacobian errors shift the solution wherever the
// residuals are not zero, so a plain difference quotient costs digits the callers compare.
int jacobianOf(const gsl_vector* x, void* data, gsl_matrix* jacobian) {
    auto* problem = static_cast<Problem*>(data);
    const std::size_t n = problem->values.size();
    std::vector<double> up(n), down(n), up2(n), down2(n);
    // The fifth root of the machine epsilon, about 7.4E-4, balances the truncation error, which
    // grows as h^4, against rounding error, which grows as 1/h.
    static const double kStep = std::pow(DBL_EPSILON, 0.2);
    for (std::size_t j = 0; j < x->size; ++j) {
        const double xj = gsl_vector_get(x, j);
        // The step scales with the parameter: 200 gives about 0.148. A zero parameter has no
        // scale, so the bare factor is used.
        const double h = xj == 0 ? kStep : kStep * std::fabs(xj);
        // The two near points are required; without them the error code makes GSL's init or
        // iterate call fail.
        if (!residualsAt(*problem, x, j, h, up) || !residualsAt(*problem, x, j, -h, down)) return GSL_EDOM;
        // If a far point is not finite, as near the edge of the model's domain, the whole column
        // falls back to the two-point difference.
        const bool wide = residualsAt(*problem, x, j, 2 * h, up2) && residualsAt(*problem, x, j, -2 * h, down2);
        for (std::size_t i = 0; i < n; ++i) {
            // For r = x^3 at x = 1 with h = 0.1, the wide form gives (8 * 0.602 - 1.216) / 1.2 =
            // 3, the exact slope, while the two-point form gives 3.01.
            const double d = wide ? (8 * (up[i] - down[i]) - (up2[i] - down2[i])) / (12 * h) : (up[i] - down[i]) / (2 * h);
            gsl_matrix_set(jacobian, i, j, d);
        }
    }
    return GSL_SUCCESS;
}

struct WorkspaceFree {
    void operator()(gsl_multifit_nlinear_workspace* w) const { gsl_multifit_nlinear_free(w); }
};

double sumOfSquares(gsl_multifit_nlinear_workspace* w) {
    double sum = 0;
    const gsl_vector* f = gsl_multifit_nlinear_residual(w);
    gsl_blas_ddot(f, f, &sum);
    return sum;
}

// Rank of the Jacobian, its rows copied out of the solver's matrix.
int rankOf(const gsl_matrix* jacobian) {
    // Copying element by element yields contiguous rows of p values, whatever row spacing the GSL
    // matrix uses.
    const std::size_t n = jacobian->size1, p = jacobian->size2;
    std::vector<double> rows(n * p);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < p; ++j) rows[i * p + j] = gsl_matrix_get(jacobian, i, j);
    }
    return LinearLeastSquares::numericalRank(rows, p);
}

// Columns of the Jacobian that are zero at every observation.
std::vector<std::size_t> zeroColumns(const gsl_matrix* jacobian) {
    std::vector<std::size_t> columns;
    for (std::size_t j = 0; j < jacobian->size2; ++j) {
        bool zero = true;
        // The test is for exact zero, so a parameter with a tiny but real influence is not listed.
        for (std::size_t i = 0; i < jacobian->size1 && zero; ++i) zero = gsl_matrix_get(jacobian, i, j) == 0;
        if (zero) columns.push_back(j);
    }
    return columns;
}

// Runs however the loop ended, so a fit stopped by the limit or an error still reports its last
// position. The block copy relies on stride 1, which GSL's own allocated vectors have.
void finish(gsl_multifit_nlinear_workspace* w, LevenbergMarquardt::Outcome& outcome) {
    const gsl_vector* x = gsl_multifit_nlinear_position(w);
    const std::size_t p = x->size;
    outcome.parameters.assign(x->data, x->data + p);
    const gsl_matrix* jacobian = gsl_multifit_nlinear_jac(w);
    outcome.rank = rankOf(jacobian);
    // Without full rank the covariance cannot be formed, so it is left unfilled; check the rank
    // before reading it.
    if (outcome.rank < int(p)) return;
    gsl::Matrix covariance = gsl::matrix(p, p);
    // This is the inverse of J^T J, not multiplied by the residual variance.
    gsl_multifit_nlinear_covar(jacobian, 0.0, covariance.get());
    outcome.covariance.resize(p * p);
    for (std::size_t i = 0; i < p; ++i) {
        for (std::size_t j = 0; j < p; ++j) outcome.covariance[i * p + j] = gsl_matrix_get(covariance.get(), i, j);
    }
}

}  // namespace

LevenbergMarquardt::Outcome LevenbergMarquardt::solve(const Residuals& residuals, std::size_t observations,
                                                      std::vector<double> start, const Settings& settings) {
    Outcome outcome;
    // The early returns below thus hand back the start values.
    outcome.parameters = start;
    const std::size_t p = start.size();
    if (p == 0 || observations < p) {
        outcome.detail = QStringLiteral("fewer observations than parameters");
        return outcome;
    }
    Problem problem{&residuals, std::vector<double>(p), std::vector<double>(observations)};
    // Checked directly because residualsOf would replace bad values with the penalty and hide the
    // failure from GSL.
    if (!residuals(start, problem.values) ||
        !std::all_of(problem.values.begin(), problem.values.end(), [](double r) { return std::isfinite(r); })) {
        outcome.status = Status::NotFinite;
        outcome.detail = QStringLiteral("the model is not finite at the data for the start values");
        return outcome;
    }

    // The setting applies to the whole process; from here on failures arrive as status codes.
    gsl_set_error_handler_off();  // GSL's default handler aborts the process
    gsl_multifit_nlinear_parameters parameters = gsl_multifit_nlinear_default_parameters();
    parameters.trs = gsl_multifit_nlinear_trs_lm;
    gsl_multifit_nlinear_fdf fdf{};
    fdf.f = residualsOf;
    fdf.df = jacobianOf;
    fdf.n = observations;
    fdf.p = p;
    fdf.params = &problem;
    std::unique_ptr<gsl_multifit_nlinear_workspace, WorkspaceFree> w(
        gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &parameters, observations, p));
    gsl_vector_view x0 = gsl_vector_view_array(start.data(), p);
    if (int status = gsl_multifit_nlinear_init(&x0.vector, &fdf, w.get()); status != GSL_SUCCESS) {
        outcome.detail = QString::fromUtf8(gsl_strerror(status));
        return outcome;
    }
    // Must be read before the first iteration, which overwrites the Jacobian.
    outcome.flatAtStart = zeroColumns(gsl_multifit_nlinear_jac(w.get()));  // init evaluated it at the start

    double previous = sumOfSquares(w.get());
    // The start value is entry 0, so the list holds one entry more than the iterations counted.
    outcome.sumOfSquares.push_back(previous);
    int unchanged = 0;
    const double tol = settings.tolerance;
    for (;;) {
        // Testing before the step means a limit of 0 performs no iteration.
        if (outcome.iterations >= settings.maxIterations) {
            outcome.status = Status::IterationLimit;
            break;
        }
        const int status = gsl_multifit_nlinear_iterate(w.get());
        if (status == GSL_ENOPROG) {  // no step lowers the sum: a minimum to machine precision
            outcome.status = Status::Converged;
            break;
        }
        if (status != GSL_SUCCESS) {
            outcome.detail = QString::fromUtf8(gsl_strerror(status));
            break;
        }
        ++outcome.iterations;
        const double current = sumOfSquares(w.get());
        outcome.sumOfSquares.push_back(current);
        int info = 0;
        // One tolerance serves all three of GSL's criteria; which of them was met, in `info`, is
        // not kept.
        if (gsl_multifit_nlinear_test(tol, tol, tol, &info, w.get()) == GSL_SUCCESS) {
            outcome.status = Status::Converged;
            break;
        }
        // Counts consecutive steps with a negligible relative drop. With tol 0.001 and a previous
        // sum of 100, a drop of 0.05 counts and a drop of 0.5 resets to 0. A sum already at 0
        // counts too, because the comparison includes equality.
        unchanged = previous - current <= tol * previous ? unchanged + 1 : 0;
        previous = current;
        if (unchanged >= settings.maxUnchangedIterations) {
            outcome.status = Status::Converged;
            break;
        }
    }
    finish(w.get(), outcome);
    return outcome;
}

}  // namespace zeq
