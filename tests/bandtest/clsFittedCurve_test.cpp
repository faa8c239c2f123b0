/*
 * Checks clsFittedCurve: VerifyFitted compares fitted points with the raw curve, and
 * RatioSumRoshkoDescCheck requires that x never rises as Y rises. The verification tests go
 * through verify, which collects the status texts of one call. In VerifyFitted a failed check sets
 * error 0x80040001, while a trapped runtime error keeps its own number and also sends a message,
 * which RecordingNotifier picks up.
 */
#include "bandtest/clsFittedCurve.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "common/Notifier.h"
#include "common/VbError.h"

using namespace zeq;

namespace {

using Values = std::vector<double>;

// The raw points lie on y = 10x, so the projected value is ten times the fitted x, also left of
// the first raw point, where 0.5 gives 5.
const Values kRawX = {1, 2, 3};
const Values kRawY = {10, 20, 30};

struct Verification {
    bool result;
    QStringList statusTexts;
};

Verification verify(clsFittedCurve& curve, const Values& rawX, const Values& rawY,
                    const Values& fittedX, const Values& fittedY, float band = 1) {
    QStringList texts;
    auto connection = QObject::connect(&curve, &clsFittedCurve::StatusUpdate,
                                       [&](const QString& t) { texts << t; });
    const bool result = curve.VerifyFitted(rawX, rawY, fittedX, fittedY, band);
    // The lambda holds a reference to the local list, and the curve outlives this call and may be
    // verified again, so the connection must be cut before returning.
    QObject::disconnect(connection);
    return {result, texts};
}

}  // namespace

TEST(clsFittedCurve, TestsEveryFittedPointUpToTheLastRawX) {
    // With the default band of 1 %, 15.01 passes against 15 and 5.04 against 5, whose limits are
    // 4.95 and 5.05. In the last case 999 and -1 would fail if they were tested, but their x
    // values lie beyond the last raw x of 3.
    const struct {
        const char* name;
        Values fittedX, fittedY;
        int tested;
    } cases[] = {
        {"on the raw line", {1, 1.5, 2.5, 3}, {10, 15.01, 25, 30}, 4},
        {"left of the first raw X", {0.5, 1, 2, 3}, {5.04, 10, 20, 30}, 4},
        {"beyond the last raw X untested", {1, 2, 3, 4, 5}, {10, 20, 30, 999, -1}, 3},
    };
    for (const auto& c : cases) {
        clsFittedCurve curve;
        RecordingNotifier recorder;
        const Verification v = verify(curve, kRawX, kRawY, c.fittedX, c.fittedY);
        EXPECT_TRUE(v.result) << c.name;
        EXPECT_EQ(v.statusTexts.size(), c.tested) << c.name;
        EXPECT_EQ(curve.errNumber(), 0) << c.name;
        EXPECT_TRUE(recorder.messages().isEmpty()) << c.name;
    }
}

TEST(clsFittedCurve, FirstPointOutOfBandEndsTheCheck) {
    // The point number in the text counts from 0, so the points tested are that number plus one.
    // The rawY in the text is the fitted y passed in, and projY is the value on the raw curve. At
    // x 1 that value is 10, so 1 % allows 9.9 to 10.1 and 11 fails. In the third case points 3 and
    // 4 are both out of band, but only point 3 is reported.
    const struct {
        const char* name;
        Values fittedX, fittedY;
        QString description;
        int tested;
    } cases[] = {
        {"first point", {1, 1.5, 2.5, 3}, {11, 15, 25, 30},
         "Fitted point(0) is not in band.\r\nX = 1\trawY = 11\tprojY = 10\r\n"
         "Ymax = 10.1\r\nYmin = 9.9\r\n",
         1},
        {"last point", {1, 1.5, 2.5, 3}, {10, 15.01, 25, 99},
         "Fitted point(3) is not in band.\r\nX = 3\trawY = 99\tprojY = 30\r\n"
         "Ymax = 30.3\r\nYmin = 29.7\r\n",
         4},
        {"before the last", {1, 1.5, 2.5, 2.9, 3}, {10, 15.01, 25, 35, 99},
         "Fitted point(3) is not in band.\r\nX = 2.9\trawY = 35\tprojY = 29\r\n"
         "Ymax = 29.29\r\nYmin = 28.71\r\n",
         4},
        {"left of the first raw X", {0.5, 1, 2}, {6, 10, 20},
         "Fitted point(0) is not in band.\r\nX = 0.5\trawY = 6\tprojY = 5\r\n"
         "Ymax = 5.05\r\nYmin = 4.95\r\n",
         1},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh curve, because a failure is kept until it is cleared.
        clsFittedCurve curve;
        const Verification v = verify(curve, kRawX, kRawY, c.fittedX, c.fittedY);
        EXPECT_FALSE(v.result) << c.name;
        // The error number is a signed 32-bit value, so the constant is cast and compared as a
        // negative number.
        EXPECT_EQ(curve.errNumber(), int32_t(0x80040001u)) << c.name;
        EXPECT_EQ(curve.errDescription(), c.description) << c.name;
        // One text per tested point is followed by the failure's description, which puts the last
        // point test at index tested - 1. The assertion ends the test on a wrong count, before the
        // list is indexed.
        ASSERT_EQ(v.statusTexts.size(), c.tested + 1) << c.name;
        EXPECT_TRUE(v.statusTexts[c.tested - 1].endsWith("in band = False")) << c.name;
        EXPECT_EQ(v.statusTexts.last(), c.description) << c.name;
    }
}

