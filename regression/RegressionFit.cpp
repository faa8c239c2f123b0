/*
 * Fits a parsed formula to paired x and y values and keeps the result for the status text, the log
 * and the tables. A fit first clears what the previous one left, then checks its input, and tries
 * the closed-form solution before the iterative one. Both routes deliver the same kind of outcome,
 * whose parameters are stored before it is judged, because prediction and the run-off test read
 * them from the object. Judging turns the outcome into a status and, for a solved fit, into
 * statistics and tables. The texts can be asked for at any time and describe the state the last
 * fit left.
 */
#include "regression/RegressionFit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "common/AnsiFile.h"
#include "common/ValueText.h"
#include "regression/LinearLeastSquares.h"
#include "regression/LinearModel.h"

namespace zeq {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// ValueText is given finite values only; NaN and infinities are written by QString.
QString number(double value) {
    return std::isfinite(value) ? ValueText::fromDouble(value) : QString::number(value);
}

// Every fit starts with each parameter at 1 and its standard error at 0. The status texts for a
// fit stuck at the start quote that 1, so the two must change together.
std::vector<RegressionParameter> startParameters(const QStringList& names) {
    std::vector<RegressionParameter> parameters;
    for (const QString& name : names) parameters.push_back({name, 1, 0});
    return parameters;
}

// Keeps the order of the names, which is the order the formula expects its parameters in.
std::vector<double> valuesOf(const std::vector<RegressionParameter>& parameters) {
    std::vector<double> values;
    for (const RegressionParameter& p : parameters) values.push_back(p.value);
    return values;
}

// Runs over y, so fitted must be at least as long.
double sumOfSquares(std::span<const double> y, std::span<const double> fitted) {
    double sum = 0;
    for (std::size_t i = 0; i < y.size(); ++i) sum += (y[i] - fitted[i]) * (y[i] - fitted[i]);
    return sum;
}

// The closed-form optimum, reported as one step from the start values; nothing when the
// formula does not follow the linear model at the solution (it is then fitted iteratively).
std::optional<LevenbergMarquardt::Outcome> solveDirectly(const LinearModel& model, const ModelFormula& formula,
                                                         const RegressionSeries& x, const RegressionSeries& y,
                                                         std::vector<double> start, std::vector<double>& fitted) {
    LevenbergMarquardt::Outcome outcome;
    LinearLeastSquares::Solution solution = LinearLeastSquares::solve(model, y.values);
    outcome.status = LevenbergMarquardt::Status::Converged;
    outcome.iterations = 1;
    outcome.rank = solution.rank;
    // Entry 0 is the sum at the start values. It is taken here because start may be moved away
    // just below.
    outcome.sumOfSquares.push_back(sumOfSquares(y.values, model.valuesAt(start)));
    // The status stays Converged; evaluateSolution sees the low rank and reports Singular, as no
    // flat parameters are listed here.
    if (solution.parameters.empty()) {  // short of full rank: nothing to report but the rank
        outcome.parameters = std::move(start);
        return outcome;
    }
    // Tested before anything is moved out, so on this exit fitted is still empty and the caller
    // can go on to the iterative solver.
    if (!model.agreesWith(formula, x.values, solution.parameters)) return std::nullopt;
    outcome.parameters = std::move(solution.parameters);
    outcome.covariance = std::move(solution.covariance);
    outcome.sumOfSquares.push_back(sumOfSquares(y.values, solution.fitted));
    fitted = std::move(solution.fitted);
    return outcome;
}
}  // namespace

RegressionFit::RegressionFit(const QString& modelText) : m_text(modelText), m_parsed(ModelFormula::parse(modelText)) {
    if (m_parsed.formula) m_parameters = startParameters(m_parsed.formula->parameterNames());
}

const QStringList& RegressionFit::parameterNames() const {
    // The function returns a reference, so the empty list must outlive the call.
    static const QStringList none;
    return m_parsed.formula ? m_parsed.formula->parameterNames() : none;
}

bool RegressionFit::fit(const RegressionSeries& x, const RegressionSeries& y) {
    // Everything is reset before the checks, so a fit that is turned down leaves no results of an
    // earlier one, and a repeated fit starts from the same values.
    m_detail.clear();
    m_iterations = 0;
    m_statistics = {};
    m_tables.clear();
    m_sumOfSquares.clear();
    m_observations = int(y.values.size());
    m_parameters = startParameters(parameterNames());
    const std::size_t p = m_parameters.size();
    // The order matters: without a formula the name list is empty too, and would otherwise be
    // reported as a model without parameters.
    if (!m_parsed.formula) {
        m_status = Status::ModelNotParsed;
    } else if (p == 0) {
        m_status = Status::NoParameters;
    } else if (x.values.size() != y.values.size()) {
        m_status = Status::SeriesLengthsDiffer;
    } else if (y.values.size() <= p) {
        // The variance divides by observations less parameters, so at least one must be left over:
        // 3 parameters need 4 observations.
        m_status = Status::TooFewObservations;
    } else {
        std::vector<double> fitted;
        std::optional<LevenbergMarquardt::Outcome> outcome;
        if (const auto linear = LinearModel::detect(*m_parsed.formula, x.values)) {
            outcome = solveDirectly(*linear, *m_parsed.formula, x, y, valuesOf(m_parameters), fitted);
        }
        // False in two cases: the formula was not recognised as linear, or the direct solution did
        // not agree with it. Both go to the iterative solver.
        const bool direct = outcome.has_value();
        if (!direct) outcome = solveIteratively(x, y);
        m_iterations = outcome->iterations;
        m_sumOfSquares = outcome->sumOfSquares;
        m_detail = outcome->detail;
        // Must come before evaluateSolution, which predicts from these values and adds the
        // standard errors. They are stored for an unsuccessful outcome too, so the log shows where
        // the solver ended.
        for (std::size_t j = 0; j < p; ++j) m_parameters[j].value = outcome->parameters[j];
        m_status = evaluateSolution(x, y, *outcome, direct, std::move(fitted));
    }
    return isSolved();
}

