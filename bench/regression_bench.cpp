// The six built-in calibration equations fitted to a 40-point Roshko-Strouhal series by the
// regression layer (Levenberg-Marquardt), beside a direct linear least-squares solve (QR) of the
// same models, which are all linear in their parameters. Counters give the agreement: the largest
// relative difference of a parameter and the relative difference of R2.
#include <benchmark/benchmark.h>
#include <gsl/gsl_blas.h>
#include <gsl/gsl_linalg.h>

#include <cmath>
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

struct LinearSolution {
    std::vector<double> parameters;
    double r2 = 0;
    double condition = 0;  // of the design matrix with its columns scaled to unit length
};

using MatrixPtr = std::unique_ptr<gsl_matrix, decltype(&gsl_matrix_free)>;
using VectorPtr = std::unique_ptr<gsl_vector, decltype(&gsl_vector_free)>;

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

// Column j of the design matrix is the model with parameter j at 1 and the others at 0.
LinearSolution solveByQr(const char* model, bool withCondition = false) {
    const auto parsed = ModelFormula::parse(model);
    const auto& x = series().x.values;
    const auto& y = series().y.values;
    const std::size_t n = x.size(), p = std::size_t(parsed.formula->parameterNames().size());
    MatrixPtr a(gsl_matrix_alloc(n, p), gsl_matrix_free);
    std::vector<double> unit(p, 0.0);
    for (std::size_t j = 0; j < p; ++j) {
        unit[j] = 1;
        for (std::size_t i = 0; i < n; ++i) gsl_matrix_set(a.get(), i, j, parsed.formula->evaluate(x[i], unit));
        unit[j] = 0;
    }
    LinearSolution s;
    if (withCondition) s.condition = conditionOf(a.get());
    VectorPtr tau(gsl_vector_alloc(p), gsl_vector_free);
    VectorPtr solution(gsl_vector_alloc(p), gsl_vector_free);
    VectorPtr residual(gsl_vector_alloc(n), gsl_vector_free);
    gsl_vector_const_view b = gsl_vector_const_view_array(y.data(), n);
    gsl_linalg_QR_decomp(a.get(), tau.get());
    gsl_linalg_QR_lssolve(a.get(), tau.get(), &b.vector, solution.get(), residual.get());
    s.parameters.assign(solution->data, solution->data + p);
    double mean = 0, sse = 0, sst = 0;
    for (double v : y) mean += v / double(n);
    for (std::size_t i = 0; i < n; ++i) {
        sse += gsl_vector_get(residual.get(), i) * gsl_vector_get(residual.get(), i);
        sst += (y[i] - mean) * (y[i] - mean);
    }
    s.r2 = 1 - sse / sst;
    return s;
}

double relative(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

void BM_LevenbergMarquardt(benchmark::State& state) {
    const Equation& e = kEquations[state.range(0)];
    state.SetLabel(e.name);
    bool solved = false;
    for (auto _ : state) {
        RegressionFit fit(e.model);
        fit.setMaxIterations(250);
        fit.setMaxUnchangedIterations(10);
        fit.setTolerance(1E-15);
        solved = fit.fit(series().x, series().y);
        benchmark::DoNotOptimize(solved);
    }
    RegressionFit fit(e.model);
    fit.fit(series().x, series().y);
    const LinearSolution qr = solveByQr(e.model, true);
    double worst = 0;
    for (std::size_t j = 0; j < qr.parameters.size(); ++j) {
        worst = std::max(worst, relative(fit.parameters()[j].value, qr.parameters[j]));
    }
    state.counters["solved"] = solved ? 1 : 0;
    state.counters["iterations"] = fit.numIterations();
    state.counters["param_rel_diff"] = worst;
    state.counters["r2_rel_diff"] = relative(fit.statistics().r2, qr.r2);
    state.counters["r2"] = fit.statistics().r2;
    state.counters["condition"] = qr.condition;
}

void BM_LinearQr(benchmark::State& state) {
    const Equation& e = kEquations[state.range(0)];
    state.SetLabel(e.name);
    for (auto _ : state) benchmark::DoNotOptimize(solveByQr(e.model));
}

}  // namespace

BENCHMARK(BM_LevenbergMarquardt)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinearQr)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
