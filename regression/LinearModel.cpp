#include "regression/LinearModel.h"

#include <cfloat>
#include <cmath>

#include "regression/ExactSum.h"

namespace zeq {

namespace {

// The model at every x for one parameter point; false when a value is not finite.
bool valuesOf(const ModelFormula& formula, std::span<const double> x,
              std::span<const double> parameters, std::vector<double>& out) {
    out.resize(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        out[i] = formula.evaluate(x[i], parameters);
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}

// Irregular values in [0, 1) for parameter j, from the fractional parts of multiples of `step`.
double irregular(std::size_t j, double step) {
    return std::fmod(step * double(j + 1), 1.0);
}

}  // namespace

std::optional<LinearModel> LinearModel::detect(const ModelFormula& formula,
                                               std::span<const double> x) {
    const std::size_t n = x.size();
    const std::size_t p = std::size_t(formula.parameterNames().size());
    if (p == 0) return std::nullopt;

    std::vector<double> point(p, 0.0), offset, column;
    if (!valuesOf(formula, x, point, offset)) return std::nullopt;
    std::vector<double> design(n * p);
    for (std::size_t j = 0; j < p; ++j) {
        point[j] = 1;
        if (!valuesOf(formula, x, point, column)) return std::nullopt;
        point[j] = 0;
        for (std::size_t i = 0; i < n; ++i) design[i * p + j] = column[i] - offset[i];
    }
    LinearModel model(std::move(offset), std::move(design), p);

    for (std::size_t j = 0; j < p; ++j) point[j] = -(0.3 + 0.5 * irregular(j, 0.618034));
    if (!model.agreesWith(formula, x, point)) return std::nullopt;
    for (std::size_t j = 0; j < p; ++j) point[j] += 1 + 0.5 * irregular(j, 0.414214);
    if (!model.agreesWith(formula, x, point)) return std::nullopt;
    return model;
}

std::vector<double> LinearModel::valuesAt(std::span<const double> parameters) const {
    std::vector<double> values(observations());
    for (std::size_t i = 0; i < values.size(); ++i) {
        ExactSum sum;
        sum.add(m_offset[i]);
        for (std::size_t j = 0; j < m_parameters; ++j) sum.addProduct(at(i, j), parameters[j]);
        values[i] = sum.value();
    }
    return values;
}

bool LinearModel::agreesWith(const ModelFormula& formula, std::span<const double> x,
                             std::span<const double> parameters) const {
    // The formula rounds every term it adds: allow for that, relative to the terms' size.
    const double slack = 64 * DBL_EPSILON * double(m_parameters + 1);
    const std::vector<double> expected = valuesAt(parameters);
    std::vector<double> actual;
    if (!valuesOf(formula, x, parameters, actual)) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        // A column is the difference of two values with the offset in both: it carries the
        // offset's rounding once per parameter.
        double terms = std::fabs(m_offset[i]);
        for (std::size_t j = 0; j < m_parameters; ++j) {
            terms += (std::fabs(at(i, j)) + std::fabs(m_offset[i])) * std::fabs(parameters[j]);
        }
        if (!(std::fabs(actual[i] - expected[i]) <= slack * terms)) return false;
    }
    return true;
}

}  // namespace zeq