LevenbergMarquardt::Outcome RegressionFit::solveIteratively(const RegressionSeries& x, const RegressionSeries& y) const {
    const ModelFormula& formula = *m_parsed.formula;
    auto residuals = [&](std::span<const double> parameters, std::span<double> r) {
        bool finite = true;
        // The loop does not stop at the first value that is not finite, so r is filled completely
        // either way. The sign is observed less fitted, as in the Residual table.
        for (std::size_t i = 0; i < r.size(); ++i) {
            r[i] = y.values[i] - formula.evaluate(x.values[i], parameters);
            finite = finite && std::isfinite(r[i]);
        }
        return finite;
    };
    return LevenbergMarquardt::solve(residuals, y.values.size(), valuesOf(m_parameters), m_settings);
}

RegressionFit::Status RegressionFit::evaluateSolution(const RegressionSeries& x, const RegressionSeries& y,
                                                      const LevenbergMarquardt::Outcome& outcome, bool direct,
                                                      std::vector<double> fitted) {
    // Only a converged outcome is judged further. For the others m_detail keeps the solver's own
    // message.
    switch (outcome.status) {
    case LevenbergMarquardt::Status::NotFinite: return Status::NotFinite;
    case LevenbergMarquardt::Status::IterationLimit: return Status::IterationLimit;
    case LevenbergMarquardt::Status::Failed: return Status::SolverFailed;
    case LevenbergMarquardt::Status::Converged: break;
    }
    const std::size_t p = m_parameters.size();
    // Has to precede the standard errors: the covariance is filled only at full rank. A parameter
    // that was flat at the start explains the low rank better than plain Singular, so that is
    // looked for first.
    if (outcome.rank < int(p)) return stuckAtStart(x, outcome).value_or(Status::Singular);
    // The direct route passes its own fitted values; after an iterative fit they are computed from
    // the stored parameters.
    if (fitted.empty()) fitted = predict(x.values);
    m_statistics = RegressionStatistics::compute(y.values, fitted, int(p));
    // The residual variance: an SSE of 6 from 8 observations and 2 parameters gives 1. The check
    // in fit keeps the divisor at 1 or more.
    const double variance = m_statistics.sse / double(y.values.size() - p);
    bool finite = std::isfinite(m_statistics.sse) && std::isfinite(m_statistics.ssr) &&
                  std::isfinite(m_statistics.sst) && std::isfinite(m_statistics.r2Adjusted);
    for (std::size_t j = 0; j < p; ++j) {
        // The diagonal of the row-major p x p matrix: for p = 3 and j = 1 this is element 4.
        m_parameters[j].standardError = std::sqrt(outcome.covariance[j * p + j] * variance);
        finite = finite && std::isfinite(m_parameters[j].value) && std::isfinite(m_parameters[j].standardError);
    }
    // Needs the standard errors from the loop above. Direct solutions are exempt, since a linear
    // parameter may properly be 0 or close to it, which fails a test relative to its value. As
    // this comes before the finite test, a NaN standard error after an iterative fit is reported
    // here, with the parameter's name.
    if (const QStringList names = direct ? QStringList() : ranOff(); !names.isEmpty()) {
        m_detail = names.join(QStringLiteral(", "));
        m_statistics = {};
        return Status::NotDetermined;
    }
    if (!finite) {
        m_statistics = {};
        return Status::NotFinite;
    }
    // Reached by solved fits only, so the tables stay empty for any other status.
    std::vector<double> residual(fitted.size());
    for (std::size_t i = 0; i < fitted.size(); ++i) residual[i] = y.values[i] - fitted[i];
    m_tables = {{x.name, x.values}, {y.name, y.values}, {QStringLiteral("Residual"), residual},
                {QStringLiteral("Fitted"), fitted}};
    return Status::Solved;
}

