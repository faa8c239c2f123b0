#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "regression/LevenbergMarquardt.h"
#include "regression/ModelFormula.h"
#include "regression/RegressionSeries.h"
#include "regression/RegressionStatistics.h"

namespace zeq {

struct RegressionParameter {
    QString name;
    double value = 1;
    double standardError = 0;
};

// Fits one model text (see ModelFormula) to observed (x, y) data by unweighted least squares.
// A model linear in its parameters (see LinearModel) is solved directly, as one iteration; any
// other by Levenberg-Marquardt from the start values.
//
// What the callers may rely on:
// - Every parameter starts at 1.
// - Solved means: the solver converged within maxIterations; the parameters, their standard
//   errors and the sums are finite; there are more observations than parameters; and the
//   Jacobian at the solution has full rank (otherwise the fit is "singular": the data cannot tell
//   the parameters apart). A text that does not parse, or a model that is not finite at the data
//   for the start values, is "not solved", never an exception.
// - An iterative fit is also not solved when a parameter's standard error exceeds
//   kMeaninglessError times its value: the solver followed a plateau where the model collapses
//   (onto the mean of Y, onto a line) and the parameter ran off; and a fit that could not leave
//   the start values because the model is 0 or flat in some parameter there says so, rather than
//   "singular". A linear model is solved exactly, so only its rank judges it.
// - An iteration is one accepted solver step. It is "unchanged" when it lowers SSE by no more
//   than tolerance x SSE; maxUnchangedIterations of them in a row end the fit as converged.
// - resultTables(), after a solved fit: series 1 the X values (named as the X data), series 2
//   the observed Y (named as the Y data), series 3 the residual Y - fitted ("Residual"), series 4
//   the fitted Y ("Fitted").
// - Standard errors: sqrt of the diagonal of (J'J)^-1 x SSE/(n - p).
class RegressionFit {
public:
    enum class Status {
        NotFitted,
        Solved,
        ModelNotParsed,
        NoParameters,
        SeriesLengthsDiffer,
        TooFewObservations,
        NotFinite,
        Singular,
        ZeroAtStart,    // the model is 0 at every observation for the start values
        FlatAtStart,    // the model does not change with some parameter there
        NotDetermined,  // a parameter ran off (see kMeaninglessError)
        IterationLimit,
        SolverFailed,
    };

    // A relative standard error beyond 1/sqrt(DBL_EPSILON): the parameter's normal equations are
    // singular in double precision. Well-posed nonlinear fits stay near or below 1 (NIST's Misra1c
    // from a start at 1: 0.009); the plateaus of Misra1b, Misra1d and Roszman1 reached from there
    // give 9E+11, 1.7E+12 and 1.3E+11.
    static constexpr double kMeaninglessError = 6.7E+7;

    explicit RegressionFit(const QString& modelText);

    const QString& modelText() const { return m_text; }
    const QStringList& parameterNames() const;

    int maxIterations() const { return m_settings.maxIterations; }
    void setMaxIterations(int value) { m_settings.maxIterations = value; }
    int maxUnchangedIterations() const { return m_settings.maxUnchangedIterations; }
    void setMaxUnchangedIterations(int value) { m_settings.maxUnchangedIterations = value; }
    double tolerance() const { return m_settings.tolerance; }
    void setTolerance(double value) { m_settings.tolerance = value; }

    // Fits y against x; true when solved. A later fit replaces every result.
    bool fit(const RegressionSeries& x, const RegressionSeries& y);

    Status status() const { return m_status; }
    bool isSolved() const { return m_status == Status::Solved; }
    // "Solved", or why the fit is not solved.
    QString statusText() const;

    int numObservations() const { return m_observations; }
    int numIterations() const { return m_iterations; }
    const std::vector<RegressionParameter>& parameters() const { return m_parameters; }
    const RegressionStatistics& statistics() const { return m_statistics; }
    const std::vector<RegressionSeries>& resultTables() const { return m_tables; }

    // Y at each x with the current parameter values (the start values before a fit); NaN
    // everywhere for a text that does not parse.
    std::vector<double> predict(std::span<const double> x) const;

    // A text log of the last fit (settings, outcome, SSE per iteration, parameter values),
    // written atomically; replaces the file.
    bool saveLog(const QString& path, QString* error = nullptr) const;

private:
    LevenbergMarquardt::Outcome solveIteratively(const RegressionSeries& x,
                                                 const RegressionSeries& y) const;
    // `fitted` empty: taken from the formula at the solution.
    Status evaluateSolution(const RegressionSeries& x, const RegressionSeries& y,
                            const LevenbergMarquardt::Outcome& outcome, bool direct, std::vector<double> fitted);
    // Why a rank-deficient solution never left the start values, where the model tells.
    std::optional<Status> stuckAtStart(const RegressionSeries& x, const LevenbergMarquardt::Outcome& outcome);
    // The names of the parameters whose standard errors are beyond any meaning.
    QStringList ranOff() const;
    QString logText() const;

    QString m_text;
    ModelFormula::ParseResult m_parsed;
    LevenbergMarquardt::Settings m_settings;
    Status m_status = Status::NotFitted;
    QString m_detail;
    int m_observations = 0;
    int m_iterations = 0;
    std::vector<RegressionParameter> m_parameters;
    RegressionStatistics m_statistics;
    std::vector<RegressionSeries> m_tables;
    std::vector<double> m_sumOfSquares;
};

}  // namespace zeq
