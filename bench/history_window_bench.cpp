// The history window ("Summary Report") over histories of 1,000 and 10,000 stored profiles, one
// meter each: its statement run bare through SQLite, the same statement read into texts as the
// window reads it, and the window's whole refresh (query and grid fill). The counter per_row is
// the time per shown row. The run ends with the ratios window / bare and the time per row at
// 10,000 beside 1,000 profiles.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QTemporaryDir>

#include "app/base/ProgramState.h"
#include "app/settings/HistoryQuery.h"
#include "app/settings/HistoryRecords.h"
#include "app/settings/HistorySettings.h"
#include "app/settings/frmHistory.h"
#include "bench/RatioReporter.h"
#include "bench/SampleHistory.h"
#include "common/SettingsStore.h"
#include "tests/app/support/TestServices.h"
#include "widgets/FlexGrid.h"

using namespace zeq;

namespace {

// The window's statement with the settings' default ticks and no filter.
HistoryQuery::Statement statement() {
    HistoryQuery query;
    HistorySettings::RegLoad(SettingsStore(), SettingsStore::DefaultRoot, query);
    return query.buildQuery();
}

void perRow(benchmark::State& state, int64_t rows) {
    state.counters["rows"] = double(rows);
    state.counters["per_row"] = benchmark::Counter(
        double(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Every row stepped and every column read as text, as bare as SQLite allows.
void BareQuery(benchmark::State& state) {
    const bench::History& h = bench::history(state.range(0));
    const HistoryQuery::Statement s = statement();
    if (!s.values.isEmpty()) state.SkipWithError("the statement binds values");
    sqlite3* db = nullptr;
    sqlite3_open_v2(h.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray sql = s.sql.toUtf8();
    int64_t rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &query, nullptr);
        rows = 0;
        const int columns = sqlite3_column_count(query);
        while (sqlite3_step(query) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(query, c));
            ++rows;
        }
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    perRow(state, rows);
}

// The statement read into field names and texts, as the window reads it.
void Records(benchmark::State& state) {
    const bench::History& h = bench::history(state.range(0));
    const HistoryQuery::Statement s = statement();
    int64_t rows = 0;
    for (auto _ : state) rows = HistoryRecords::read(h.path, s).rows.size();
    perRow(state, rows);
}

// The window's refresh: the query and the grid filled with every row.
void WindowRefresh(benchmark::State& state) {
    const bench::History& h = bench::history(state.range(0));
    ProgramState programState;
    TestServices services;
    const QString location = h.path;
    frmHistory window(
        WindowHost{programState, services.services, [](const QString&) {}},
        frmHistory::Host{[location] { return location; },
                         [](int32_t, const QString&) { return true; }, [] { return true; }});
    window.show();  // the first refresh
    const FlexGrid& grid = *window.findChild<FlexGrid*>(QStringLiteral("grdSummary"));
    for (auto _ : state) window.cmdRefresh_Click();
    if (grid.Rows() < 2) state.SkipWithError("the grid shows no row");
    perRow(state, grid.Rows() - 1);
}

BENCHMARK(BareQuery)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Records)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(WindowRefresh)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir home;  // the window's settings
    qputenv("ZEQ_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.ratio("window / bare query, 10000 (goal 3)", "WindowRefresh/10000", "BareQuery/10000");
    reporter.ratio("records / bare query, 10000", "Records/10000", "BareQuery/10000");
    reporter.ratio("window per row, 10000 / 1000 (goal 1)", "WindowRefresh/10000",
                   "WindowRefresh/1000", 0.1);
    benchmark::Shutdown();
    return 0;
}
