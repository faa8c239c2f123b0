/*
 * Fits one set of points with a list of candidate equations and picks the best acceptable one.
 * fitCurve runs fitAll, which fits from the highest index down and may stop early, and then
 * findBestFit, which ranks the results and checks their predicted curves. m_equations and
 * m_results share one index, and m_candidates holds indexes into them, so replacing the list also
 * resets the other two. The result getters go through best and answer from the last fit. Settings
 * such as the band, the number of points and the report names are read during the fit and must be
 * set before it.
 */
#include "calibration/clsDataFit.h"

#include <QDir>
#include <cmath>

#include "bandtest/clsFittedCurve.h"
#include "common/AnsiFile.h"
#include "common/FileFault.h"
#include "common/Notifier.h"
#include "common/ValueText.h"
#include "common/VbError.h"
#include "common/modTVIcommon.h"

namespace zeq {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

VbError divisionByZero() { return VbError(11, QStringLiteral("Division by zero")); }

QString number(double value) { return ValueText::fromDouble(value); }

// A single-precision value in its shortest form: up to 7 significant digits.
QString singleText(float value) { return ValueText::fromDouble(QString::number(double(value), 'g', 7).toDouble()); }

// Turns a short row into an error instead of an out-of-bounds read. The row itself must exist.
double cell(const DoubleArray2D& points, std::size_t row, std::size_t column) {
    if (column >= points[row].size()) throw VbError::subscriptOutOfRange();
    return points[row][column];
}

// The list used when "equations.txt" does not exist, by index: the last is fitted first.
const std::vector<std::pair<const char*, const char*>>& builtInEquations() {
    static const std::vector<std::pair<const char*, const char*>> list = {
        {"Polynomial 6th Order", "a+b*log(x)+c*log(x)^2+d*log(x)^3+e*log(x)^4+f*log(x)^5+g*log(x)^6"},
        {"Polynomial 7th Order", "a+b*log(x)+c*log(x)^2+d*log(x)^3+e*log(x)^4+f*log(x)^5+g*log(x)^6+h*log(x)^7"},
        {"Polynomial 8th Order",
         "a+b*log(x)+c*log(x)^2+d*log(x)^3+e*log(x)^4+f*log(x)^5+g*log(x)^6+h*log(x)^7+i*log(x)^8"},
        {"Polynomial 9th Order",
         "a+b*log(x)+c*log(x)^2+d*log(x)^3+e*log(x)^4+f*log(x)^5+g*log(x)^6+h*log(x)^7+i*log(x)^8+j*log(x)^9"},
        {"Polynomial 10th Order",
         "a+b*log(x)+c*log(x)^2+d*log(x)^3+e*log(x)^4+f*log(x)^5+g*log(x)^6+h*log(x)^7+i*log(x)^8+j*log(x)^9+k*log(x)^"
         "10"},
        {"TC eq6405", "a+b*ln(x)+c/ln(x)+d*(ln(x))^2+e/(ln(x))^2+f*(ln(x))^3+g/(ln(x))^3+h*(ln(x))^4+i/(ln(x))^4"},
    };
    return list;
}

// Writes one line per point as index, X and Y, counting from 0; y needs at least as many values as
// x.
QString pointLines(const std::vector<double>& x, const std::vector<double>& y) {
    QString text;
    for (std::size_t i = 0; i < x.size(); ++i) {
        text += ValueText::fromInt(qint64(i)) + QStringLiteral(":\t") + number(x[i]) + QLatin1Char('\t') + number(y[i]) +
                kCrLf;
    }
    return text;
}

}  // namespace

clsDataFit::clsDataFit(const QString& libraryFolder, QObject* parent) : QObject(parent), m_folder(libraryFolder) {
    // An empty text can only mean that the file is absent, as a file without a usable equation
    // throws. m_RatioCurve is still false here, so a ratio list is loaded only when LoadEquations
    // is called again after setRatioCurve(true).
    if (LoadEquations().isEmpty()) {
        std::vector<Equation> equations;
        for (const auto& [name, model] : builtInEquations()) equations.push_back({name, model});
        setEquations(std::move(equations));
    }
}

clsDataFit::~clsDataFit() = default;

