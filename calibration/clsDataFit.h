#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "common/DoubleArray2D.h"
#include "regression/RegressionFit.h"

namespace zeq {

class clsFittedCurve;

// The curve fitter: fits one merged point set (column 0 X, column 1 Y) with every equation of an
// equation list, rejects equations that do not solve or whose residual quotient is too large,
// predicts NumberOfFittedPoints points on a signed-log scale, writes a report per equation and
// keeps the best equation that passes the band (and, for ratio curves, monotony) checks.
//
// The lists "equations.txt" and "ratio equations.txt" (name TAB model text per line, ";"
// comments) are read from the library folder given at creation, and an equation that does not
// solve leaves its regression log in "log.txt" there. Without "equations.txt" six built-in
// equations are used.
class clsDataFit : public QObject {
    Q_OBJECT
public:
    struct ModelDefinition {
        QString Description;  // the equation's name
        QString Y;            // its model text
    };

    // Loads "equations.txt" or the built-in list. A list file that holds no equation raises
    // Subscript out of range, so no fitter exists.
    explicit clsDataFit(const QString& libraryFolder, QObject* parent = nullptr);
    ~clsDataFit() override;

    float BandPercent() const { return m_BandPercent; }
    void setBandPercent(float percent) { m_BandPercent = percent; }
    int16_t NumberOfFittedPoints() const { return m_NumberOfFittedPoints; }
    void setNumberOfFittedPoints(int16_t n) { m_NumberOfFittedPoints = n; }
    QString MeterSN() const { return m_MeterSN; }
    void setMeterSN(const QString& sn) { m_MeterSN = sn; }
    QString SeriesName() const { return m_SeriesName; }
    void setSeriesName(const QString& name) { m_SeriesName = name; }
    bool RatioCurve() const { return m_RatioCurve; }
    void setRatioCurve(bool ratioCurve) { m_RatioCurve = ratioCurve; }
    QString ObservationPoints() const { return m_ObservationPoints; }
    void setObservationPoints(const QString& text) { m_ObservationPoints = text; }
    bool IgnoreResiduals() const { return m_IgnoreResiduals; }
    void setIgnoreResiduals(bool ignore) { m_IgnoreResiduals = ignore; }

    // The best equation's definition, regression, report, predicted points and prediction
    // series (X, then Y); nothing (or, for the report, every equation's report) without one.
    std::optional<ModelDefinition> dfxModelDefinition() const;
    const RegressionFit* dfxModel() const;
    QString ResultDetails() const;
    DoubleArray2D ResultArray() const;
    std::vector<RegressionSeries> DataResult() const;

    // Fits `points` (sorted by X) and returns the best equation's predicted points, X from
    // Predicted_Xmin to Predicted_Xmax (negative bounds come back as their magnitude);
    // ArrayIsEmpty False only then. An error ends the fit with a message and no best equation.
    DoubleArray2D fitCurve(const DoubleArray2D& points, bool& ArrayIsEmpty, double& Predicted_Xmin,
                           double& Predicted_Xmax, const QString& Label_Xaxis, const QString& Label_Yaxis);

    // Loads the list chosen by RatioCurve and returns its text; without the file returns an
    // empty text and keeps the list loaded before.
    QString LoadEquations();

signals:
    void Progress(int16_t finishedStep, int16_t maxSteps);
    void StatusUpdate(const QString& sMessage);

private:
    struct Equation {
        QString name;
        QString model;
    };
    // What one equation of the list leaves behind.
    struct Result {
        QString report;
        std::unique_ptr<RegressionFit> regression;
        std::optional<ModelDefinition> definition;
        DoubleArray2D predicted;
        std::vector<RegressionSeries> prediction;  // empty: not predicted
    };

    void setEquations(std::vector<Equation> equations);
    void fitAll(const DoubleArray2D& points, double& Predicted_Xmin, double& Predicted_Xmax);
    // True when the equation fits so well that the remaining ones are skipped.
    bool fitEquation(std::size_t i, double& Predicted_Xmin, double& Predicted_Xmax);
    QString reportHead(const ModelDefinition& definition) const;
    QString reportBody(const RegressionFit& fit, const Result& result, double xmin, double xmax,
                       const QString& residualTable) const;
    void findBestFit();
    bool passesChecks(clsFittedCurve& checker, const Result& result);
    void dropOne(std::vector<int16_t>& working) const;
    std::vector<double> LogSpacedPoints(double& xmin, double& xmax, int16_t count) const;
    const Result* best() const;

    QString m_folder;
    float m_BandPercent = 0;
    int16_t m_NumberOfFittedPoints = 0;
    QString m_MeterSN;
    QString m_SeriesName;
    bool m_RatioCurve = false;
    QString m_ObservationPoints;
    bool m_IgnoreResiduals = false;

    std::vector<Equation> m_equations;
    std::vector<Result> m_results;
    // The kept equations in ascending order of adjusted R2 (the best last), or only -1.
    std::vector<int16_t> m_candidates{-1};
    RegressionSeries m_observedX;
    RegressionSeries m_observedY;
    QString m_labelX = QStringLiteral("Roshko");
    QString m_labelY = QStringLiteral("Strouhal");
};

}  // namespace zeq
