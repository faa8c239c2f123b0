/*
 * Fits small point sets with clsDataFit and checks which equation wins, what the report says and
 * how a fit fails. Most tests take the same path: folderWithList writes an equation list, the
 * constructor reads it, setters give the number of fitted points and the band, and fit() runs
 * fitCurve while recording the signals. The outcome is then read from the FitRun and from the
 * fitter's getters, so the setters have to come before fit() and the getters after it.
 */
#include "calibration/clsDataFit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cmath>

#include "common/AnsiFile.h"
#include "common/Notifier.h"
#include "common/ValueText.h"
#include "common/VbError.h"
#include "tests/support/TestPaths.h"

using namespace zeq;

namespace {

const QString kCrLf = "\r\n";

// Returns the folder and not the file, because clsDataFit is given a folder and finds the list in
// it by name. The write is checked with EXPECT_TRUE since ASSERT_TRUE cannot stand in a function
// that returns a value.
QString folderWithList(const QString& text, const QString& name = "equations.txt") {
    const QString folder = test::freshFolder();
    EXPECT_TRUE(AnsiFile::write(QDir(folder).filePath(name), text));
    return folder;
}

DoubleArray2D pointsOf(const std::vector<double>& x, const std::vector<double>& y) {
    DoubleArray2D points;
    // The loop is bounded by x alone, so y must hold at least as many values.
    for (std::size_t i = 0; i < x.size(); ++i) points.push_back({x[i], y[i]});
    return points;
}

// Y = 10 + 2x + 0.05x^2 at x = 1..8 with a fixed scatter: no equation fits it perfectly.
DoubleArray2D scattered() {
    const double noise[] = {0.3, -0.25, 0.1, -0.3, 0.28, -0.12, 0.2, -0.22};
    DoubleArray2D points;
    for (int i = 0; i < 8; ++i) {
        const double x = i + 1;
        // The first point is 10 + 2 + 0.05 + 0.3 = 12.35 and the last 10 + 16 + 3.2 - 0.22 =
        // 28.98. The scatter is small enough that Y still rises from each point to the next, which
        // the ratio curve tests rely on.
        points.push_back({x, 10 + 2 * x + 0.05 * x * x + noise[i]});
    }
    return points;
}

// What one call of fitCurve returned, set and signalled; status and progress keep the order in
// which the signals came.
struct FitRun {
    DoubleArray2D fitted;
    // Handed to fitCurve by reference; it comes back true when no equation was accepted.
    bool empty = false;
    QStringList status;
    std::vector<std::pair<int, int>> progress;
};

// The bounds are taken by value, so a change fitCurve makes to them stays in here and the caller
// does not see it. A test of the bounds has to call fitCurve itself.
FitRun fit(clsDataFit& fitter, const DoubleArray2D& points, double xmin = 1, double xmax = 8) {
    FitRun run;
    const auto status =
        QObject::connect(&fitter, &clsDataFit::StatusUpdate, [&](const QString& s) { run.status.append(s); });
    const auto progress =
        QObject::connect(&fitter, &clsDataFit::Progress, [&](int16_t a, int16_t b) { run.progress.push_back({a, b}); });
    run.fitted = fitter.fitCurve(points, run.empty, xmin, xmax, "Roshko", "Strouhal");
    // Both lambdas hold a reference to the local run. Some tests fit twice with the same fitter,
    // and a connection left in place would make the second fit write into a FitRun that may be
    // gone.
    QObject::disconnect(status);
    QObject::disconnect(progress);
    return run;
}

// Recovers the order in which equations were tried from the status texts, skipping the other
// messages.
QStringList startedEquations(const FitRun& run) {
    QStringList names;
    for (const QString& s : run.status) {
        // 31 is the length of the prefix with its closing blank; the two must change together.
        if (s.startsWith("Started fitting with equation: ")) names.append(s.mid(31));
    }
    return names;
}

}  // namespace

