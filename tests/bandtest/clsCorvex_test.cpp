/*
 * Checks clsCorvex, which holds a line and a percentage band around it and tells whether points
 * lie within that band. The tests of band results set the band and the line first, since both
 * decide the answer. Table cases stream their name or inputs into the expectations, so a failure
 * shows which case it was. Where the number of point tests matters, it is counted through the
 * StatusUpdate signal.
 */
#include "bandtest/clsCorvex.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "common/VbError.h"

using namespace zeq;

namespace {

// A horizontal line at `value`, so every x has that line value.
void flatLine(clsCorvex& tester, double value) { tester.LinebyXY(0, value, 10, value); }

}  // namespace

TEST(clsCorvex, LineThroughTwoPoints) {
    // Rising: the slope is (14 - 10) / (3 - 1) = 2 and the intercept 10 - 2 * 1 = 8, which gives
    // 12 at x 2. A vertical pair has no slope to divide out; it is expected to give slope 0 and
    // the first point's y as the intercept.
    const struct {
        const char* name;
        double x1, y1, x2, y2;
        double slope, intercept, atX, yAtX;
    } cases[] = {
        {"rising", 1, 10, 3, 14, 2, 8, 2, 12},
        {"vertical pair", 2, 5, 2, 9, 0, 5, 100, 5},
        {"horizontal", -1, 4, 7, 4, 0, 4, -30, 4},
        {"falling", 0, 3, 3, 0, -1, 3, 1, 2},
    };
    for (const auto& c : cases) {
        clsCorvex tester;
        const cvxLine returned = tester.LinebyXY(c.x1, c.y1, c.x2, c.y2);
        const cvxLine line = tester.Line();
        EXPECT_EQ(line.Slope, c.slope) << c.name;
        EXPECT_EQ(line.Yintercept, c.intercept) << c.name;
        EXPECT_EQ(line.Point1.x, c.x1) << c.name;
        EXPECT_EQ(line.Point2.Y, c.y2) << c.name;
        EXPECT_EQ(returned.Slope, line.Slope) << c.name;
        EXPECT_EQ(tester.findYatX(c.atX), c.yAtX) << c.name;

        // The same line given as two points must yield the same slope and intercept as the four
        // coordinates did.
        clsCorvex byPoints;
        byPoints.LinebyPoints({c.x1, c.y1}, {c.x2, c.y2});
        EXPECT_EQ(byPoints.Line().Slope, c.slope) << c.name;
        EXPECT_EQ(byPoints.Line().Yintercept, c.intercept) << c.name;
    }
}

TEST(clsCorvex, LineIsStoredAsGiven) {
    clsCorvex tester;
    tester.setLine({{0, 0}, {1, 1}, 5, 7});  // slope and intercept do not match the points
    EXPECT_EQ(tester.Line().Slope, 5);
    // 5 * 2 + 7 = 17 comes from the stored slope and intercept; the line through the two points
    // would give 2.
    EXPECT_EQ(tester.findYatX(2), 17);
}

TEST(clsCorvex, BandIsHeldAsASinglePrecisionFraction) {
    clsCorvex tester;
    EXPECT_EQ(tester.BandPercentage(), 0.0f);
    tester.setBandPercentage(0.045f);
    // The expected value repeats the rounding steps: divide by 100, round to float, multiply back
    // in double. The result need not equal 0.045f exactly, so the literal is not compared.
    EXPECT_EQ(tester.BandPercentage(), float(double(float(0.045f / 100.0)) * 100));
    tester.setBandPercentage(10);
    EXPECT_FLOAT_EQ(tester.BandPercentage(), 10);
}

