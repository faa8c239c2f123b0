/*
 * Maps set numbers 1 to 4 to array slots 0 to 3; the const overload shares the range check.
 */
#include "calibration/SeriesRecord.h"

#include "common/VbError.h"

namespace zeq {

DataSetRecord& SeriesRecord::RawSets::operator()(int k) {
    if (k < 1 || k > int(sets.size())) throw VbError::subscriptOutOfRange();
    return sets[std::size_t(k - 1)];
}

const DataSetRecord& SeriesRecord::RawSets::operator()(int k) const {
    return const_cast<RawSets&>(*this)(k);
}

}  // namespace zeq
