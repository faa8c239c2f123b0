/*
 * Keeps the database location and the last series in one thread-local record; dbDir and LastSeries
 * hand out references into it, so a change made through them lasts for later calls on the same
 * thread.
 */
#include "calibration/LibraryState.h"

#include "common/modTVIcommon.h"

namespace zeq {

namespace {

struct State {
    DbPathRecord dbDir = LibraryState::defaultDbDir();
    SeriesInfoRecord lastSeries;
    bool lastSeriesIsCurve40 = false;
};

State& state() {
    thread_local State s;
    return s;
}

}  // namespace

DbPathRecord LibraryState::defaultDbDir() {
    return modTVIcommon::SplitPath(QStringLiteral("c:\\program files\\talvora\\tvCalibration.mdb"));
}

DbPathRecord& LibraryState::dbDir() {
    return state().dbDir;
}

SeriesInfoRecord& LibraryState::LastSeries() {
    return state().lastSeries;
}

void LibraryState::replaceLastSeries(const SeriesInfoRecord& record, bool curve40) {
    // Record and flag are set together, so the flag describes the record just stored.
    state().lastSeries = record;
    state().lastSeriesIsCurve40 = curve40;
}

bool LibraryState::lastSeriesIsCurve40() {
    return state().lastSeriesIsCurve40;
}

}  // namespace zeq
