/*
 * Solves a linear model in the least-squares sense and returns an empty parameter vector when the
 * design is short of full rank. The rank test comes first, because the triangular solves later
 * divide by the diagonal of R. The design is then scaled, factored by QR and solved once, and the
 * refinement improves that solution in place, using both the scaled design and its factors.
 * Parameters and covariance are computed in scaled units and converted back at the end.
 */
#include "regression/LinearLeastSquares.h"

#include <gsl/gsl_blas.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_linalg.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "regression/ExactSum.h"
#include "regression/GslHandles.h"

namespace zeq {

namespace {

// Running out of steps is no failure: solve then keeps the x of the last step.
constexpr int kMaxRefinements = 8;

double maxAbs(const gsl_vector* v) {
    double m = 0;
    for (std::size_t i = 0; i < v->size; ++i) m = std::max(m, std::fabs(gsl_vector_get(v, i)));
    return m;
}

// The design with column j divided by scale[j], a power of two near its length.
gsl::Matrix scaledDesign(const LinearModel& model, std::vector<double>& scale) {
    const std::size_t n = model.observations(), p = model.parameterCount();
    gsl::Matrix a = gsl::matrix(n, p);
    scale.assign(p, 1.0);
    for (std::size_t j = 0; j < p; ++j) {
        double sum = 0;
        for (std::size_t i = 0; i < n; ++i) sum += model.at(i, j) * model.at(i, j);
        // frexp writes the length as m x 2^exponent with m in [0.5, 1), so the scaled column has
        // length m. A column of length 5 is 0.625 x 2^3: its scale is 8 and its scaled length
        // 0.625.
        int exponent = 0;
        std::frexp(std::sqrt(sum), &exponent);
        scale[j] = std::ldexp(1.0, exponent);
        for (std::size_t i = 0; i < n; ++i)
            gsl_matrix_set(a.get(), i, j, model.at(i, j) / scale[j]);
    }
    return a;
}

// Refinement of the augmented system [I A; A' 0][r; x] = [b; 0], A the scaled design and QR
// its factors: the system's residuals summed exactly, the corrections through the factors.
class Refinement {
public:
    // The three pointers are borrowed and must outlive this object. m_f (n values) and m_g (p
    // values) are work space that each step overwrites.
    Refinement(const gsl_matrix* a, const gsl_matrix* qr, const gsl_vector* tau)
        : m_a(a), m_qr(qr), m_tau(tau), m_f(gsl::vector(a->size1)), m_g(gsl::vector(a->size2)) {}

