/*
 * Looks up series by zero-based index; the const overload borrows the other's bounds check and
 * writes nothing.
 */
#include "calibration/SeriesInfoRecord.h"

#include "common/VbError.h"

namespace zeq {

SeriesRecord& SeriesInfoRecord::series(std::size_t i) {
    if (i >= Series.size()) throw VbError::subscriptOutOfRange();
    return Series[i];
}

const SeriesRecord& SeriesInfoRecord::series(std::size_t i) const {
    return const_cast<SeriesInfoRecord&>(*this).series(i);
}

}  // namespace zeq
