/*
 * Checks the fitting of a model text to x and y series, from start values to statistics, tables
 * and log. Expected figures come from three sources: data generated from a known model,
 * closed-form formulas for a straight line, and the certified NIST results. A fit ends in a
 * status; only a solved one leaves result tables, and the tests for the other outcomes check both
 * the status and that nothing is left over. Models start with every parameter at 1, which decides
 * several of those outcomes.
 */
#include "regression/RegressionFit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cmath>

#include "common/AnsiFile.h"
#include "tests/support/TestPaths.h"

using namespace zeq;

namespace {
RegressionSeries xSeries(std::vector<double> values) { return {"Roshko", std::move(values)}; }

// Y of `text` at every x with the given parameters: data made from a known model.
RegressionSeries madeFrom(const QString& text, const std::vector<double>& x, const std::vector<double>& parameters) {
    // The formula is used unchecked, so the text has to be one that parses, with as many
    // parameters as are passed.
    auto parsed = ModelFormula::parse(text);
    RegressionSeries y{"Strouhal", {}};
    for (double xi : x) y.values.push_back(parsed.formula->evaluate(xi, parameters));
    return y;
}

// Evenly spaced values with both ends included: range(0, 4, 10) has steps of 4/9. The count must
// be at least 2, as it is divided by count - 1.
std::vector<double> range(double from, double to, int count) {
    std::vector<double> x;
    for (int i = 0; i < count; ++i) x.push_back(from + (to - from) * i / (count - 1));
    return x;
}
}  // namespace

TEST(RegressionFit, RecoversTheParametersOfAKnownModel) {
    struct Case {
        const char* text;
        std::vector<double> x;
        std::vector<double> parameters;
    } cases[] = {
        {"a+b*x", range(0, 10, 8), {-2.5, 0.75}},
        {"a+b*log(x)+c*log(x)^2", range(1000, 100000, 12), {1.2, -0.3, 0.04}},
        {"a*exp(b*x)", range(0, 4, 10), {2.5, -0.7}},
        {"a/(1+exp(-b*(x-c)))", range(-5, 10, 15), {3, 1.5, 2}},
        {"a*x^b+c", range(1, 20, 10), {0.5, 1.7, -3}},
    };
    // The data have no scatter, so the fit must find the parameters again and r2 must be 1. The
    // tolerance is relative to each parameter, which works because none of the expected values is
    // 0.
    for (const Case& c : cases) {
        RegressionFit fit(c.text);
        ASSERT_TRUE(fit.fit(xSeries(c.x), madeFrom(c.text, c.x, c.parameters))) << c.text << ": "
                                                                                  << fit.statusText().toStdString();
        ASSERT_EQ(fit.parameters().size(), c.parameters.size());
        for (std::size_t j = 0; j < c.parameters.size(); ++j) {
            EXPECT_NEAR(fit.parameters()[j].value, c.parameters[j], 1e-9 * std::fabs(c.parameters[j])) << c.text;
        }
        EXPECT_NEAR(fit.statistics().r2, 1, 1e-12) << c.text;
        EXPECT_GT(fit.numIterations(), 0) << c.text;
        EXPECT_LE(fit.numIterations(), fit.maxIterations()) << c.text;
    }
}

