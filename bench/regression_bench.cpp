// The six built-in calibration equations (and two well-conditioned polynomials) fitted to a
// 40-point Roshko-Strouhal series by the regression layer, which solves these linear models
// directly. In the same run and interleaved with it: a bare direct solve (the design matrix from
// the formula, then a GSL QR least-squares solve), timed by thread CPU time; over_qr is the fit's
// time over the bare solve's. The agreement counters compare the fit with a reference solve in
// quadruple precision (Householder QR, columns scaled): the largest relative difference of a
// parameter, of a fitted value (result table), of a prediction from the formula, and of R2;
// ld_ref_diff is how far a long-double solve of the same kind lies from that reference, and
// pred_floor how far the predictions move when the reference's own parameters are rounded to
// double: the closest any fit with double parameters can come where the terms cancel.
#include <benchmark/benchmark.h>
#include <gsl/gsl_blas.h>
#include <gsl/gsl_linalg.h>
#include <quadmath.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

#include "regression/RegressionFit.h"

using namespace zeq;

namespace {

struct Equation {
    const char* name;
    const char* model;
};

const Equation kEquations[] = {
    {"TC eq6405", "a+b*ln(x)+c/ln(x)+d*(ln(x))^2+e/(ln(x))^2+f*(ln(x))^3+g/(ln(x))^3+h*(ln(x))^4+i/(ln(x))^4"},
    {"Polynomial 10th Order",
     "a+b*log(x)+c*log(x)^2+d*log(x)^3+e*log(x)^4+f*log(x)^5+g*log(x)^6+h*log(x)^7+i*log(x)^8+j*log(x)^9+k*log(x)^10"},
    {"Polynomial 9th Order",
     "a+b*log(x)+c*log(x)^2+d*log(x)^3+e*log(x)^4+f*log(x)^5+g*log(x)^6+h*log(x)^7+i*log(x)^8+j*log(x)^9"},
    {"Polynomial 8th Order", "a+b*log(x)+c*log(x)^2+d*log(x)^3+e*log(x)^4+f*log(x)^5+g*log(x)^6+h*log(x)^7+i*log(x)^8"},
    {"Polynomial 7th Order", "a+b*log(x)+c*log(x)^2+d*log(x)^3+e*log(x)^4+f*log(x)^5+g*log(x)^6+h*log(x)^7"},
    {"Polynomial 6th Order", "a+b*log(x)+c*log(x)^2+d*log(x)^3+e*log(x)^4+f*log(x)^5+g*log(x)^6"},
    // Well-conditioned references for the agreement figures.
    {"Polynomial 2nd Order", "a+b*log(x)+c*log(x)^2"},
    {"Polynomial 3rd Order", "a+b*log(x)+c*log(x)^2+d*log(x)^3"},
};

// A turbine meter's curve from Roshko 1000 to 100000: a smooth rise with a hump, plus a small
// deterministic scatter as a test stand gives.
struct Series {
    RegressionSeries x{"Roshko", {}};
    RegressionSeries y{"Strouhal", {}};
    Series() {
        for (int i = 0; i < 40; ++i) {
            const double t = 3 + 2.0 * i / 39;
            x.values.push_back(std::pow(10, t));
            y.values.push_back(1.05 + 0.02 * std::tanh(1.5 * (t - 3.6)) - 0.004 * (t - 4) * (t - 4) +
                               2E-4 * std::sin(7.3 * i));
        }
    }
};
const Series& series() {
    static const Series s;
    return s;
}

using MatrixPtr = std::unique_ptr<gsl_matrix, decltype(&gsl_matrix_free)>;
using VectorPtr = std::unique_ptr<gsl_vector, decltype(&gsl_vector_free)>;

// Column j of the design matrix is the model with parameter j at 1 and the others at 0.
MatrixPtr designOf(const ModelFormula& formula) {
    const auto& x = series().x.values;
    const std::size_t n = x.size(), p = std::size_t(formula.parameterNames().size());
    MatrixPtr a(gsl_matrix_alloc(n, p), gsl_matrix_free);
    std::vector<double> unit(p, 0.0);
    for (std::size_t j = 0; j < p; ++j) {
        unit[j] = 1;
        for (std::size_t i = 0; i < n; ++i) gsl_matrix_set(a.get(), i, j, formula.evaluate(x[i], unit));
        unit[j] = 0;
    }
    return a;
}

// The bare direct solve the fit is timed against.
std::vector<double> solveByQr(const char* model) {
    const auto parsed = ModelFormula::parse(model);
    MatrixPtr a = designOf(*parsed.formula);
    const std::size_t n = a->size1, p = a->size2;
    VectorPtr tau(gsl_vector_alloc(p), gsl_vector_free);
    VectorPtr solution(gsl_vector_alloc(p), gsl_vector_free);
    VectorPtr residual(gsl_vector_alloc(n), gsl_vector_free);
    gsl_vector_const_view b = gsl_vector_const_view_array(series().y.values.data(), n);
    gsl_linalg_QR_decomp(a.get(), tau.get());
    gsl_linalg_QR_lssolve(a.get(), tau.get(), &b.vector, solution.get(), residual.get());
    return {solution->data, solution->data + p};
}

double conditionOf(const gsl_matrix* design) {
    const std::size_t n = design->size1, p = design->size2;
    MatrixPtr a(gsl_matrix_alloc(n, p), gsl_matrix_free);
    gsl_matrix_memcpy(a.get(), design);
    for (std::size_t j = 0; j < p; ++j) {
        gsl_vector_view column = gsl_matrix_column(a.get(), j);
        gsl_vector_scale(&column.vector, 1 / gsl_blas_dnrm2(&column.vector));
    }
    MatrixPtr v(gsl_matrix_alloc(p, p), gsl_matrix_free);
    VectorPtr s(gsl_vector_alloc(p), gsl_vector_free), work(gsl_vector_alloc(p), gsl_vector_free);
    gsl_linalg_SV_decomp(a.get(), v.get(), s.get(), work.get());
    return gsl_vector_get(s.get(), 0) / gsl_vector_get(s.get(), p - 1);
}

template <typename T>
T squareRoot(T v);
template <>
long double squareRoot(long double v) { return sqrtl(v); }
template <>
__float128 squareRoot(__float128 v) { return sqrtq(v); }

// Householder least squares in T on the double design, columns scaled to unit length.
template <typename T>
std::vector<T> referenceSolve(const gsl_matrix* design, const std::vector<double>& y) {
    const std::size_t n = design->size1, p = design->size2;
    std::vector<T> a(n * p), b(y.begin(), y.end()), scale(p), x(p);
    for (std::size_t j = 0; j < p; ++j) {
        T sum = 0;
        for (std::size_t i = 0; i < n; ++i) sum += T(gsl_matrix_get(design, i, j)) * gsl_matrix_get(design, i, j);
        scale[j] = squareRoot<T>(sum);
        for (std::size_t i = 0; i < n; ++i) a[i * p + j] = gsl_matrix_get(design, i, j) / scale[j];
    }
    for (std::size_t k = 0; k < p; ++k) {
        T norm = 0;
        for (std::size_t i = k; i < n; ++i) norm += a[i * p + k] * a[i * p + k];
        norm = squareRoot<T>(norm);
        const T alpha = a[k * p + k] > 0 ? -norm : norm;
        std::vector<T> v(n, 0);
        for (std::size_t i = k; i < n; ++i) v[i] = a[i * p + k];
        v[k] -= alpha;
        T vv = 0;
        for (std::size_t i = k; i < n; ++i) vv += v[i] * v[i];
        auto reflect = [&](auto at) {
            T d = 0;
            for (std::size_t i = k; i < n; ++i) d += v[i] * at(i);
            d = 2 * d / vv;
            for (std::size_t i = k; i < n; ++i) at(i) -= d * v[i];
        };
        for (std::size_t j = k; j < p; ++j) reflect([&](std::size_t i) -> T& { return a[i * p + j]; });
        reflect([&](std::size_t i) -> T& { return b[i]; });
    }
    for (std::size_t k = p; k-- > 0;) {
        T t = b[k];
        for (std::size_t j = k + 1; j < p; ++j) t -= a[k * p + j] * x[j];
        x[k] = t / a[k * p + k];
    }
    for (std::size_t j = 0; j < p; ++j) x[j] /= scale[j];
    return x;
}

using Quad = __float128;

double relative(Quad a, Quad b) { return double(fabsq((a - b) / b)); }

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_Fit(benchmark::State& state) {
    const Equation& e = kEquations[state.range(0)];
    state.SetLabel(e.name);
    double fitSeconds = 0, qrSeconds = 0;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        RegressionFit fit(e.model);
        benchmark::DoNotOptimize(fit.fit(series().x, series().y));
        const double t1 = threadSeconds();
        benchmark::DoNotOptimize(solveByQr(e.model));
        const double t2 = threadSeconds();
        fitSeconds += t1 - t0;
        qrSeconds += t2 - t1;
        state.SetIterationTime(t1 - t0);
    }
    state.counters["over_qr"] = fitSeconds / qrSeconds;

