#include "calibration/RawSetMerge.h"

#include <gtest/gtest.h>

#include "common/Notifier.h"

using namespace zeq;

namespace {
struct Merged {
    DoubleArray2D points;
    bool empty = false;
    QStringList status;
};

Merged merge(const DoubleArray2D& first, const DoubleArray2D& second, bool inverted = false, bool ratio = false) {
    Merged m;
    m.points = RawSetMerge::consolidateRaw(first, second, m.empty, inverted, ratio, "Rotor A",
                                           [&](const QString& s) { m.status.append(s); });
    return m;
}
}  // namespace

TEST(RawSetMerge, Walks) {
    // A flat lower set at Y 10 from X 1 to 5.
    const DoubleArray2D lower = {{1, 10}, {2, 10}, {3, 10}, {4, 10}, {5, 10}};
    struct Case {
        const char* what;
        DoubleArray2D first;
        DoubleArray2D second;
        DoubleArray2D expected;
    } cases[] = {
        {"no overlap: nothing tested, all kept", {{1, 1}, {2, 2}}, {{3, 3}, {4, 4}},
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"two failures in a row cut above the second", lower, {{2.5, 12}, {3.5, 12}, {4.5, 10}, {6, 10}},
         {{1, 10}, {2, 10}, {3, 10}, {3.5, 12}, {4, 10}, {4.5, 10}, {5, 10}, {6, 10}}},
        {"one failure then passes: nothing cut", lower, {{2.5, 10}, {3.5, 12}, {4.5, 10}, {6, 10}},
         {{1, 10}, {2, 10}, {2.5, 10}, {3, 10}, {3.5, 12}, {4, 10}, {4.5, 10}, {5, 10}, {6, 10}}},
        // After the first failure the band is 0.045 %: 0.07 % off then fails, twice in a row.
        {"the band narrows after a failure", lower,
         {{1.5, 10.007}, {2.5, 10.007}, {3.5, 10}, {4.5, 12}, {6, 10}},
         {{1, 10}, {2, 10}, {2.5, 10.007}, {3, 10}, {3.5, 10}, {4, 10}, {4.5, 12}, {5, 10}, {6, 10}}},
        // X 3 lies on two segments of the lower set: it fails both, the cut falls just above it.
        {"a point on an inner X is tested twice", lower, {{2.5, 10}, {3, 12}, {6, 10}},
         {{1, 10}, {2, 10}, {3, 10}, {4, 10}, {5, 10}, {6, 10}}},
        {"a lower set of one row has no segment", {{3, 10}}, {{1, 50}, {3, 50}, {6, 50}},
         {{1, 50}, {3, 10}, {3, 50}, {6, 50}}},
        // Equal last X: the second set is the upper one, so its low end is cut.
        {"equal greatest X: the second is upper", {{1, 10}, {2, 10}, {3, 10}}, {{2.5, 20}, {2.6, 20}, {3, 10}},
         {{1, 10}, {2, 10}, {2.6, 20}, {3, 10}, {3, 10}}},
    };
    for (const Case& c : cases) {
        const Merged m = merge(c.first, c.second);
        EXPECT_FALSE(m.empty) << c.what;
        EXPECT_EQ(m.points, c.expected) << c.what;
        EXPECT_EQ(m.status, QStringList({"Removing trailing curve points in series Rotor A",
                                         "Consolidating raw1 and raw2 data in series Rotor A",
                                         "Sorting merged data in series Rotor A"}))
            << c.what;
    }
}

TEST(RawSetMerge, InvertedSetsAreNotTested) {
    // Negated, both descend and every X of the upper set lies above the lower set's last X.
    const Merged m = merge({{1, 10}, {2, 10}, {3, 10}}, {{2.5, 99}, {4, 99}}, true);
    EXPECT_EQ(m.points, (DoubleArray2D{{1, 10}, {2, 10}, {2.5, 99}, {3, 10}, {4, 99}}));
}

TEST(RawSetMerge, RatioCurveDropsRowsWhoseXRisesAlongY) {
    // In Y order the X values are 5, 4, 6, 4.5: 6 rises above 4 and goes; 4.5 is not above 6.
    const Merged m = merge({{5, 1}, {4, 2}}, {{6, 3}, {4.5, 4}}, false, true);
    EXPECT_EQ(m.points, (DoubleArray2D{{4, 2}, {4.5, 4}, {5, 1}}));
}

TEST(RawSetMerge, ErrorsGiveAnEmptySet) {
    struct Case {
        DoubleArray2D first;
        DoubleArray2D second;
    } cases[] = {{{}, {{1, 1}}}, {{{1, 1}}, {}}, {{{1}}, {{2, 2}}}};
    for (const Case& c : cases) {
        RecordingNotifier notifier;
        const Merged m = merge(c.first, c.second);
        EXPECT_TRUE(m.empty);
        EXPECT_TRUE(m.points.empty());
        EXPECT_EQ(notifier.messages(), QStringList({"Error in rawData:consolidateRaw\r\nSubscript out of range"}));
    }
}