TEST(clsFittedCurve, FewerThanThreePointsFailWithoutAnEvent) {
    // Two points are too few in any of these places: the raw curve, the fitted curve, or the raw Y
    // array alone.
    const struct {
        Values rawX, rawY, fittedX, fittedY;
    } cases[] = {
        {{1, 2}, {10, 20}, {1, 2, 3}, {10, 20, 30}},
        {{1, 2, 3}, {10, 20, 30}, {1, 2}, {10, 20}},
        {{1, 2, 3}, {10, 20}, {1, 2, 3}, {10, 20, 30}},
    };
    for (const auto& c : cases) {
        clsFittedCurve curve;
        RecordingNotifier recorder;
        const Verification v = verify(curve, c.rawX, c.rawY, c.fittedX, c.fittedY);
        EXPECT_FALSE(v.result);
        EXPECT_EQ(curve.errNumber(), int32_t(0x80040001u));
        EXPECT_EQ(curve.errDescription(), "Insufficiant points in arrays.");
        EXPECT_TRUE(v.statusTexts.isEmpty());
        EXPECT_TRUE(recorder.messages().isEmpty());
    }
}

TEST(clsFittedCurve, ErrorsAreTrappedAndKept) {
    // These get a subscript error instead of the message about too few points: an empty array, or
    // a Y array that holds three values but is shorter than its x array.
    const struct {
        const char* name;
        Values rawX, rawY, fittedX, fittedY;
    } cases[] = {
        {"empty array", {}, {10, 20, 30}, {1, 2, 3}, {10, 20, 30}},
        {"raw Y shorter", {1, 2, 3, 4}, {10, 20, 30}, {1, 2, 3}, {10, 20, 30}},
        {"fitted Y shorter", {1, 2, 3}, {10, 20, 30}, {1, 2, 2.5, 3}, {10, 20, 25}},
    };
    for (const auto& c : cases) {
        clsFittedCurve curve;
        RecordingNotifier recorder;
        EXPECT_FALSE(verify(curve, c.rawX, c.rawY, c.fittedX, c.fittedY).result) << c.name;
        EXPECT_EQ(recorder.messages(),
                  QStringList({"Error in clsFittedCurve:SetFittedData\r\nSubscript out of range"}))
            << c.name;
        EXPECT_EQ(curve.errNumber(), 9) << c.name;
        EXPECT_EQ(curve.errDescription(), "Subscript out of range") << c.name;
    }
}

TEST(clsFittedCurve, APassingCheckLeavesTheLastFailureUntilCleared) {
    clsFittedCurve curve;
    // At x 3 the band allows 29.7 to 30.3, so 50 fails and leaves an error behind.
    EXPECT_FALSE(verify(curve, kRawX, kRawY, {1, 2, 3}, {10, 20, 50}).result);
    const QString failure = curve.errDescription();
    // Neither passing check resets the error, so callers must go by the returned result and not by
    // errNumber alone.
    EXPECT_TRUE(verify(curve, kRawX, kRawY, {1, 2, 3}, {10, 20, 30}).result);
    EXPECT_TRUE(curve.RatioSumRoshkoDescCheck({3, 2, 1}, {1, 2, 3}));
    EXPECT_EQ(curve.errNumber(), int32_t(0x80040001u));
    EXPECT_EQ(curve.errDescription(), failure);
    curve.errClear();
    EXPECT_EQ(curve.errNumber(), 0);
    EXPECT_EQ(curve.errDescription(), "");
}

TEST(clsFittedCurve, RatioCurveFallsInXAsYRises) {
    // Points are taken in order of Y, and each x must be no greater than the one before. For {3,
    // 1, 2} the step from 1 to 2 fails at index 2, counted from 0. A single point has nothing to
    // be compared with and passes.
    const struct {
        Values x, Y;
        bool result;
        QString description;
    } cases[] = {
        {{3, 2, 1}, {1, 2, 3}, true, ""},
        {{3, 1, 2}, {1, 2, 3}, false, "Failed Ratio Sum Roshko Check at 2  X: 2\r\n"},
        {{1, 3}, {2, 1}, true, ""},  // ordered by Y first: x 3, 1
        {{2, 2}, {1, 2}, true, ""},  // equal x passes
        {{1, 2}, {1, 2}, false, "Failed Ratio Sum Roshko Check at 1  X: 2\r\n"},
        {{5}, {1}, true, ""},
    };
    for (const auto& c : cases) {
        clsFittedCurve curve;
        EXPECT_EQ(curve.RatioSumRoshkoDescCheck(c.x, c.Y), c.result);
        EXPECT_EQ(curve.errDescription(), c.description);
        EXPECT_EQ(curve.errNumber(), c.result ? 0 : int32_t(0x80040001u));
    }
}

TEST(clsFittedCurve, RatioCheckErrorsReachTheCaller) {
    clsFittedCurve curve;
    // Unlike VerifyFitted, this check does not trap its errors: a Y array shorter than x, or empty
    // arrays, throw to the caller.
    EXPECT_THROW(curve.RatioSumRoshkoDescCheck({1, 2, 3}, {1, 2}), VbError);
    EXPECT_THROW(curve.RatioSumRoshkoDescCheck({}, {}), VbError);
}