// Without a list file the built-in list; the shipped lists hold the same equations in that order.
TEST(clsDataFit, BuiltInAndShippedLists) {
    const QString shipped = test::freshFolder();  // a copy: unsolved fits leave their log beside the lists
    for (const QString name : {"equations.txt", "ratio equations.txt"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZEQ_SOURCE_DIR) + "/data/" + name, QDir(shipped).filePath(name)));
    // The first folder is empty and so leads to the built-in list, the second holds copies of both
    // shipped files. The same expectations for both, with and without the ratio flag, keep the
    // lists from drifting apart.
    for (const QString& folder : {test::freshFolder(), shipped}) {
        for (bool ratio : {false, true}) {
            clsDataFit fitter(folder);
            fitter.setRatioCurve(ratio);
            // The constructor read its list before the ratio flag was set, so the list is loaded
            // again to let the flag take effect.
            fitter.LoadEquations();
            fitter.setNumberOfFittedPoints(10);
            fitter.setBandPercent(5);
            const FitRun run = fit(fitter, scattered());
            EXPECT_EQ(startedEquations(run), QStringList({"TC eq6405", "Polynomial 10th Order", "Polynomial 9th Order",
                                                          "Polynomial 8th Order", "Polynomial 7th Order",
                                                          "Polynomial 6th Order"}))
                << folder.toStdString();
            ASSERT_EQ(run.progress.size(), 6u);
            // Progress counts equations from 1 and carries the total: the first signal is (1, 6),
            // the last (6, 6).
            for (int k = 0; k < 6; ++k) EXPECT_EQ(run.progress[k], std::make_pair(k + 1, 6));
        }
    }
}

TEST(clsDataFit, ListFileOrderCommentsAndFields) {
    // Of these five lines two are equations. The comment line has a tab as well, so it is the
    // leading semicolon that rules it out, and a line without a tab has no formula to offer.
    const QString list = "Eq A\ta+b*x" + kCrLf + "; a comment\tc+d*x" + kCrLf + kCrLf + "no tab here" + kCrLf +
                         "Eq C\ta+b*x+c*x^2\tignored" + kCrLf;
    clsDataFit fitter(folderWithList(list));
    fitter.setNumberOfFittedPoints(5);
    fitter.setBandPercent(50);
    const FitRun run = fit(fitter, scattered());
    EXPECT_EQ(startedEquations(run), QStringList({"Eq A", "Eq C"}));
    // The total is 2 and not 5: skipped lines do not count.
    EXPECT_EQ(run.progress, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
    // The formula ends at the second tab; the field after it must not become part of the model.
    EXPECT_EQ(fitter.dfxModelDefinition()->Y, "a+b*x+c*x^2");
}

TEST(clsDataFit, RatioListAndItsAbsence) {
    const QString folder = folderWithList("Plain\ta+b*x" + kCrLf);
    clsDataFit fitter(folder);
    fitter.setRatioCurve(true);
    EXPECT_EQ(fitter.LoadEquations(), QString());  // no ratio list: the plain one stays
    fitter.setNumberOfFittedPoints(5);
    EXPECT_EQ(startedEquations(fit(fitter, scattered())), QStringList({"Plain"}));

    // The ratio list appears only after the fitter was made, so it takes another LoadEquations to
    // pick it up. The text returned has lost both line ends that closed the file.
    ASSERT_TRUE(AnsiFile::write(QDir(folder).filePath("ratio equations.txt"), "Ratio\ta-b*x" + kCrLf + kCrLf));
    EXPECT_EQ(fitter.LoadEquations(), "Ratio\ta-b*x");
    EXPECT_EQ(startedEquations(fit(fitter, scattered())), QStringList({"Ratio"}));
}

// A list file that is there but holds no equation is an error, unlike a missing one, which gives
// the built-in list. The exception leaves the constructor, so no fitter exists afterwards.
TEST(clsDataFit, AListWithoutEquationsFailsTheCreation) {
    for (const QString& text : {QString(), "; only a comment" + kCrLf + kCrLf + "no tab" + kCrLf}) {
        try {
            clsDataFit fitter(folderWithList(text));
            ADD_FAILURE() << text.toStdString();
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), VbError::SubscriptOutOfRange);
        }
    }
}

