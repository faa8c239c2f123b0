#include "common/modTVIcommon.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/Notifier.h"
#include "common/VbError.h"

namespace zeq::modTVIcommon {

double SignedLog10(double& x) {
    if (x == 0) throw VbError(5, QStringLiteral("Invalid procedure call or argument"));
    if (x > 0) return std::log10(x);
    x = -x;
    return -std::log10(x);
}

namespace {

double& cell(DoubleArray2D& values, int row, int column) {
    if (row < 0 || row >= int(values.size()) || column < 0 || column >= int(values[row].size()))
        throw VbError::subscriptOutOfRange();
    return values[row][column];
}

// Swaps the key column first, then the others, as the sort always did; both rows are checked
// first so a failing swap leaves them whole.
void swapRows(DoubleArray2D& values, int a, int b, int key, int lastCol) {
    cell(values, a, lastCol);
    cell(values, b, lastCol);
    std::swap(cell(values, a, key), cell(values, b, key));
    for (int c = 0; c <= lastCol; ++c)
        if (c != key) std::swap(cell(values, a, c), cell(values, b, c));
}

void sortRange(DoubleArray2D& values, int key, int lastCol, int lo, int hi, bool ascending) {
    int i = lo;
    int j = hi;
    try {
        // The middle row, an exact half going to the even row.
        const int middle = int(std::nearbyint((double(lo) + double(hi)) / 2));
        const double pivot = cell(values, middle, key);
        auto before = [ascending](double a, double b) { return ascending ? a < b : a > b; };
        while (i <= j) {
            while (i < hi && before(cell(values, i, key), pivot)) ++i;
            while (j > lo && before(pivot, cell(values, j, key))) --j;
            if (i <= j) {
                swapRows(values, i, j, key, lastCol);
                ++i;
                --j;
            }
        }
    } catch (const std::exception& e) {
        Notifier::show(errorDescription(e));
        return;
    }
    if (lo < j) sortRange(values, key, lastCol, lo, j, ascending);
    if (i < hi) sortRange(values, key, lastCol, i, hi, ascending);
}

}  // namespace

void QuickSort(DoubleArray2D& values, int key, int lastCol, int lo, int hi, bool ascending) {
    if (lo >= hi) return;  // nothing to order
    sortRange(values, key, lastCol, lo, hi, ascending);
}

DbPathRecord SplitPath(const QString& path) {
    DbPathRecord record;
    record.FullPath = path;
    const qsizetype lastSeparator = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    const qsizetype lastDot = path.lastIndexOf(u'.');
    if (lastDot >= 0) {
        record.Ext = path.mid(lastDot);
        record.Dir = path.left(lastSeparator + 1);
        record.FileName = path.mid(lastSeparator + 1);
    } else {
        const bool slashes = lastSeparator >= 0 && path[lastSeparator] == u'/';
        record.Dir = path + (slashes ? u'/' : u'\\');
    }
    const qsizetype colon = path.indexOf(u':');
    if (colon >= 0) record.Drive = path.left(colon + 1);
    return record;
}

}  // namespace zeq::modTVIcommon
