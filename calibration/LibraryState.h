#pragma once

#include "calibration/SeriesInfoRecord.h"
#include "common/DbPathRecord.h"

namespace zeq {

// What the calibration library holds once, not per RawData object: the database location and
// the last series. Each thread has its own copy.
class LibraryState {
  public:
    // The location "c:\program files\talvora\tvCalibration.mdb" every new RawData starts from.
    static DbPathRecord defaultDbDir();

    static DbPathRecord& dbDir();
    static SeriesInfoRecord& LastSeries();

    // Replaces the last series; `curve40` tells that its fitted curve was read in the 40-point
    // form only, so its Fitted points are not the stored curve.
    static void replaceLastSeries(const SeriesInfoRecord& record, bool curve40 = false);
    static bool lastSeriesIsCurve40();
};

}  // namespace zeq