// Results and candidates are indexes into or parallel to the old list, so they are cleared with
// it; until the next fit there is no best equation.
void clsDataFit::setEquations(std::vector<Equation> equations) {
    m_equations = std::move(equations);
    m_results = std::vector<Result>(m_equations.size());
    m_candidates = {-1};
}

QString clsDataFit::LoadEquations() {
    const QString path = QDir(m_folder).filePath(m_RatioCurve ? QStringLiteral("ratio equations.txt")
                                                              : QStringLiteral("equations.txt"));
    if (!FileFault::standsThere(path)) return {};
    QString error;
    std::optional<QString> text = AnsiFile::read(path, &error);
    if (!text) throw VbError::service(FileFault::named(QStringLiteral("Equations"), path, error));
    // Tidies the returned text by closing up single blank lines. Longer runs can leave an empty
    // line, which the loop below skips.
    text->replace(QStringLiteral("\r\n\r\n"), kCrLf);
    if (text->endsWith(kCrLf)) text->chop(2);
    const QStringList lines = text->split(kCrLf);
    // The last usable line gets index 0: fitting from the highest index follows the file.
    std::vector<Equation> equations;
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        if (line->isEmpty() || line->startsWith(QLatin1Char(';'))) continue;
        const QStringList fields = line->split(QLatin1Char('\t'));
        // A line without a tab is skipped silently, and fields after the second are ignored.
        if (fields.size() >= 2) equations.push_back({fields[0], fields[1]});
    }
    // Thrown before setEquations, so a list loaded earlier stays in use.
    if (equations.empty()) throw VbError::subscriptOutOfRange();
    setEquations(std::move(equations));
    return *text;
}

DoubleArray2D clsDataFit::fitCurve(const DoubleArray2D& points, bool& ArrayIsEmpty, double& Predicted_Xmin,
                                   double& Predicted_Xmax, const QString& Label_Xaxis, const QString& Label_Yaxis) {
    // Set first, so that each early return below reports an empty result; only a best equation
    // clears it.
    ArrayIsEmpty = true;
    m_labelX = Label_Xaxis;
    m_labelY = Label_Yaxis;
    try {
        fitAll(points, Predicted_Xmin, Predicted_Xmax);
    } catch (const std::exception& e) {
        m_candidates = {-1};  // a fit that ended half-way has no best equation
        // Errors of other types carry no number and are shown with 0.
        const auto* vb = dynamic_cast<const VbError*>(&e);
        Notifier::show(QStringLiteral("Error in clsDataFit:fitCurve ") + ValueText::fromInt(vb ? vb->number() : 0) +
                       QStringLiteral(": ") + errorDescription(e));
        return {};
    }
    findBestFit();
    const Result* result = best();
    if (!result) {
        emit StatusUpdate(QStringLiteral("All equations failed to fit the data"));
        return {};
    }
    ArrayIsEmpty = false;
    emit StatusUpdate(QStringLiteral("Determined bestfit equation: ") + result->definition->Description);
    return result->predicted;
}

void clsDataFit::fitAll(const DoubleArray2D& points, double& Predicted_Xmin, double& Predicted_Xmax) {
    // Observed values are kept in members because the fit, the report and the later band check all
    // read them.
    m_observedX = {m_labelX, {}};
    m_observedY = {m_labelY, {}};
    for (std::size_t i = 0; i < points.size(); ++i) {
        m_observedX.values.push_back(cell(points, i, 0));
        m_observedY.values.push_back(cell(points, i, 1));
    }
    m_ObservationPoints = QStringLiteral("Raw ") + m_labelX + QLatin1Char('/') + m_labelY + kCrLf +
                          pointLines(m_observedX.values, m_observedY.values);
    // Drops the results of an earlier fit. Equations that the loop doesn't reach keep an empty
    // entry, without a regression or a prediction, and findBestFit relies on that to pass over
    // them.
    m_results = std::vector<Result>(m_equations.size());
    const auto n = int16_t(m_equations.size());
    for (int i = n - 1; i >= 0; --i) {
        // Counts upwards while the index falls: with six equations, index 5 reports step 1 of 6.
        // After an early stop the last step reported can be below the maximum.
        emit Progress(int16_t(n - i), n);
        if (fitEquation(std::size_t(i), Predicted_Xmin, Predicted_Xmax)) break;
    }
}

