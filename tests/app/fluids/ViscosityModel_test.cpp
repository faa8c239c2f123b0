/*
 * Checks two viscosity models through their shared base class: a test puts in two measured points
 * of temperature and viscosity and reads the curve back, by point or by range. One table of oils
 * and water feeds nearly all the tests, with expected values for both models. The coefficients are
 * derived when a result is first read after a change, so setters may run in any order before that
 * read. Points that give no curve yield NaN or an empty range, while a bad evaluation temperature
 * or step count raises VbError.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/fluids/ASTM_D_445.h"
#include "app/fluids/Andrade.h"
#include "common/VbError.h"

using namespace zeq;

namespace {

// Degrees Fahrenheit and centistokes, in the order that lets {100, 10, 210, 2} read as 10 cSt at
// 100 F and 2 cSt at 210 F.
struct TwoPoints {
    double t1, v1, t2, v2;
};

// Between the four calls the model holds a mix of old and new points. That does no harm as long as
// no setter derives the curve, which CoefficientsAreDerivedOncePerChange checks.
void setPoints(ViscosityModel& model, const TwoPoints& p) {
    model.setTemperature_1(p.t1);
    model.setViscosity_1(p.v1);
    model.setTemperature_2(p.t2);
    model.setViscosity_2(p.v2);
}

struct Expected {
    double temperature, viscosity;
};

// Expected values computed apart from this code (python3, double precision) from the two
// models' formulas: ASTM D341 with its correction terms, Andrade's A e^(B/T), T in Rankine.
struct ModelCase {
    const char* name;
    TwoPoints points;
    // Compared by the ASTM test alone; Andrade's pair cannot be read from the model, so its test
    // keeps its own table.
    double offset, slope;  // ASTM: A and B; Andrade: A and B
    // Give all four rows in both arrays: a row left out would be filled with zeros and checked as
    // viscosity 0 at 0 F.
    Expected astm[4];
    Expected andrade[4];
};

// The ASTM curve returns its second point only nearly, 2.00017 for 2 cSt at 210 F, because the
// step from Z back to viscosity is an approximation. Andrade returns both points to rounding.
const ModelCase kCases[] = {
    {"10 cSt at 100 F, 2 cSt at 210 F",
     {100, 10, 210, 2},
     13.327946355051994,
     4.8455962154030088,
     {{0, 469.00018039802796},
      {100, 10.000000000000046},
      {150, 4.0861714649057239},
      {210, 2.0001720827268379}},
     {{0, 84.279489619837037}, {100, 10}, {150, 4.4773281402739613}, {210, 2.0000000000000018}}},
    {"light oil, 32 cSt at 104 F, 5.4 cSt at 212 F",
     {104, 32, 212, 5.4},
     10.487213584565431,
     3.7465784240869966,
     {{32, 335.99962043501591},
      {150, 12.754049792759389},
      {212, 5.4000000000038639},
      {300, 2.4270115023841621}},
     {{32, 161.77984669923282},
      {150, 13.884866341200459},
      {212, 5.4000000000000021},
      {300, 1.8416001197844725}}},
    {"water, 1.1245 cSt at 60 F, 0.3478 cSt at 180 F",
     {60, 1.1245, 180, 0.3478},
     17.755180885591628,
     6.7504321380441707,
     {{0, 3.3370522352574046},
      {100, 0.69738605688385147},
      {212, 0.28259888886928214},
      {300, 0.18849326975361644}},
     {{0, 2.5442288780255535},
      {100, 0.71911845359916626},
      {212, 0.27301276832936933},
      {300, 0.15584948021174139}}},
};

// The tolerance is relative: an expected 469 may be off by about 4.7e-10, an expected 0.188 by
// about 1.9e-13. An expected value of 0 would leave no tolerance.
void expectNear(double actual, double expected, const char* what) {
    EXPECT_NEAR(actual, expected, std::abs(expected) * 1e-12) << what;
}

}  // namespace

TEST(ViscosityModel, AstmMatchesTheStandardsRelation) {
    for (const ModelCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ASTM_D_445 model;
        setPoints(model, c.points);
        expectNear(model.OffSet(), c.offset, "OffSet");
        expectNear(model.Slope(), c.slope, "Slope");
        // The shift from Fahrenheit to Rankine, so 100 F becomes 559.67.
        expectNear(model.Temperature_1_absolute(), c.points.t1 + 459.67, "T1 absolute");
        expectNear(model.Temperature_2_absolute(), c.points.t2 + 459.67, "T2 absolute");
        for (const Expected& e : c.astm)
            expectNear(model.ViscosityByTemperaturePoint(e.temperature), e.viscosity, "point");
    }
    ASTM_D_445 model;
    setPoints(model, kCases[0].points);
    // For 10 cSt the exponential correction is far below double precision, leaving 10 + 0.7. For 2
    // cSt it still adds 0.000754, giving 2.700754.
    expectNear(model.TemperatureCorrection_1(), 10.7, "Z1");
    expectNear(model.TemperatureCorrection_2(), 2.7007540891204935, "Z2");
}

TEST(ViscosityModel, AndradeMatchesItsEquation) {
    // Rows go with kCases by index, so a case added there needs a row here. In the first row B =
    // ln(10 / 2) / (1 / 559.67 - 1 / 669.67) = 5483.7.
    const double andradeCoefficients[][2] = {{0.00055556407701923814, 5483.7091742218745},
                                             {0.00050032276359420478, 6237.568298782553},
                                             {0.0021594089848765582, 3250.6705511955247}};
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(kCases[i].name);
        Andrade model;
        setPoints(model, kCases[i].points);
        for (const Expected& e : kCases[i].andrade)
            expectNear(model.ViscosityByTemperaturePoint(e.temperature), e.viscosity, "point");
        // A and B are private; the curve through (T, A e^(B/T)) at T = 0 F pins them both
        // together with the measured points.
        const double a = andradeCoefficients[i][0], b = andradeCoefficients[i][1];
        // -100 F is 359.67 Rankine, well outside the measured points, where a small error in B
        // shows up strongly.
        expectNear(model.ViscosityByTemperaturePoint(-100), a * std::exp(b / 359.67), "A, B");
    }
}

TEST(ViscosityModel, InputsOutsideTheDomainGiveNoValues) {
    // Viscosity 0.1 gives Z = 0.1 + 0.7 + 0.19 = 0.99; its logarithm is negative, so the second
    // logarithm has no value. Equal temperatures leave no temperature difference to divide by, and
    // viscosities of opposite sign have no logarithm of their ratio.
    const struct {
        const char* name;
        bool astm;
        TwoPoints points;
    } cases[] = {
        {"ASTM viscosity 0 (Z below 1)", true, {100, 0, 210, 2}},
        {"ASTM viscosity 0.1 (Z below 1)", true, {100, 10, 210, 0.1}},
        {"ASTM equal temperatures", true, {100, 10, 100, 2}},
        {"ASTM absolute zero", true, {-459.67, 10, 210, 2}},
        {"ASTM never set", true, {0, 0, 0, 0}},
        {"Andrade viscosity 0", false, {100, 0, 210, 2}},
        {"Andrade opposite signs", false, {100, 10, 210, -2}},
        {"Andrade equal temperatures", false, {100, 10, 100, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ViscosityModel> model;
        if (c.astm)
            model = std::make_unique<ASTM_D_445>();
        else
            model = std::make_unique<Andrade>();
        setPoints(*model, c.points);
        // NaN is unequal even to itself, so it needs isnan and not a comparison.
        EXPECT_TRUE(std::isnan(model->ViscosityByTemperaturePoint(150)));
        EXPECT_TRUE(model->ViscosityByTemperatureRange(0, 300, 100).empty());
        // Good inputs afterwards derive the curve.
        setPoints(*model, kCases[0].points);
        // 100 F is a measured point, where either model must return 10, so one check serves both.
        EXPECT_NEAR(model->ViscosityByTemperaturePoint(100), 10, 1e-9);
    }
    // A failed derivation does not fall back on the last good coefficients.
    ASTM_D_445 model;
    setPoints(model, kCases[0].points);
    ASSERT_NEAR(model.ViscosityByTemperaturePoint(150), 4.0861714649057239, 1e-9);
    model.setViscosity_2(0);
    EXPECT_TRUE(std::isnan(model.ViscosityByTemperaturePoint(150)));
}

// Here the curve itself is good and only the temperature asked for is 0 Rankine. That raises,
// unlike a measured point at absolute zero, which gives NaN.
TEST(ViscosityModel, EvaluatingAtAbsoluteZeroRaises) {
    ASTM_D_445 astm;
    setPoints(astm, kCases[0].points);
    EXPECT_THROW(astm.ViscosityByTemperaturePoint(-459.67), VbError);
    Andrade andrade;
    setPoints(andrade, kCases[0].points);
    EXPECT_THROW(andrade.ViscosityByTemperaturePoint(-459.67), VbError);
}

namespace {

// Counts the derivations of the ASTM model.
class CountingAstm : public ASTM_D_445 {
public:
    int derivations = 0;

protected:
    void Recalculate() override {
        // Counted before the base class runs, so a derivation that fails is counted too.
        ++derivations;
        ASTM_D_445::Recalculate();
    }
};

}  // namespace

TEST(ViscosityModel, CoefficientsAreDerivedOncePerChange) {
    CountingAstm model;
    setPoints(model, kCases[0].points);
    EXPECT_EQ(model.Temperature_2(), 210);
    EXPECT_EQ(model.derivations, 0);  // reading an input derives nothing
    const double slope = model.Slope();
    model.OffSet();
    model.ViscosityByTemperaturePoint(150);
    EXPECT_EQ(model.derivations, 1);
    model.setTemperature_2(212);
    EXPECT_NE(model.Slope(), slope);
    EXPECT_EQ(model.derivations, 2);
    // A derivation that fails is tried again at the next read.
    model.setViscosity_1(0);
    model.Slope();
    model.Slope();
    // Up from 2: each of the two reads after the bad viscosity tried again, while a derivation
    // that succeeds is kept.
    EXPECT_EQ(model.derivations, 4);
}

TEST(ViscosityModel, RangeSteps) {
    Andrade model;
    setPoints(model, kCases[0].points);

    // 100 is the number of steps, not of rows: 3 F apart, with both ends included, makes 101 rows.
    const DoubleArray2D up = model.ViscosityByTemperatureRange(0, 300, 100);
    ASSERT_EQ(up.size(), 101u);
    for (std::size_t k = 0; k < up.size(); ++k) {
        ASSERT_EQ(up[k].size(), 2u);
        EXPECT_NEAR(up[k][0], 3.0 * double(k), 1e-9) << k;
        // Exact equality holds because each viscosity belongs to the temperature stored in its own
        // row, rounding included.
        EXPECT_EQ(up[k][1], model.ViscosityByTemperaturePoint(up[k][0])) << k;
    }
    EXPECT_NEAR(up[50][1], 4.4773281402739613, 1e-9);

    // The running sum passes 212 by rounding: point 100 is never reached and stays 0.
    const DoubleArray2D early = model.ViscosityByTemperatureRange(32, 212, 100);
    // The step is 180 / 100 = 1.8, so row 99 is 32 + 99 * 1.8 = 210.2. The row count stays 101
    // even though the last row is not filled.
    ASSERT_EQ(early.size(), 101u);
    EXPECT_NEAR(early[99][0], 210.2, 1e-9);
    EXPECT_EQ(early[100][0], 0);
    EXPECT_EQ(early[100][1], 0);

    const DoubleArray2D down = model.ViscosityByTemperatureRange(300, 0, 100);
    ASSERT_EQ(down.size(), 101u);
    EXPECT_EQ(down[0][0], 300);
    EXPECT_NEAR(down[100][0], 0, 1e-9);
    EXPECT_NEAR(down[100][1], 84.279489619837037, 1e-6);

    // Equal ends give no rows at all, not a single one.
    EXPECT_TRUE(model.ViscosityByTemperatureRange(150, 150, 100).empty());
    ASTM_D_445 astm;
    setPoints(astm, kCases[0].points);
    EXPECT_TRUE(astm.ViscosityByTemperatureRange(150, 150, 100).empty());

    EXPECT_THROW(model.ViscosityByTemperatureRange(0, 300, 0), VbError);
    EXPECT_THROW(model.ViscosityByTemperatureRange(0, 300, -1), VbError);

    // A step too small to move a large temperature stops at the last row.
    EXPECT_EQ(model.ViscosityByTemperatureRange(1e17, 1e17 + 1000, 100).size(), 101u);
}
