#include "regression/LinearModel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "regression/LevenbergMarquardt.h"
#include "regression/RegressionFit.h"

using namespace zeq;

namespace {
std::vector<double> range(double from, double to, int count) {
    std::vector<double> x;
    for (int i = 0; i < count; ++i) x.push_back(from + (to - from) * i / (count - 1));
    return x;
}

bool detected(const char* text, const std::vector<double>& x) {
    const auto parsed = ModelFormula::parse(text);
    EXPECT_TRUE(parsed.formula) << text;
    return parsed.formula && LinearModel::detect(*parsed.formula, x).has_value();
}

// A smooth curve with a small scatter, as a test stand gives.
RegressionSeries scattered(const std::vector<double>& x) {
    RegressionSeries y{"Y", {}};
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double t = std::log10(x[i]);
        y.values.push_back(1.05 + 0.02 * std::tanh(1.5 * (t - 3.6)) +
                           2E-4 * std::sin(7.3 * double(i)));
    }
    return y;
}
}  // namespace

TEST(LinearModel, TellsLinearFromNonlinearModels) {
    const std::vector<double> x = range(2, 20, 12);
    struct Case {
        const char* text;
        bool linear;
    } cases[] = {
        {"a+b*log(x)+c*log(x)^2", true},
        {"a+b*ln(x)+c/ln(x)+d*(ln(x))^2", true},
        {"x^2+a*x", true},           // a part no parameter multiplies
        {"(a+b)*x+a*sin(x)", true},  // parameters may share a column's function
        {"a*abs(x-5)+b", true},
        {"a*exp(b*x)", false},
        {"a*b*x", false},
        {"a+b*x^c", false},
        {"a^2*x", false},
        {"abs(a)*x+b", false},  // kinked where a crosses zero
        {"sqrt(a^2)*x", false},
        {"a/(1+b*x)", false},
    };
    for (const Case& c : cases) EXPECT_EQ(detected(c.text, x), c.linear) << c.text;
    EXPECT_FALSE(detected("a+b*log(x)", {-1, 2, 3}));  // not finite at the data
}

TEST(LinearModel, ColumnsAndOffset) {
    const auto parsed = ModelFormula::parse("x^2+a*x+b*3");
    const auto model = LinearModel::detect(*parsed.formula, std::vector<double>{1, 2, 4});
    ASSERT_TRUE(model);
    EXPECT_EQ(model->offset(), (std::vector<double>{1, 4, 16}));
    EXPECT_EQ(model->design(), (std::vector<double>{1, 3, 2, 3, 4, 3}));
    EXPECT_EQ(model->valuesAt(std::vector<double>{2, -1}), (std::vector<double>{0, 5, 21}));
}

TEST(LinearModel, LinearModelsAreSolvedInOneStep) {
    const std::vector<double> x = range(1000, 100000, 40);
    RegressionFit linear("a+b*log(x)+c*log(x)^2+d*log(x)^3");
    ASSERT_TRUE(linear.fit({"X", x}, scattered(x))) << linear.statusText().toStdString();
    EXPECT_EQ(linear.numIterations(), 1);

    RegressionFit nonlinear("a+b*tanh(c*(log(x)-d))");
    ASSERT_TRUE(nonlinear.fit({"X", x}, scattered(x))) << nonlinear.statusText().toStdString();
    EXPECT_GT(nonlinear.numIterations(), 1);
}

// The direct solution is the optimum Levenberg-Marquardt approaches: on a well-conditioned
// model they agree in parameters, standard errors and sums.
TEST(LinearModel, AgreesWithLevenbergMarquardt) {
    const char* text = "a+b*log(x)+c*log(x)^2";
    const std::vector<double> x = range(1000, 100000, 40);
    const RegressionSeries y = scattered(x);
    RegressionFit direct(text);
    ASSERT_TRUE(direct.fit({"X", x}, y));

    const auto parsed = ModelFormula::parse(text);
    auto residuals = [&](std::span<const double> parameters, std::span<double> r) {
        for (std::size_t i = 0; i < r.size(); ++i)
            r[i] = y.values[i] - parsed.formula->evaluate(x[i], parameters);
        return true;
    };
    const auto lm = LevenbergMarquardt::solve(residuals, x.size(), {1, 1, 1}, {});
    ASSERT_EQ(lm.status, LevenbergMarquardt::Status::Converged);
    const double sse = lm.sumOfSquares.back();
    const double variance = sse / double(x.size() - 3);
    for (std::size_t j = 0; j < 3; ++j) {
        const double value = direct.parameters()[j].value;
        EXPECT_NEAR(value, lm.parameters[j], 1e-9 * std::fabs(value)) << j;
        const double error = std::sqrt(lm.covariance[j * 3 + j] * variance);
        EXPECT_NEAR(direct.parameters()[j].standardError, error, 1e-6 * error) << j;
    }
    EXPECT_NEAR(direct.statistics().sse, sse, 1e-9 * sse);
    const auto& fitted = direct.resultTables()[3].values;
    const auto predicted = direct.predict(x);
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(fitted[i], predicted[i], 1e-13) << i;
}

// A model that is linear where it is probed but not at its direct solution is fitted
// iteratively: abs(a-5)*x follows (5-a)*x only while a is below 5, and data falling with x
// put the direct solution above.
TEST(LinearModel, ModelThatBendsBeyondTheProbesIsFittedIteratively) {
    const std::vector<double> x = range(1, 10, 10);
    RegressionSeries y{"Y", {}};
    for (double xi : x) y.values.push_back(-2 * xi + 0.1 * std::sin(xi));
    const auto parsed = ModelFormula::parse("abs(a-5)*x");
    ASSERT_TRUE(LinearModel::detect(*parsed.formula, x));
    RegressionFit fit("abs(a-5)*x");
    fit.fit({"X", x}, y);
    EXPECT_NE(fit.numIterations(), 1);
    EXPECT_NEAR(fit.parameters()[0].value, 5, 1e-3);  // slope 0: the best a model of |.| can do
}