// Fits one equation and leaves its outcome in m_results[i]. An unsolved or rejected equation gets
// a report but no prediction, which is what later bars it from being chosen; a solved and accepted
// one gets both. An exception from here ends the whole fit, not just this equation.
bool clsDataFit::fitEquation(std::size_t i, double& Predicted_Xmin, double& Predicted_Xmax) {
    // The entry is filled in place, so whatever was set before a return or an exception remains in
    // m_results.
    Result& result = m_results[i];
    result.definition = ModelDefinition{m_equations[i].name, m_equations[i].model};
    result.regression = std::make_unique<RegressionFit>(m_equations[i].model);
    RegressionFit& fit = *result.regression;
    fit.setMaxIterations(250);
    fit.setMaxUnchangedIterations(10);
    fit.setTolerance(1E-15);
    emit StatusUpdate(QStringLiteral("Started fitting with equation: ") + result.definition->Description);
    fit.fit(m_observedX, m_observedY);
    emit StatusUpdate(QStringLiteral("Finished fitting with equation: ") + result.definition->Description);
    if (!fit.isSolved()) {
        const QString log = QDir(m_folder).filePath(QStringLiteral("log.txt"));
        QString error;
        // A log that can't be written is treated as an error of the whole fit, since the report
        // below sends the reader to that path.
        if (!fit.saveLog(log, &error))
            throw VbError::service(FileFault::named(QStringLiteral("Fit log"), log, error));
        result.report = QStringLiteral("Solution failed.") + kCrLf + QStringLiteral("See ") + log + kCrLf;
        return false;
    }

    const std::vector<RegressionSeries>& tables = fit.resultTables();
    QString residualTable = QStringLiteral("Residuals ") + kCrLf + QStringLiteral("===========") + kCrLf;
    double largest = 0;
    for (std::size_t j = 0; j < tables[3].values.size(); ++j) {
        // Zero here leaves through fitCurve's handler, so no equation is chosen even if an earlier
        // one had fitted.
        if (tables[1].values[j] == 0) throw divisionByZero();
        const double q = tables[2].values[j] / tables[1].values[j];
        residualTable += ValueText::fromInt(qint64(j)) + QStringLiteral(":\t") + number(q) + kCrLf;
        // Keeps the quotient of greatest magnitude with its sign: 0.02, -0.05, 0.03 leaves -0.05.
        // The first one is taken unconditionally.
        if (j == 0 || std::fabs(q) > std::fabs(largest)) largest = q;
    }
    result.report = reportHead(*result.definition);
    // With m_IgnoreResiduals set, the equation goes on to prediction whatever the quotients are.
    if (std::fabs(largest) > 10 && !m_IgnoreResiduals) {
        result.report += QStringLiteral("Solution failed.") + kCrLf + QStringLiteral("Residuals beyond 10%") + kCrLf +
                         residualTable + kCrLf;
        return false;
    }

    // LogSpacedPoints takes the number of intervals and returns one point more, hence the minus 1.
    // At least two fitted points are needed: one gives a count of 0 and zero gives -1, and both
    // raise an error. The bounds go by reference and may come back changed, so the report has to
    // be built afterwards.
    const std::vector<double> x = LogSpacedPoints(Predicted_Xmin, Predicted_Xmax, int16_t(m_NumberOfFittedPoints - 1));
    const std::vector<double> y = fit.predict(x);
    result.prediction = {{m_labelX, x}, {m_labelY, y}};
    for (std::size_t k = 0; k < x.size(); ++k) result.predicted.push_back({x[k], y[k]});
    result.report += reportBody(fit, result, Predicted_Xmin, Predicted_Xmax, residualTable);
    // True only ends the loop in fitAll; this equation must still pass the checks in findBestFit.
    // For a ratio curve, a rise in the predicted values keeps the search going however high R2 is.
    return fit.statistics().r2 > 0.9999 && (!m_RatioCurve || !clsFittedCurve::firstRisingX(x, y));
}