    RegressionFit fit(e.model);
    fit.fit(series().x, series().y);
    const auto parsed = ModelFormula::parse(e.model);
    const MatrixPtr design = designOf(*parsed.formula);
    const auto& x = series().x.values;
    const auto& y = series().y.values;
    const std::size_t n = x.size(), p = design->size2;
    const std::vector<Quad> reference = referenceSolve<Quad>(design.get(), y);
    const std::vector<long double> ld = referenceSolve<long double>(design.get(), y);
    double parameterDiff = 0, ldDiff = 0, fittedDiff = 0, predictDiff = 0, floorDiff = 0;
    for (std::size_t j = 0; j < p; ++j) {
        parameterDiff = std::max(parameterDiff, relative(fit.parameters()[j].value, reference[j]));
        ldDiff = std::max(ldDiff, relative(Quad(ld[j]), reference[j]));
    }
    const std::vector<double> predicted = fit.predict(x);
    Quad mean = 0, sse = 0, sst = 0;
    for (double v : y) mean += v;
    mean /= n;
    for (std::size_t i = 0; i < n; ++i) {
        Quad value = 0, rounded = 0;
        for (std::size_t j = 0; j < p; ++j) {
            value += Quad(gsl_matrix_get(design.get(), i, j)) * reference[j];
            rounded += Quad(gsl_matrix_get(design.get(), i, j)) * double(reference[j]);
        }
        floorDiff = std::max(floorDiff, relative(rounded, value));
        fittedDiff = std::max(fittedDiff, relative(fit.resultTables()[3].values[i], value));
        predictDiff = std::max(predictDiff, relative(predicted[i], value));
        sse += (y[i] - value) * (y[i] - value);
        sst += (y[i] - mean) * (y[i] - mean);
    }
    const Quad r2 = 1 - sse / sst;
    state.counters["solved"] = fit.isSolved() ? 1 : 0;
    state.counters["iterations"] = fit.numIterations();
    state.counters["condition"] = conditionOf(design.get());
    state.counters["param_rel_diff"] = parameterDiff;
    state.counters["ld_ref_diff"] = ldDiff;
    state.counters["fitted_rel_diff"] = fittedDiff;
    state.counters["predict_rel_diff"] = predictDiff;
    state.counters["pred_floor"] = floorDiff;
    state.counters["r2_rel_diff"] = relative(fit.statistics().r2, r2);
    state.counters["r2"] = fit.statistics().r2;
}

}  // namespace

BENCHMARK(BM_Fit)->DenseRange(0, 7)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
