/*
 * Checks the parser and evaluator for model formulas in x. A text is parsed into a formula, which
 * lists its parameter names and is evaluated with an x and one value for each name in that order.
 * A text that does not parse gives no formula but a reason and a position. Mathematical trouble
 * during evaluation shows up in the number returned.
 */
#include "regression/ModelFormula.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zeq;

namespace {
// Parameters not given are filled up with 1. A text that does not parse fails the test here and
// returns NAN, which also fails a comparison with EXPECT_NEAR.
double valueOf(const QString& text, double x, std::vector<double> parameters = {}) {
    auto parsed = ModelFormula::parse(text);
    EXPECT_TRUE(parsed.formula) << text.toStdString() << ": " << parsed.reason.toStdString();
    if (!parsed.formula) return NAN;
    parameters.resize(parsed.formula->parameterNames().size(), 1.0);
    return parsed.formula->evaluate(x, parameters);
}
}  // namespace

TEST(ModelFormula, Evaluates) {
    struct Case {
        const char* text;
        double x;
        double expected;
    } cases[] = {
        {"log(x)", 1000, 3},           // base 10
        {"LOG(X)", 100, 2},            // names in any case
        {"ln(x)", std::exp(2.0), 2},
        {"exp(x)", 0, 1},
        {"sqrt(x)+abs(-x)", 4, 6},
        {"sin(x)^2+cos(x)^2", 0.7, 1},
        {"tan(x)-sin(x)/cos(x)", 0.3, 0},
        {"atan(x)", 1, M_PI / 4},
        {"2^3^2", 0, 512},             // ^ is right-associative
        {"-x^2", 3, -9},               // the sign binds looser than ^
        {"2*log(x)^2", 100, 8},        // ^ before *
        {"8/2/2-1-1", 0, 0},           // / and - from the left
        {"(x+1)*(x-1)", 3, 8},
        {"1.5E+3*x", 2, 3000},
        {"x*1e-5", 2, 2e-5},
    };
    for (const Case& c : cases) EXPECT_NEAR(valueOf(c.text, c.x), c.expected, 1e-12) << c.text;
}

TEST(ModelFormula, ParametersInOrderOfFirstAppearance) {
    // Names ignore case, so C and c are one parameter and the six letters give three names. Values
    // must be passed in this order, not alphabetically.
    auto parsed = ModelFormula::parse("C+b*x+A*x^2+c*ln(x)+B");
    ASSERT_TRUE(parsed.formula);
    EXPECT_EQ(parsed.formula->parameterNames(), QStringList({"c", "b", "a"}));
    const double p[] = {1, 2, 3};  // c, b, a
    EXPECT_DOUBLE_EQ(parsed.formula->evaluate(2, p), 1 + 2 * 2 + 3 * 4 + std::log(2.0) + 2);
    EXPECT_TRUE(ModelFormula::parse("2*x+1").formula->parameterNames().isEmpty());
}

TEST(ModelFormula, OutsideTheDomainIsNotFiniteNotAnError) {
    EXPECT_TRUE(std::isnan(valueOf("log(x)", -1)));
    EXPECT_TRUE(std::isinf(valueOf("1/x", 0)));
}

TEST(ModelFormula, TextsThatDoNotParse) {
    struct Case {
        const char* text;
        // Zero-based place of the character that does not fit. For a+ it is 2, just past the end.
        // For q(x) it is 1, the bracket: the letter q alone could be a parameter. An empty text
        // has no place and gives -1.
        int position;
    } cases[] = {
        {"", -1}, {"a+", 2}, {"(a*x", 4}, {"a b", 2}, {"q(x)", 1}, {"a<b", 1}, {"a=3", 1}, {"a+*x", 2},
    };
    for (const Case& c : cases) {
        auto parsed = ModelFormula::parse(c.text);
        EXPECT_FALSE(parsed.formula) << c.text;
        EXPECT_FALSE(parsed.reason.isEmpty()) << c.text;
        EXPECT_EQ(parsed.position, c.position) << c.text;
    }
}