// Shared by rejected and accepted equations, so both kinds of report name the meter, the series
// and the model.
QString clsDataFit::reportHead(const ModelDefinition& definition) const {
    return QStringLiteral("\t\tMeter Serial Number: ") + m_MeterSN + kCrLf + QStringLiteral("\t\tSeries Name: ") +
           m_SeriesName + kCrLf + kCrLf + QStringLiteral("Results for model: ") + kCrLf + QStringLiteral("Y = ") +
           definition.Y + kCrLf + QStringLiteral("Description: ") + definition.Description + kCrLf + kCrLf;
}

// Needs result.prediction already filled with X and then Y, because the predicted points are
// listed from it. The minimum and maximum near the top come from the observed data, while xmin and
// xmax are the bounds of the prediction.
QString clsDataFit::reportBody(const RegressionFit& fit, const Result& result, double xmin, double xmax,
                               const QString& residualTable) const {
    const RegressionStatistics& s = fit.statistics();
    QString text = QStringLiteral("Independent Variable (X): ") + fit.resultTables()[0].name + kCrLf;
    text += QStringLiteral("Dependent Variable (Y): ") + fit.resultTables()[1].name + kCrLf;
    text += QStringLiteral("Number of Observations = ") + ValueText::fromInt(fit.numObservations()) + kCrLf;
    text += QStringLiteral("Min X value = ") + number(m_observedX.minimum()) + kCrLf;
    text += QStringLiteral("Max X value = ") + number(m_observedX.maximum()) + kCrLf + kCrLf;
    text += QStringLiteral("Parameter Results:") + kCrLf;
    for (const RegressionParameter& p : fit.parameters()) {
        text += p.name + QStringLiteral(" = ") + number(p.value) + QStringLiteral(", Standard Error = ") +
                number(p.standardError) + kCrLf;
    }
    text += kCrLf;
    text += QStringLiteral("Number of Nonlinear Iterations = ") + ValueText::fromInt(fit.numIterations()) + kCrLf;
    text += QStringLiteral("Residual Tolerance = ") + number(fit.tolerance()) + kCrLf;
    text += QStringLiteral("Residual Standard Error = ") + number(s.residualStandardError) + kCrLf;
    text += QStringLiteral("R2 Value = ") + number(s.r2) + kCrLf;
    text += QStringLiteral("R2adjusted Value = ") + number(s.r2Adjusted) + kCrLf;
    text += QStringLiteral("Regression Sum of Squares = ") + number(s.ssr) + kCrLf;
    text += QStringLiteral("Residual Sum of Squares = ") + number(s.sse) + kCrLf;
    // Printed as a single, since widening alone would show 0.1 as 0.100000001490116 or similar.
    text += QStringLiteral("Band Percentage = ") + singleText(m_BandPercent) + QStringLiteral("%") + kCrLf;
    text += QStringLiteral("Specified Number of Fitted Points = ") + ValueText::fromInt(m_NumberOfFittedPoints) + kCrLf;
    text += QStringLiteral("Predicted") + m_labelX + QStringLiteral(" Min value = ") + number(xmin) + kCrLf;
    text += QStringLiteral("Predicted") + m_labelX + QStringLiteral(" Max value = ") + number(xmax) + kCrLf + kCrLf;
    text += residualTable + kCrLf;
    text += kCrLf + QStringLiteral("Predicted ") + m_labelX + QLatin1Char('/') + m_labelY + kCrLf;
    text += pointLines(result.prediction[0].values, result.prediction[1].values);
    text += kCrLf + kCrLf + m_ObservationPoints;
    return text;
}