// A straight line through noisy points, against the closed-form least-squares figures.
TEST(RegressionFit, StatisticsOfAStraightLine) {
    // For these points the mean of x is 3.5 and of y 7.05, sxx is 17.5 and sxy 35.35. That gives a
    // slope b of 35.35 / 17.5 = 2.02 and an intercept a of 7.05 - 2.02 * 3.5 = -0.02.
    const std::vector<double> x = {1, 2, 3, 4, 5, 6};
    const std::vector<double> y = {2.1, 3.9, 6.2, 7.8, 10.1, 12.2};
    const double n = 6, p = 2;
    double mx = 0, my = 0;
    for (int i = 0; i < 6; ++i) mx += x[i] / n, my += y[i] / n;
    double sxx = 0, sxy = 0, sst = 0;
    for (int i = 0; i < 6; ++i) {
        sxx += (x[i] - mx) * (x[i] - mx);
        sxy += (x[i] - mx) * (y[i] - my);
        sst += (y[i] - my) * (y[i] - my);
    }
    const double b = sxy / sxx, a = my - b * mx;
    double sse = 0, ssr = 0;
    for (int i = 0; i < 6; ++i) {
        sse += std::pow(y[i] - (a + b * x[i]), 2);
        ssr += std::pow(a + b * x[i] - my, 2);
    }
    // Two parameters are estimated from six points, so the residual variance is divided by 4, not
    // 6. The standard errors below are built on this s.
    const double s = std::sqrt(sse / (n - p));
    const double r2 = 1 - sse / sst;

    RegressionFit fit("a+b*x");
    ASSERT_TRUE(fit.fit({"X", x}, {"Y", y}));
    const auto& st = fit.statistics();
    // The tolerance scales with the expected value, so it would demand an exact match for an
    // expected 0.
    auto near = [](double actual, double expected) { EXPECT_NEAR(actual, expected, 1e-9 * std::fabs(expected)); };
    near(fit.parameters()[0].value, a);
    near(fit.parameters()[1].value, b);
    near(fit.parameters()[0].standardError, s * std::sqrt(1 / n + mx * mx / sxx));
    near(fit.parameters()[1].standardError, s / std::sqrt(sxx));
    near(st.sse, sse);
    near(st.ssr, ssr);
    near(st.sst, sst);
    near(st.r2, r2);
    near(st.r2Adjusted, 1 - (1 - r2) * (n - 1) / (n - p));
    near(st.residualStandardError, s);
    EXPECT_EQ(fit.numObservations(), 6);

    // The order of the tables is part of what callers rely on: x, y, residuals, fitted values. The
    // first two carry the names of the series passed in.
    const auto& tables = fit.resultTables();
    ASSERT_EQ(tables.size(), 4u);
    EXPECT_EQ(tables[0].name, "X");
    EXPECT_EQ(tables[1].name, "Y");
    EXPECT_EQ(tables[0].values, x);
    EXPECT_EQ(tables[1].values, y);
    for (int i = 0; i < 6; ++i) {
        near(tables[3].values[i], a + b * x[i]);
        // A residual is a small difference of larger numbers, so it gets an absolute tolerance and
        // not the relative one.
        EXPECT_NEAR(tables[2].values[i], y[i] - tables[3].values[i], 1e-12);
    }
    EXPECT_DOUBLE_EQ(tables[0].minimum(), 1);
    EXPECT_DOUBLE_EQ(tables[0].maximum(), 6);

    // Neither x was in the data. At 0 the line gives its intercept alone, and at 10 it extends
    // past the last point.
    const double at[] = {0, 10};
    const auto predicted = fit.predict(at);
    near(predicted[0], a);
    near(predicted[1], a + 10 * b);
}

TEST(RegressionFit, NotSolvedCases) {
    using S = RegressionFit::Status;
    // Each case ends in its own way before a solution exists. Three points for three parameters
    // are refused too, since the variance would be divided by 0.
    struct Case {
        const char* text;
        std::vector<double> x;
        std::vector<double> y;
        S status;
    } cases[] = {
        {"a+b*x+c*x^2", {1, 2, 3}, {1, 2, 4}, S::TooFewObservations},  // as many points as parameters
        {"a+b*x", {}, {}, S::TooFewObservations},
        {"a+b*log(x)", {-1, 2, 3, 4}, {1, 2, 3, 4}, S::NotFinite},     // log of a negative
        {"a*b*x", {1, 2, 3, 4}, {2, 4, 6, 8}, S::Singular},             // a and b inseparable
        {"a+b*x", {2, 2, 2, 2}, {1, 2, 3, 4}, S::Singular},             // one x only
        {"a+b*", {1, 2, 3}, {1, 2, 3}, S::ModelNotParsed},
        {"2*x", {1, 2, 3}, {1, 2, 3}, S::NoParameters},
        {"a+b*x", {1, 2, 3}, {1, 2}, S::SeriesLengthsDiffer},
    };
    for (const Case& c : cases) {
        RegressionFit fit(c.text);
        EXPECT_FALSE(fit.fit({"X", c.x}, {"Y", c.y})) << c.text;
        EXPECT_EQ(fit.status(), c.status) << c.text << ": " << fit.statusText().toStdString();
        EXPECT_FALSE(fit.isSolved());
        // An unsolved fit must offer no tables, whatever the reason, so callers can tell by them
        // as well.
        EXPECT_TRUE(fit.resultTables().empty()) << c.text;
    }
}