// The whole report of an accepted equation, with the numbers as the regression gives them.
TEST(clsDataFit, ReportText) {
    clsDataFit fitter(folderWithList("Line\ta+b*x" + kCrLf));
    fitter.setMeterSN("SN 1234");
    fitter.setSeriesName("Rotor A");
    // As a double this float is about 33.2999992, yet the report has to show 33.3%.
    fitter.setBandPercent(33.3f);
    fitter.setNumberOfFittedPoints(3);
    const DoubleArray2D points = pointsOf({1, 2, 4, 10}, {1.1, 1.9, 4.2, 9.8});
    // The upper bound of 100 lies beyond the largest X observed. The report must keep the two
    // ranges apart: Min and Max X value come from the points (1 and 10), the predicted range from
    // the bounds (1 and 100).
    const FitRun run = fit(fitter, points, 1, 100);
    ASSERT_FALSE(run.empty);
    const RegressionFit* model = fitter.dfxModel();
    ASSERT_TRUE(model);
    // Numbers that the regression works out are taken from the model and formatted here, so the
    // comparison pins the layout and the choice of values, not the digits of the solver.
    auto n = [](double v) { return ValueText::fromDouble(v); };
    const auto& p = model->parameters();
    const auto& s = model->statistics();
    const auto& t = model->resultTables();
    QString expected = "\t\tMeter Serial Number: SN 1234\r\n\t\tSeries Name: Rotor A\r\n\r\nResults for model: \r\n"
                       "Y = a+b*x\r\nDescription: Line\r\n\r\n"
                       "Independent Variable (X): Roshko\r\nDependent Variable (Y): Strouhal\r\n"
                       "Number of Observations = 4\r\nMin X value = 1\r\nMax X value = 10\r\n\r\n"
                       "Parameter Results:\r\n";
    expected += "a = " + n(p[0].value) + ", Standard Error = " + n(p[0].standardError) + kCrLf;
    expected += "b = " + n(p[1].value) + ", Standard Error = " + n(p[1].standardError) + kCrLf + kCrLf;
    expected += "Number of Nonlinear Iterations = " + QString::number(model->numIterations()) + kCrLf;
    expected += "Residual Tolerance = 1E-15\r\n";
    expected += "Residual Standard Error = " + n(s.residualStandardError) + kCrLf;
    expected += "R2 Value = " + n(s.r2) + kCrLf + "R2adjusted Value = " + n(s.r2Adjusted) + kCrLf;
    expected += "Regression Sum of Squares = " + n(s.ssr) + kCrLf + "Residual Sum of Squares = " + n(s.sse) + kCrLf;
    expected += "Band Percentage = 33.3%\r\nSpecified Number of Fitted Points = 3\r\n"
                "PredictedRoshko Min value = 1\r\nPredictedRoshko Max value = 100\r\n\r\nResiduals \r\n===========\r\n";
    // A residual is listed as a quotient, the third result table divided by the second row by row,
    // and its rows are numbered from 0.
    for (int j = 0; j < 4; ++j) expected += QString::number(j) + ":\t" + n(t[2].values[j] / t[1].values[j]) + kCrLf;
    expected += "\r\n\r\nPredicted Roshko/Strouhal\r\n";
    // Three points spaced evenly in the logarithm between 1 and 100: each is ten times the one
    // before.
    const double px[] = {1, 10, 100};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(run.fitted[k][0], px[k], 1e-12 * px[k]);
        expected += QString::number(k) + ":\t" + n(run.fitted[k][0]) + "\t" + n(run.fitted[k][1]) + kCrLf;
    }
    expected += "\r\n\r\nRaw Roshko/Strouhal\r\n0:\t1\t1.1\r\n1:\t2\t1.9\r\n2:\t4\t4.2\r\n3:\t10\t9.8\r\n";
    EXPECT_EQ(fitter.ResultDetails(), expected);
    EXPECT_EQ(fitter.ObservationPoints(), "Raw Roshko/Strouhal\r\n0:\t1\t1.1\r\n1:\t2\t1.9\r\n2:\t4\t4.2\r\n3:\t10\t9.8\r\n");
    EXPECT_EQ(run.status.last(), "Determined bestfit equation: Line");
    EXPECT_EQ(fitter.ResultArray(), run.fitted);
    ASSERT_EQ(fitter.DataResult().size(), 2u);
    EXPECT_EQ(fitter.DataResult()[1].name, "Strouhal");
}