    // One step on (r, x) for b = y - offset; returns the largest correction of x.
    double step(std::span<const double> y, std::span<const double> offset, gsl_vector* r,
                gsl_vector* x) {
        const std::size_t n = m_a->size1, p = m_a->size2;
        const double* a = m_a->data;
        // f = y - offset - r - Ax, the error left in the first block row. y and offset enter the
        // sum separately, so the rounding of their difference in b is not carried into the
        // correction.
        for (std::size_t i = 0; i < n; ++i) {
            ExactSum t;
            t.add(y[i]);
            t.add(-offset[i]);
            t.add(-r->data[i * r->stride]);
            for (std::size_t j = 0; j < p; ++j)
                t.addProduct(-a[i * m_a->tda + j], x->data[j * x->stride]);
            gsl_vector_set(m_f.get(), i, t.value());
        }
        // g = -A'r, the error in the second block row; it vanishes when r is orthogonal to every
        // column.
        for (std::size_t j = 0; j < p; ++j) {
            ExactSum t;
            for (std::size_t i = 0; i < n; ++i)
                t.addProduct(-a[i * m_a->tda + j], r->data[i * r->stride]);
            gsl_vector_set(m_g.get(), j, t.value());
        }
        // With A = Q[R; 0]: h = R'^-1 g, d = Q'f; then dr = Q[h; d2] and dx = R^-1 (d1 - h).
        gsl_matrix_const_view R = gsl_matrix_const_submatrix(m_qr, 0, 0, p, p);
        gsl_blas_dtrsv(CblasUpper, CblasTrans, CblasNonUnit, &R.matrix, m_g.get());
        gsl_linalg_QR_QTvec(m_qr, m_tau, m_f.get());
        // Both values are read before either is overwritten. Afterwards m_f holds [h; d2], its
        // tail untouched, and m_g holds d1 - h, ready for the two transformations below.
        for (std::size_t j = 0; j < p; ++j) {
            const double d1 = gsl_vector_get(m_f.get(), j), h = gsl_vector_get(m_g.get(), j);
            gsl_vector_set(m_f.get(), j, h);
            gsl_vector_set(m_g.get(), j, d1 - h);
        }
        gsl_linalg_QR_Qvec(m_qr, m_tau, m_f.get());
        gsl_blas_dtrsv(CblasUpper, CblasNoTrans, CblasNonUnit, &R.matrix, m_g.get());
        gsl_vector_add(r, m_f.get());
        gsl_vector_add(x, m_g.get());
        return maxAbs(m_g.get());
    }

private:
    const gsl_matrix* m_a;
    const gsl_matrix* m_qr;
    const gsl_vector* m_tau;
    gsl::Vector m_f, m_g;
};

// (A'A)^-1 of the unscaled design from the triangular factor of the scaled one.
std::vector<double> covarianceOf(const gsl_matrix* qr, const std::vector<double>& scale) {
    // With A = QR, (A'A)^-1 is R^-1 times its own transpose, so Q is not needed.
    const std::size_t p = scale.size();
    gsl_matrix_const_view R = gsl_matrix_const_submatrix(qr, 0, 0, p, p);
    gsl::Matrix inverse = gsl::matrix(p, p);  // R^-1, column by column
    gsl::Vector column = gsl::vector(p);
    for (std::size_t k = 0; k < p; ++k) {
        gsl_vector_set_basis(column.get(), k);
        gsl_blas_dtrsv(CblasUpper, CblasNoTrans, CblasNonUnit, &R.matrix, column.get());
        gsl_matrix_set_col(inverse.get(), k, column.get());
    }
    std::vector<double> covariance(p * p);
    for (std::size_t i = 0; i < p; ++i) {
        for (std::size_t j = 0; j < p; ++j) {
            double sum = 0;
            // R^-1 is upper triangular, so products with k below max(i, j) are zero. For p = 3,
            // element (0, 2) needs k = 2 only.
            for (std::size_t k = std::max(i, j); k < p; ++k) {
                sum += gsl_matrix_get(inverse.get(), i, k) * gsl_matrix_get(inverse.get(), j, k);
            }
            // Undoes the scaling of both columns: with scales 4 and 2 the sum is divided by 8.
            covariance[i * p + j] = sum / (scale[i] * scale[j]);
        }
    }
    return covariance;
}

}  // namespace

LinearLeastSquares::Solution LinearLeastSquares::solve(const LinearModel& model,
                                                       std::span<const double> y) {
    Solution s;
    const std::size_t n = model.observations(), p = model.parameterCount();
    s.rank = numericalRank(model.design(), p);
    // The empty parameters tell the caller that there is no solution; only the rank is set.
    if (s.rank < int(p) || n < p) return s;

    gsl_set_error_handler_off();  // GSL's default handler aborts the process
    std::vector<double> scale;
    const gsl::Matrix a = scaledDesign(model, scale);
    gsl::Matrix qr = gsl::matrix(n, p);
    // The decomposition overwrites its input, while the refinement still needs the scaled design
    // itself, hence the copy.
    gsl_matrix_memcpy(qr.get(), a.get());
    gsl::Vector tau = gsl::vector(p), x = gsl::vector(p), r = gsl::vector(n), b = gsl::vector(n);
    for (std::size_t i = 0; i < n; ++i) gsl_vector_set(b.get(), i, y[i] - model.offset()[i]);
    gsl_linalg_QR_decomp(qr.get(), tau.get());
    gsl_linalg_QR_lssolve(qr.get(), tau.get(), b.get(), x.get(), r.get());

    // Refine while the corrections shrink; stop once they are below rounding.
    Refinement refinement(a.get(), qr.get(), tau.get());
    gsl::Vector last = gsl::vector(p);
    // Infinity lets any finite first correction count as progress.
    double previous = INFINITY;
    for (int step = 0; step < kMaxRefinements; ++step) {
        gsl_vector_memcpy(last.get(), x.get());
        const double correction = refinement.step(y, model.offset(), r.get(), x.get());
        // Only x is put back. r keeps the rejected step, which does no harm as nothing reads it
        // after the loop.
        if (!(correction < previous)) {  // no longer converging: keep the last good step
            gsl_vector_memcpy(x.get(), last.get());
            break;
        }
        if (correction <= DBL_EPSILON * maxAbs(x.get())) break;
        previous = correction;
    }

    s.parameters.resize(p);
    // Column j was divided by scale[j], so x[j] is scale[j] times the parameter: 24 at scale 8
    // means 3.
    for (std::size_t j = 0; j < p; ++j) s.parameters[j] = gsl_vector_get(x.get(), j) / scale[j];
    s.fitted = model.valuesAt(s.parameters);
    s.covariance = covarianceOf(qr.get(), scale);
    return s;
}

int LinearLeastSquares::numericalRank(std::span<const double> matrix, std::size_t columns) {
    const std::size_t p = columns;
    // The row count follows from the size; the test on p avoids a division by zero.
    const std::size_t n = p ? matrix.size() / p : 0;
    if (n == 0 || p == 0) return 0;
    gsl::Matrix a = gsl::matrix(n, p);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < p; ++j) gsl_matrix_set(a.get(), i, j, matrix[i * p + j]);
    }
    for (std::size_t j = 0; j < p; ++j) {
        gsl_vector_view column = gsl_matrix_column(a.get(), j);
        const double norm = gsl_blas_dnrm2(&column.vector);
        // One zero or non-finite column makes the whole result 0, whatever the other columns hold,
        // since it cannot be scaled to unit length.
        if (norm == 0 || !std::isfinite(norm)) return 0;
        gsl_vector_scale(&column.vector, 1 / norm);
    }
    gsl::Vector tau = gsl::vector(std::min(n, p));
    gsl::Vector norms = gsl::vector(p);
    gsl::Permutation permutation(gsl_permutation_alloc(p));
    int signum = 0;
    gsl_linalg_QRPT_decomp(a.get(), tau.get(), permutation.get(), &signum, norms.get());
    // Pivoting brings the largest remaining column forward, so the first diagonal element sets the
    // scale. With 100 rows, 3 columns and a first pivot of 1, the limit is about 2.2E-14; a
    // repeated column leaves a pivot of rounding size.
    const double limit =
        double(std::max(n, p)) * DBL_EPSILON * std::fabs(gsl_matrix_get(a.get(), 0, 0));
    int rank = 0;
    for (std::size_t k = 0; k < std::min(n, p); ++k) {
        if (std::fabs(gsl_matrix_get(a.get(), k, k)) > limit) ++rank;
    }
    return rank;
}

}  // namespace zeq