// NIST StRD's Misra1 data (the same 14 points for Misra1a to Misra1d).
const std::vector<double> kMisraX = {77.6,  114.9, 141.1, 190.8, 239.9, 289.0, 332.8,
                                     378.4, 434.8, 477.3, 536.8, 593.1, 689.1, 760.0};
// Belongs to kMisraX entry by entry. Both lists need the same length and order, or the fits would
// end in SeriesLengthsDiffer.
const std::vector<double> kMisraY = {10.07, 14.73, 17.94, 23.93, 29.61, 35.18, 40.02,
                                     44.82, 50.76, 55.05, 61.01, 66.40, 75.47, 81.78};

// Each outcome that a start at 1 can lead to, and the words that tell it.
TEST(RegressionFit, WhatTheStartValuesLeadTo) {
    using S = RegressionFit::Status;
    // The x values run from 400 to 500 in steps of 5 and the peak sits at 451 with a width of 5.
    // With b2 and b3 starting at 1, the exponent at x = 400 is -0.5 * 399^2, about -79600, so exp
    // underflows to 0 at every point.
    std::vector<double> peakX, peakY;  // a narrow peak far from x = 1, as NIST's Eckerle4
    for (int i = 0; i <= 20; ++i) {
        peakX.push_back(400 + 5 * i);
        peakY.push_back(0.5 * std::exp(-0.5 * std::pow((peakX.back() - 451) / 5.0, 2)) + 1E-3 * std::sin(i));
    }
    // The statuses separate look-alikes. In the first two models a growing b2 turns the curve into
    // a constant, so b2 has no best value. In the third, exp(-77.6) is about 2E-34 at the smallest
    // x and vanishes beside the 1, so only b1 has any effect. In the last one both parameters move
    // the model, but only their product matters.
    struct Case {
        const char* text;
        std::vector<double> x, y;
        S status;
        const char* words;
    } cases[] = {
        // A plateau where the model collapses to the mean of Y: the solver stops, b2 ran off.
        {"b1*(1-(1+b2*x/2)^(-2))", kMisraX, kMisraY, S::NotDetermined,
         "The parameters are not determined by the data: b2 ran off"},
        {"b1*b2*x*((1+b2*x)^(-1))", kMisraX, kMisraY, S::NotDetermined,
         "The parameters are not determined by the data: b2 ran off"},
        // exp(-b2*x) is 0 to double precision at the start: nothing moves b2.
        {"b1*(1-exp(-b2*x))", kMisraX, kMisraY, S::FlatAtStart,
         "The model does not change with b2 at any observation for the start values (every parameter 1): "
         "it is flat there, and the fit cannot move b2"},
        {"(b1/b2)*exp(-0.5*((x-b3)/b2)^2)", peakX, peakY, S::ZeroAtStart,
         "The model is 0 at every observation for the start values (every parameter 1): "
         "it underflows or vanishes there, so the fit cannot start"},
        // Inseparable parameters at a start where the model moves: still singular.
        {"a*b*x", {1, 2, 3, 4}, {2, 4, 6, 8}, S::Singular, "Singular: the data cannot tell the parameters apart"},
    };
    for (const Case& c : cases) {
        RegressionFit fit(c.text);
        EXPECT_FALSE(fit.fit({"X", c.x}, {"Y", c.y})) << c.text;
        EXPECT_EQ(fit.status(), c.status) << c.text << ": " << fit.statusText().toStdString();
        // The whole sentence is compared, including the name of the parameter at fault, so a
        // change of wording has to be made here too.
        EXPECT_EQ(fit.statusText(), c.words) << c.text;
        EXPECT_TRUE(fit.resultTables().empty()) << c.text;
        EXPECT_EQ(fit.statistics().sse, 0) << c.text;  // no results of an unsolved fit
    }
}