// Ranks the equations by adjusted R2, then walks them from worst to best and keeps those that were
// predicted and pass the checks. The outcome is m_candidates, from which best takes the last
// entry.
void clsDataFit::findBestFit() {
    const std::size_t n = m_results.size();
    // Every equation either takes the next kept place or shortens the list by one, so the list
    // ends holding exactly the kept equations, best last, or only -1.
    std::vector<int16_t> working(n, 0);
    // Traced for the ranking 2, 0, 1 where 0 fails: {0,0,0} becomes {2,0,0}, dropping one gives
    // {2,0}, and keeping 1 gives {2,1}, so equation 1 is best.
    std::size_t kept = 0;
    try {
        DoubleArray2D ranking;
        for (std::size_t i = 0; i < n; ++i) {
            const RegressionFit* fit = m_results[i].regression.get();
            // An equation that was never fitted ranks with 0. Its place doesn't matter, as it has
            // no prediction and is dropped below. The index travels in the second column so that
            // it survives the sort.
            ranking.push_back({fit ? fit->statistics().r2Adjusted : 0, double(i)});
        }
        modTVIcommon::QuickSort(ranking, 0, 1, 0, int(n) - 1, true);
        clsFittedCurve checker;
        checker.setRatioCurve(m_RatioCurve);
        // Forwards the checker's messages as this object's own; the connection ends when the local
        // checker is destroyed.
        connect(&checker, &clsFittedCurve::StatusUpdate, this, &clsDataFit::StatusUpdate);
        for (const std::vector<double>& row : ranking) {
            const auto e = int16_t(row[1]);
            Result& result = m_results[std::size_t(e)];
            if (!result.prediction.empty() && passesChecks(checker, result)) {
                working[kept++] = e;
                continue;
            }
            // The checker is reused for the next equation, so its description is read right after
            // the failed check. Equations without a prediction never reached the checker and get
            // no such text.
            if (!result.prediction.empty()) result.report += kCrLf + kCrLf + checker.errDescription();
            dropOne(working);
        }
        m_candidates = working;
    } catch (const std::exception& e) {
        Notifier::reportError(QStringLiteral("clsDataFit:findBestFit"), e);
        m_candidates = {-1};
    }
}

// The monotony check comes first for ratio curves, and its failure skips the band check. Needs a
// non-empty prediction, which the caller tests.
bool clsDataFit::passesChecks(clsFittedCurve& checker, const Result& result) {
    const std::vector<double>& x = result.prediction[0].values;
    const std::vector<double>& y = result.prediction[1].values;
    if (m_RatioCurve && !checker.RatioSumRoshkoDescCheck(x, y)) return false;
    return checker.VerifyFitted(m_observedX.values, m_observedY.values, x, y, m_BandPercent);
}

// Never empties the list: the last entry turns into -1, because best reads the front without
// testing for an empty list.
void clsDataFit::dropOne(std::vector<int16_t>& working) const {
    if (working.size() >= 2) {
        working.pop_back();
    } else {
        working[0] = -1;
    }
}

// Returns count + 1 points evenly spaced in the exponent. With a = 1, b = 3 and count = 4 the step
// is 0.5, giving 10, 31.6, 100, 316 and 1000.
std::vector<double> clsDataFit::LogSpacedPoints(double& xmin, double& xmax, int16_t count) const {
    const double a = modTVIcommon::SignedLog10(xmin);
    const double b = modTVIcommon::SignedLog10(xmax);
    if (count == 0) throw divisionByZero();
    if (count < 0) throw VbError::subscriptOutOfRange();
    const double step = (b - a) / count;
    std::vector<double> points;
    // Each exponent is computed from a, not from the point before, so rounding errors don't add up
    // along the curve.
    for (int i = 0; i <= count; ++i) points.push_back(std::pow(10.0, a + i * step));
    return points;
}

// The pointer leads into m_results and is invalid once a new fit or a newly loaded list replaces
// that vector.
const clsDataFit::Result* clsDataFit::best() const {
    return m_candidates.front() == -1 ? nullptr : &m_results[std::size_t(m_candidates.back())];
}

std::optional<clsDataFit::ModelDefinition> clsDataFit::dfxModelDefinition() const {
    const Result* result = best();
    return result ? result->definition : std::nullopt;
}

// The regression stays owned by this object; a caller must not delete it or hold it across the
// next fit.
const RegressionFit* clsDataFit::dfxModel() const {
    const Result* result = best();
    return result ? result->regression.get() : nullptr;
}

QString clsDataFit::ResultDetails() const {
    if (const Result* result = best()) return result->report;
    QString text;
    // Joins the reports in index order, the reverse of the fitting order. An equation that wasn't
    // reached adds only blank space and a rule.
    for (const Result& result : m_results) text += result.report + kCrLf + QString(32, QLatin1Char('=')) + kCrLf;
    return text;
}

DoubleArray2D clsDataFit::ResultArray() const {
    const Result* result = best();
    return result ? result->predicted : DoubleArray2D{};
}

std::vector<RegressionSeries> clsDataFit::DataResult() const {
    const Result* result = best();
    return result ? result->prediction : std::vector<RegressionSeries>{};
}

}  // namespace zeq
