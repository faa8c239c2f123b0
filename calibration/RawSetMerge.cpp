/*
 * Joins two raw point sets into one curve. The entry call wraps the whole merge in a catch, so its
 * caller gets either the full result or an empty set with the flag still True. Inside, rows are
 * checked, X is negated if asked, a walk down the upper set finds where to cut it, and the rest is
 * joined to the lower set and sorted. The walk relies on ascending X in both sets.
 */
#include "calibration/RawSetMerge.h"

#include <limits>

#include "bandtest/clsCorvex.h"
#include "common/Notifier.h"
#include "common/VbError.h"
#include "common/modTVIcommon.h"

namespace zeq {

namespace {

// Rows are addressed by 16-bit indexes.
void checkRows(const DoubleArray2D& set) {
    // The highest row index is 32767, so 32768 rows pass and 32769 raise Overflow.
    if (set.size() > std::size_t(std::numeric_limits<int16_t>::max()) + 1) throw VbError::overflow();
    for (const std::vector<double>& row : set) {
        if (row.size() < 2) throw VbError::subscriptOutOfRange();
    }
}

void negateX(DoubleArray2D& set) {
    for (std::vector<double>& row : set) row[0] = -row[0];
}

double lastX(const DoubleArray2D& set) {
    if (set.empty()) throw VbError::subscriptOutOfRange();
    return set.back()[0];
}

void sortBy(DoubleArray2D& set, int column) { modTVIcommon::QuickSort(set, column, 1, 0, int(set.size()) - 1, true); }

}  // namespace

DoubleArray2D RawSetMerge::consolidateRaw(const DoubleArray2D& first, const DoubleArray2D& second, bool& ArrayIsEmpty,
                                          bool bInverted, bool ratioCurve, const QString& seriesName,
                                          const Status& status) {
    ArrayIsEmpty = true;
    try {
        DoubleArray2D merged = merge(first, second, bInverted, ratioCurve, seriesName, status);
        // Cleared only once merge has returned, so a throw at any step leaves the flag True.
        ArrayIsEmpty = false;
        return merged;
    } catch (const std::exception& e) {
        Notifier::reportError(QStringLiteral("rawData:consolidateRaw"), e);
        return {};
    }
}

DoubleArray2D RawSetMerge::merge(DoubleArray2D first, DoubleArray2D second, bool bInverted, bool ratioCurve,
                                 const QString& seriesName, const Status& status) {
    checkRows(first);
    checkRows(second);
    if (bInverted) {
        negateX(first);
        negateX(second);
    }
    // On equal last X values the second set becomes the upper one.
    const bool firstIsUpper = lastX(first) > lastX(second);
    const DoubleArray2D& upper = firstIsUpper ? first : second;
    const DoubleArray2D& lower = firstIsUpper ? second : first;
    status(QStringLiteral("Removing trailing curve points in series ") + seriesName);
    const int cut = cutOf(upper, lower);
    status(QStringLiteral("Consolidating raw1 and raw2 data in series ") + seriesName);
    DoubleArray2D merged(upper.begin() + cut, upper.end());
    merged.insert(merged.end(), lower.begin(), lower.end());
    // Two sets can pass singly and still be too long together: 20000 and 20000 uncut rows make
    // 40000.
    checkRows(merged);
    // The sign goes back before the sorting, so the result ascends in the original X.
    if (bInverted) negateX(merged);
    status(QStringLiteral("Sorting merged data in series ") + seriesName);
    if (ratioCurve) merged = thinRatioCurve(std::move(merged));
    sortBy(merged, 0);
    return merged;
}

int RawSetMerge::cutOf(const DoubleArray2D& upper, const DoubleArray2D& lower) {
    clsCorvex tester;
    tester.setBandPercentage(0.1f);
    bool lastPassed = true;
    // Each point of the upper set, from its top, against every lower segment that holds its X;
    // a failure narrows the band, a second failure in a row ends the walk.
    for (int i = int(upper.size()) - 1; i >= 0; --i) {
        const double x = upper[i][0];
        const double y = upper[i][1];
        for (int j = int(lower.size()) - 1; j >= 1; --j) {
            // The lower set ascends, so the segments still to come end even further below x.
            if (x > lower[j][0]) break;
            if (lower[j - 1][0] > x) continue;
            tester.LinebyXY(lower[j][0], lower[j][1], lower[j - 1][0], lower[j - 1][1]);
            if (tester.isInBand_Point(x, y)) {
                lastPassed = true;
                continue;
            }
            tester.setBandPercentage(0.045f);
            // Row i is cut but the failure before it stays: if row 4 fails and then row 3, 4 is
            // returned and rows 4 and up are kept.
            if (!lastPassed) return i + 1;
            lastPassed = false;
        }
    }
    return 0;
}

DoubleArray2D RawSetMerge::thinRatioCurve(DoubleArray2D merged) {
    sortBy(merged, 1);
    // A row whose X rises above the row before it in Y order is dropped, kept or not.
    DoubleArray2D kept;
    for (std::size_t i = 0; i < merged.size(); ++i) {
        // The comparison is with the previous sorted row, even a dropped one: X values 5, 3, 4,
        // 3.5 in Y order keep 5, 3 and 3.5.
        if (i == 0 || merged[i][0] <= merged[i - 1][0]) kept.push_back(merged[i]);
    }
    return kept;
}

}  // namespace zeq