// Well-posed fits stay solved with their certified results, a linear one even where a parameter's
// standard error dwarfs its value (by symmetry b is 0: the data determine it exactly).
TEST(RegressionFit, WellPosedFitsStaySolved) {
    // The second case can be worked by hand. With sums 10.2 for y, 10 for x^2, 34 for x^4 and 34.8
    // for x^2*y, the equations 5a + 10c = 10.2 and 10a + 34c = 34.8 give c = 14.4 / 14 = 7.2 / 7
    // and a = -0.12 / 7. The odd sums are 0, hence b = 0.
    struct Case {
        const char* text;
        std::vector<double> x, y;
        std::vector<double> parameters;
        double sse;
    } cases[] = {
        {"b1*(1-(1+2*b2*x)^(-.5))", kMisraX, kMisraY, {6.3642725809E+02, 2.0813627256E-04}, 4.0966836971E-02},
        {"a+b*x+c*x^2", {-2, -1, 0, 1, 2}, {4.1, 1, 0, 1, 4.1}, {-0.12 / 7, 0, 7.2 / 7},
         0.004 / 7},
    };
    for (const Case& c : cases) {
        RegressionFit fit(c.text);
        ASSERT_TRUE(fit.fit({"X", c.x}, {"Y", c.y})) << c.text << ": " << fit.statusText().toStdString();
        for (std::size_t j = 0; j < c.parameters.size(); ++j) {
            // The added 1E-15 is there for b, whose expected value 0 would otherwise leave no
            // tolerance at all.
            EXPECT_NEAR(fit.parameters()[j].value, c.parameters[j], 1E-8 * std::fabs(c.parameters[j]) + 1E-15)
                << c.text;
        }
        EXPECT_NEAR(fit.statistics().sse, c.sse, 1E-8 * c.sse) << c.text;
    }
}

TEST(RegressionFit, IterationLimit) {
    const std::vector<double> x = range(0, 4, 10);
    // The values 25 and -1.3 are far enough from the start at 1 that two iterations do not reach
    // them.
    const RegressionSeries y = madeFrom("a*exp(b*x)", x, {25, -1.3});
    RegressionFit fit("a*exp(b*x)");
    fit.setMaxIterations(2);
    EXPECT_FALSE(fit.fit(xSeries(x), y));
    EXPECT_EQ(fit.status(), RegressionFit::Status::IterationLimit);
    // The count equals the limit when the limit ends the fit; the solved fit below must stay under
    // its own.
    EXPECT_EQ(fit.numIterations(), 2);

    fit.setMaxIterations(250);
    EXPECT_TRUE(fit.fit(xSeries(x), y));  // a later fit replaces the outcome
    EXPECT_LT(fit.numIterations(), 250);
}

TEST(RegressionFit, SettingsReadBackAsSet) {
    RegressionFit fit("a*x");
    fit.setMaxIterations(250);
    fit.setMaxUnchangedIterations(10);
    fit.setTolerance(1E-15);
    EXPECT_EQ(fit.maxIterations(), 250);
    EXPECT_EQ(fit.maxUnchangedIterations(), 10);
    EXPECT_EQ(fit.tolerance(), 1E-15);
}

TEST(RegressionFit, PredictionBeforeAFitUsesTheStartValues) {
    RegressionFit fit("a+b*x");
    const double at[] = {2};
    // Both parameters are still 1, so the prediction is 1 + 1 * 2.
    EXPECT_DOUBLE_EQ(fit.predict(at)[0], 3);
    // A model that did not parse gives NaN for the point instead of failing the call.
    EXPECT_TRUE(std::isnan(RegressionFit("a+").predict(at)[0]));
}

TEST(RegressionFit, LogOfAnUnsolvedFit) {
    RegressionFit fit("a+b*log(x)");
    // The logarithm of -1 is not finite, so the fit fails on purpose and its return value is not
    // needed. The log must be written all the same, with the reason as its result.
    fit.fit({"X", {-1, 2, 3}}, {"Y", {1, 2, 3}});
    const QString path = QDir(test::freshFolder()).filePath("log.txt");
    ASSERT_TRUE(fit.saveLog(path));
    const auto text = AnsiFile::read(path);
    ASSERT_TRUE(text);
    // The left side of the model line is the name of the y series, and lines end with CR LF.
    EXPECT_TRUE(text->startsWith("Regression log\r\nModel: Y = a+b*log(x)\r\nParameters: a, b\r\n"));
    EXPECT_TRUE(text->contains("Result: The model is not finite at the data\r\n"));
    ASSERT_TRUE(fit.saveLog(path));  // replaced, not appended
    EXPECT_EQ(AnsiFile::read(path), text);
    QString error;
    // The folders no/such do not exist and are not created, so saving fails and fills the error
    // text.
    EXPECT_FALSE(fit.saveLog(QDir(test::freshFolder()).filePath("no/such/log.txt"), &error));
    EXPECT_FALSE(error.isEmpty());
}