TEST(clsCorvex, PointInBand) {
    // The limits are the line value plus and minus the band's share of it, and both count as
    // inside: 50 % of 100 allows 50 to 150. A negative line value works the same way, so 10 % of
    // -100 allows -110 to -90. At 150 % of 5 the limits are -2.5 and 12.5.
    const struct {
        float band;
        double line;
        double Y;
        bool inBand;
    } cases[] = {
        {50, 100, 50, true},      {50, 100, 150, true},   {50, 100, 49.9, false},
        {50, 100, 150.1, false},  {10, 100, 90, true},    {10, 100, 110, true},
        {10, 100, 89.9, false},   {10, 100, 110.1, false}, {10, -100, -95, true},
        {10, -100, -85, false},   {10, -100, -110, true}, {10, -100, -111, false},
        {10, 100, 0, false},      {10, 100, -100, false}, {0, 100, 100, true},
        {0, 100, 100.000001, false},
        // From 100 % on, the band spans zero: both limits count, the line value lies between.
        {100, 5, 10, true},       {100, 5, 0, true},      {100, 5, 5, true},
        {100, 5, 10.1, false},    {150, 5, -2.5, true},   {150, 5, -2.6, false},
    };
    for (const auto& c : cases) {
        clsCorvex tester;
        tester.setBandPercentage(c.band);
        flatLine(tester, c.line);
        EXPECT_EQ(tester.isInBand_Point(3, c.Y), c.inBand)
            << "band " << c.band << " line " << c.line << " Y " << c.Y;
    }
}

TEST(clsCorvex, EveryPointTestReportsOnce) {
    clsCorvex tester;
    QStringList texts;
    QObject::connect(&tester, &clsCorvex::StatusUpdate, [&](const QString& t) { texts << t; });
    tester.setBandPercentage(10);
    tester.LinebyXY(1, 10, 3, 14);  // 12 at x 2
    tester.isInBand_Point(2, 12.5);
    tester.isInBand_Point(2, 13.5);
    tester.isInBand_Point(0.00001, -1.5E15);
    // The line gives 12 at x 2, so 10 % allows 10.8 to 13.2: 12.5 passes and 13.5 does not. The
    // third point covers the number format, with exponents for very small and very large values.
    EXPECT_EQ(texts, QStringList({"Checked point 2, 12.5 in band = True",
                                  "Checked point 2, 13.5 in band = False",
                                  "Checked point 1E-05, -1.5E+15 in band = False"}));
}

TEST(clsCorvex, PointsWithinTheLineRangeAreTested) {
    // The line spans x 1 to 3, and rows outside that range are skipped without a test. A y of 99
    // is far out of the 1 % band, so it fails wherever it is tested. When no row is in range the
    // result is false, not true.
    const struct {
        const char* name;
        DoubleArray2D points;
        bool result;
        int tests;
    } cases[] = {
        {"only the row inside", {{0, 99}, {2, 12}, {4, 99}}, true, 1},
        {"bounds included", {{1, 10}, {3, 14}}, true, 2},
        {"all outside", {{0, 8}, {4, 16}}, false, 0},
        {"stops at the first out of band", {{1.5, 99}, {2, 12}}, false, 1},
        {"last test decides", {{2, 12}, {2.5, 99}, {3, 14}}, false, 2},
    };
    for (const auto& c : cases) {
        clsCorvex tester;
        int tests = 0;
        QObject::connect(&tester, &clsCorvex::StatusUpdate, [&](const QString&) { ++tests; });
        tester.setBandPercentage(1);
        tester.LinebyXY(1, 10, 3, 14);
        EXPECT_EQ(tester.isInBand_Points(c.points), c.result) << c.name;
        EXPECT_EQ(tests, c.tests) << c.name;
    }
}

TEST(clsCorvex, ErrorsReachTheCaller) {
    clsCorvex tester;
    tester.LinebyXY(1, 10, 3, 14);
    try {
        // x 2 lies within the line's range, so the check goes on to read the y in column 1, which
        // this row does not have.
        tester.isInBand_Points({{2}});
        FAIL() << "a row without column 1 must fail";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), VbError::SubscriptOutOfRange);
    }
    try {
        // The y difference of 2E308 is beyond the largest double, about 1.8E308, so the slope
        // cannot be finite.
        tester.LinebyXY(0, -1E308, 1E-10, 1E308);
        FAIL() << "an infinite slope must fail";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), VbError::Overflow);
    }
}