std::optional<RegressionFit::Status> RegressionFit::stuckAtStart(const RegressionSeries& x,
                                                                const LevenbergMarquardt::Outcome& outcome) {
    // Nothing was flat, so the caller falls back to Singular.
    if (outcome.flatAtStart.empty()) return std::nullopt;
    // The start values are built afresh because m_parameters already holds the solver's result.
    const std::vector<double> start = valuesOf(startParameters(parameterNames()));
    // An exact comparison: a single value other than 0, however small, leads to FlatAtStart
    // instead.
    const bool zero = std::all_of(x.values.begin(), x.values.end(),
                                  [&](double xi) { return m_parsed.formula->evaluate(xi, start) == 0; });
    if (zero) return Status::ZeroAtStart;
    QStringList names;
    for (std::size_t j : outcome.flatAtStart) names << m_parameters[j].name;
    // Replaces the solver's message, as statusText puts these names into its sentence.
    m_detail = names.join(QStringLiteral(", "));
    return Status::FlatAtStart;
}

QStringList RegressionFit::ranOff() const {
    QStringList names;
    for (const RegressionParameter& p : m_parameters) {
        // A value of 0 passes only with a standard error of 0. The negated comparison is what lets
        // NaN through to the list.
        if (!(p.standardError <= kMeaninglessError * std::fabs(p.value))) names << p.name;  // NaN too
    }
    return names;
}

std::vector<double> RegressionFit::predict(std::span<const double> x) const {
    // Without a formula the result still has one entry per x, all NaN. Before any fit the start
    // values are used.
    std::vector<double> y(x.size(), std::numeric_limits<double>::quiet_NaN());
    if (!m_parsed.formula) return y;
    const std::vector<double> values = valuesOf(m_parameters);
    for (std::size_t i = 0; i < x.size(); ++i) y[i] = m_parsed.formula->evaluate(x[i], values);
    return y;
}

QString RegressionFit::statusText() const {
    switch (m_status) {
    case Status::NotFitted: return QStringLiteral("Not fitted");
    case Status::Solved: return QStringLiteral("Solved");
    case Status::ModelNotParsed:
        return QStringLiteral("The model does not parse: %1 (position %2)").arg(m_parsed.reason).arg(m_parsed.position);
    case Status::NoParameters: return QStringLiteral("The model has no parameters");
    case Status::SeriesLengthsDiffer: return QStringLiteral("The X and Y series differ in length");
    case Status::TooFewObservations:
        return QStringLiteral("%1 observations are too few for %2 parameters").arg(m_observations).arg(m_parameters.size());
    case Status::NotFinite: return QStringLiteral("The model is not finite at the data");
    case Status::Singular: return QStringLiteral("Singular: the data cannot tell the parameters apart");
    case Status::ZeroAtStart:
        return QStringLiteral("The model is 0 at every observation for the start values (every parameter 1): "
                              "it underflows or vanishes there, so the fit cannot start");
    case Status::FlatAtStart:
        // arg replaces both occurrences of %1, so one call fills in the names twice.
        return QStringLiteral("The model does not change with %1 at any observation for the start values "
                              "(every parameter 1): it is flat there, and the fit cannot move %1")
            .arg(m_detail);
    case Status::NotDetermined:
        return QStringLiteral("The parameters are not determined by the data: %1 ran off").arg(m_detail);
    case Status::IterationLimit:
        return QStringLiteral("No convergence within %1 iterations").arg(m_settings.maxIterations);
    case Status::SolverFailed: return QStringLiteral("The solver failed: ") + m_detail;
    }
    // Each case above returns, so only a status without a case gets here.
    return {};
}

QString RegressionFit::logText() const {
    QString text = QStringLiteral("Regression log") + kCrLf;
    text += QStringLiteral("Model: Y = ") + m_text + kCrLf;
    text += QStringLiteral("Parameters: ") + parameterNames().join(QStringLiteral(", ")) + kCrLf;
    text += QStringLiteral("Observations: ") + ValueText::fromInt(m_observations) + kCrLf;
    text += QStringLiteral("Maximum iterations: ") + ValueText::fromInt(m_settings.maxIterations) + kCrLf;
    text += QStringLiteral("Maximum unchanged iterations: ") + ValueText::fromInt(m_settings.maxUnchangedIterations) + kCrLf;
    text += QStringLiteral("Tolerance: ") + number(m_settings.tolerance) + kCrLf;
    text += QStringLiteral("Iterations: ") + ValueText::fromInt(m_iterations) + kCrLf;
    text += QStringLiteral("Result: ") + statusText() + kCrLf + kCrLf;
    text += QStringLiteral("Iteration\tSSE") + kCrLf;
    // Row 0 is the sum at the start values, so k is the iteration number. A direct solution of
    // full rank has rows 0 and 1. A fit turned down by the input checks has only the heading.
    for (std::size_t k = 0; k < m_sumOfSquares.size(); ++k) {
        text += ValueText::fromInt(qint64(k)) + QLatin1Char('\t') + number(m_sumOfSquares[k]) + kCrLf;
    }
    text += kCrLf + QStringLiteral("Parameter values:") + kCrLf;
    for (const RegressionParameter& p : m_parameters) text += p.name + QStringLiteral(" = ") + number(p.value) + kCrLf;
    return text;
}

bool RegressionFit::saveLog(const QString& path, QString* error) const {
    // Needs no solved fit: the log of a failed one carries its reason in the Result line.
    return AnsiFile::write(path, logText(), Cp1252::Unmappable::Question, error);
}

}  // namespace zeq