TEST(clsDataFit, EarlyStopOnANearlyPerfectFit) {
    // A straight line through exact points, fitted first; the second equation is never reached.
    const DoubleArray2D line = pointsOf({1, 2, 3, 4, 5}, {3, 5, 7, 9, 11});
    const QString list = "Line\ta+b*x" + kCrLf + "Quadratic\ta+b*x+c*x^2" + kCrLf;
    clsDataFit normal(folderWithList(list));
    normal.setNumberOfFittedPoints(5);
    normal.setBandPercent(1);
    const FitRun run = fit(normal, line, 1, 5);
    // One signal only, though its total still says 2: stopping early does not change the count of
    // equations announced.
    EXPECT_EQ(run.progress, (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(normal.dfxModelDefinition()->Description, "Line");

    // A ratio curve stops only when the predicted points fall in X as Y rises: a rising line
    // does not, so the second equation is fitted too.
    clsDataFit ratio(folderWithList(list));
    ratio.setRatioCurve(true);
    ratio.setNumberOfFittedPoints(5);
    EXPECT_EQ(fit(ratio, line, 1, 5).progress.size(), 2u);
    // Taken by rising Y, from 3 to 11, X falls from 5 to 1, which is the order a ratio curve needs
    // to stop early.
    const DoubleArray2D falling = pointsOf({1, 2, 3, 4, 5}, {11, 9, 7, 5, 3});
    clsDataFit ratioFalling(folderWithList(list));
    ratioFalling.setRatioCurve(true);
    ratioFalling.setNumberOfFittedPoints(5);
    ratioFalling.setBandPercent(1);
    EXPECT_EQ(fit(ratioFalling, falling, 1, 5).progress.size(), 1u);
}

// The mean of X is 3 and that of Y is 2.4002, so a least squares line passes through (3, 2.4002).
// Measured against the observed 0.001 the miss there is about 2400 times the value, far beyond the
// 10% allowed.
TEST(clsDataFit, ResidualRejection) {
    // One Y near zero makes its residual quotient huge.
    const DoubleArray2D points = pointsOf({1, 2, 3, 4, 5}, {1, 2, 0.001, 4, 5});
    clsDataFit fitter(folderWithList("Line\ta+b*x" + kCrLf));
    fitter.setNumberOfFittedPoints(5);
    fitter.setBandPercent(100);
    const FitRun run = fit(fitter, points, 1, 5);
    EXPECT_TRUE(run.empty);
    const QString report = fitter.ResultDetails();
    EXPECT_TRUE(report.startsWith("\t\tMeter Serial Number: \r\n\t\tSeries Name: \r\n\r\nResults for model: \r\nY = "
                                  "a+b*x\r\nDescription: Line\r\n\r\nSolution failed.\r\nResiduals beyond 10%\r\n"
                                  "Residuals \r\n===========\r\n0:\t"));
    EXPECT_TRUE(report.endsWith("\r\n\r\n" + QString(32, '=') + "\r\n"));

    // The same fitter, points and band are used again, so the residual check alone must account
    // for the refusal above.
    fitter.setIgnoreResiduals(true);
    EXPECT_FALSE(fit(fitter, points, 1, 5).empty);
}

// At whole X the sine term is zero, so at the data points the wavy model equals its quadratic
// part. Between them its factor grows to as much as 1.5, at x = 1.5 for instance. The predicted
// points are log-spaced and fall mostly between whole numbers, so a band of 5 percent catches the
// swing and one of 100 lets it pass.
TEST(clsDataFit, RankingByAdjustedR2WithTheBandCheck) {
    // The wavy model fits the points best but swings between them; the constant fits worst.
    const QString list = "Constant\ta" + kCrLf + "Line\ta+b*x" + kCrLf +
                         "Wavy\t(a+b*x+c*x^2)*(1+0.5*abs(sin(3.14159265358979*x)))" + kCrLf;
    struct Case {
        float band;
        const char* best;
    } cases[] = {{100, "Wavy"}, {5, "Line"}};
    for (const Case& c : cases) {
        clsDataFit fitter(folderWithList(list));
        fitter.setNumberOfFittedPoints(8);
        fitter.setBandPercent(c.band);
        const FitRun run = fit(fitter, scattered());
        ASSERT_FALSE(run.empty) << c.band;
        EXPECT_EQ(fitter.dfxModelDefinition()->Description, c.best) << c.band;
        // The fitted model and its definition must belong to the same equation, also when a better
        // ranked one was tried first and turned down by the band check.
        EXPECT_EQ(fitter.dfxModel()->modelText(), fitter.dfxModelDefinition()->Y);
        if (c.band == 5) {
            EXPECT_TRUE(run.status.contains("Determined bestfit equation: Line"));
            EXPECT_TRUE(std::any_of(run.status.begin(), run.status.end(),
                                    [](const QString& s) { return s.startsWith("Checked point "); }));
        }
    }
}

// Equations can drop out at two stages: they solve but fail a later check, or they do not solve at
// all. Either way the fitter must end without a model, a definition or points.
TEST(clsDataFit, NoEquationPasses) {
    using Setup = std::function<void(clsDataFit&)>;
    struct Case {
        const char* what;
        const char* list;
        DoubleArray2D points;
        Setup setup;
        const char* lastModel;  // with its result, in the log of an unsolved fit
        const char* lastResult;
    } cases[] = {
        {"two fitted points", "A\ta+b*x\r\nB\ta*x\r\n", scattered(),
         [](clsDataFit& f) { f.setNumberOfFittedPoints(2); }, nullptr, nullptr},
        {"rising ratio curve", "A\ta+b*x\r\n", scattered(),
         [](clsDataFit& f) {
             // In scattered() X rises together with Y, which the ratio check refuses.
             f.setRatioCurve(true);
             f.setNumberOfFittedPoints(5);
         },
         nullptr, nullptr},
        {"nothing solves", "A\ta+b*log(x)\r\nB\tc*log(x)\r\n", pointsOf({-1, 2, 3, 4}, {1, 2, 3, 4}),
         [](clsDataFit& f) { f.setNumberOfFittedPoints(5); }, "c*log(x)", "The model is not finite at the data"},
        // NIST's Misra1b from a start at 1: a plateau at the mean of Y where b2 runs off.
        {"a parameter ran off", "Misra1b\tb1*(1-(1+b2*x/2)^(-2))\r\n",
         pointsOf({77.6, 114.9, 141.1, 190.8, 239.9, 289.0, 332.8, 378.4, 434.8, 477.3, 536.8, 593.1, 689.1, 760.0},
                  {10.07, 14.73, 17.94, 23.93, 29.61, 35.18, 40.02, 44.82, 50.76, 55.05, 61.01, 66.40, 75.47, 81.78}),
         [](clsDataFit& f) { f.setNumberOfFittedPoints(5); }, "b1*(1-(1+b2*x/2)^(-2))",
         "The parameters are not determined by the data: b2 ran off"},
    };
    for (const Case& c : cases) {
        const QString folder = folderWithList(c.list);
        clsDataFit fitter(folder);
        c.setup(fitter);
        const FitRun run = fit(fitter, c.points);
        EXPECT_TRUE(run.empty) << c.what;
        EXPECT_TRUE(run.fitted.empty()) << c.what;
        EXPECT_EQ(run.status.last(), "All equations failed to fit the data") << c.what;
        EXPECT_FALSE(fitter.dfxModel()) << c.what;
        EXPECT_FALSE(fitter.dfxModelDefinition()) << c.what;
        EXPECT_TRUE(fitter.DataResult().empty()) << c.what;
        EXPECT_TRUE(fitter.ResultArray().empty()) << c.what;
        const QString separator = "\r\n" + QString(32, '=') + "\r\n";
        const QStringList reports = fitter.ResultDetails().split(separator);
        // The separator closes the report of each equation, so splitting leaves one empty piece at
        // the end: a list of two lines gives three pieces.
        EXPECT_EQ(reports.size(), int(QString(c.list).count("\r\n")) + 1) << c.what;
        // Cases with a null here solved their equations and fell at a later check, so they have no
        // result in a log to compare. With log(x) at X = -1, by contrast, the model has no finite
        // value.
        if (c.lastModel) {
            const QString log = QDir(folder).filePath("log.txt");
            // The report itself only points to the log, which lies in the folder of the list.
            EXPECT_EQ(reports[0], "Solution failed.\r\nSee " + log + "\r\n");
            const auto text = AnsiFile::read(log);
            ASSERT_TRUE(text) << c.what;
            EXPECT_TRUE(text->contains(QString("Model: Y = ") + c.lastModel + "\r\n"))
                << "the last one fitted, the file's last line";
            EXPECT_TRUE(text->contains(QString("Result: ") + c.lastResult + "\r\n")) << c.what;
        }
    }
}

TEST(clsDataFit, FailedChecksEndTheReport) {
    clsDataFit twoPoints(folderWithList("A\ta+b*x\r\n"));
    twoPoints.setNumberOfFittedPoints(2);
    fit(twoPoints, scattered());
    EXPECT_TRUE(twoPoints.ResultDetails().endsWith("\r\n\r\nInsufficiant points in arrays.\r\n" + QString(32, '=') +
                                                   "\r\n"));
    clsDataFit ratio(folderWithList("A\ta+b*x\r\n"));
    ratio.setRatioCurve(true);
    ratio.setNumberOfFittedPoints(5);
    fit(ratio, scattered());
    // Only the start of the message is compared, as the values after "X: " depend on the
    // regression.
    EXPECT_TRUE(ratio.ResultDetails().contains("\r\n\r\nFailed Ratio Sum Roshko Check at 1  X: "));
}

TEST(clsDataFit, LogSpacedPredictedPoints) {
    clsDataFit fitter(folderWithList("Line\ta+b*log(x)\r\n"));
    fitter.setNumberOfFittedPoints(40);
    fitter.setBandPercent(100);
    DoubleArray2D points;
    // X runs over two decades, from 10^3 at i = 0 to 10^5 at i = 9. The 9.0 keeps the division
    // from being done in integers.
    for (int i = 0; i < 10; ++i) points.push_back({std::pow(10, 3 + 2 * i / 9.0), 1 + 0.1 * i + 0.01 * (i % 3)});
    const FitRun run = fit(fitter, points, 1000, 100000);
    ASSERT_EQ(run.fitted.size(), 40u);
    // Forty points make 39 steps over two decades, so the exponent is 2k/39 = k/19.5; k = 39 gives
    // 1000 * 10^2 = 100000. The tolerance is relative because the values span a factor of 100.
    for (int k = 0; k < 40; ++k) EXPECT_NEAR(run.fitted[k][0], 1000 * std::pow(10, k / 19.5), 1e-9 * run.fitted[k][0]);
    EXPECT_NEAR(run.fitted.front()[0], 1000, 1e-9);
    EXPECT_NEAR(run.fitted.back()[0], 100000, 1e-7);

    double xmin = -1000, xmax = 100000;
    bool empty = false;
    // Called directly, as the bounds are passed by reference and fit() would hide the change.
    fitter.fitCurve(points, empty, xmin, xmax, "Roshko", "Strouhal");
    EXPECT_EQ(xmin, 1000);  // a negative bound comes back as its magnitude
}

// Errors inside a fit do not reach the caller as exceptions: they go to the notifier as one
// message, and fitCurve returns with its empty flag set. A lower bound of 0 has no logarithm, and
// a single point leaves no step to divide the range into.
TEST(clsDataFit, ErrorsEndTheFit) {
    struct Case {
        double xmin;
        int16_t count;
        const char* message;
    } cases[] = {
        {0, 40, "Error in clsDataFit:fitCurve 5: Invalid procedure call or argument"},
        {1, 1, "Error in clsDataFit:fitCurve 11: Division by zero"},
        {1, 0, "Error in clsDataFit:fitCurve 9: Subscript out of range"},
    };
    for (const Case& c : cases) {
        RecordingNotifier notifier;
        clsDataFit fitter(folderWithList("A\ta+b*x\r\nB\ta*x\r\n"));
        fitter.setNumberOfFittedPoints(c.count);
        const FitRun run = fit(fitter, scattered(), c.xmin, 8);
        EXPECT_TRUE(run.empty);
        EXPECT_EQ(run.progress.size(), 1u) << "the fit ends at the first equation";
        EXPECT_EQ(notifier.messages(), QStringList({c.message}));
        EXPECT_FALSE(fitter.dfxModel());
        EXPECT_TRUE(fitter.ResultDetails().endsWith(QString(32, '=') + "\r\n"));
    }
    RecordingNotifier notifier;
    clsDataFit zeroY(folderWithList("A\ta+b*x\r\n"));
    zeroY.setNumberOfFittedPoints(5);
    // The residual quotient divides by the observed Y, which is 0 at the second point.
    fit(zeroY, pointsOf({1, 2, 3, 4}, {1, 0, 3, 4}));
    EXPECT_EQ(notifier.messages(), QStringList({"Error in clsDataFit:fitCurve 11: Division by zero"}));
}
