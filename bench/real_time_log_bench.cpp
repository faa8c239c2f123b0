// The Real Time Log over a shift: 30 minutes of polls at 250 ms (7,200 lines) with every report
// item of the profile and its meter in the log (166 columns), the window open and painted after
// each line. The poll's own clock is not waited for: the lines come as fast as they are built.
// Reported: the resident memory at the start, after 5 and after 30 minutes of lines, the rows the
// grid holds and the time a line costs with its share of a 250 ms poll, beside the same lines
// logged with no window.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "app/base/ProgramState.h"
#include "app/connection/StatusLog.h"
#include "app/connection/StatusLogText.h"
#include "app/connection/frmLogView.h"
#include "app/services/ProgramServices.h"
#include "app/services/TimeStamp.h"
#include "app/shell/StartUp.h"
#include "bench/RatioReporter.h"
#include "common/cStringHandler.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "widgets/FlexGrid.h"

using namespace zeq;

namespace {

constexpr int kPollMs = 250;
constexpr int kShiftLines = 30 * 60 * 1000 / kPollMs;
constexpr int kFiveMinuteLines = 5 * 60 * 1000 / kPollMs;

double residentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1e6 : 0;
}

// Every report item selected: the device's sixteen rows and the meter's thirty-nine, each with a
// value, its unit and counts.
std::unique_ptr<Profile> wholeReport() {
    auto profile = std::make_unique<Profile>();
    profile->setOldReportStyle(false);
    auto meter = std::make_shared<MeterInfo>();
    meter->setIDinZEQ("01");
    meter->setOldReportStyle(false);
    profile->Meters()->AddMeter(meter);
    for (ReportRows* table :
         {static_cast<ReportRows*>(profile.get()), static_cast<ReportRows*>(meter.get())}) {
        for (int16_t i = 0; i <= table->ReportItemCount(); ++i) {
            table->ReportItemSetEnabled(i, true);
            table->ReportItemSetValue(i, QString::number(1000.125 + i));
            table->ReportItemSetEU(i, QStringLiteral("GPM"));
            table->ReportItemSetCounts(i, QString::number(32000 + i));
        }
    }
    return profile;
}

struct Rig {
    explicit Rig(bool withWindow) {
        if (!withWindow) return;
        window = std::make_unique<frmLogView>(nullptr);
        window->setHeader(text.BuildLogHeader(*profile, 1));
        window->show();
    }
    ProgramServices services;
    ProgramState state;
    std::unique_ptr<Profile> profile = wholeReport();
    cStringHandler builder;
    StatusLogText text{builder};
    std::unique_ptr<frmLogView> window;
    bool connected = false;
    StatusLog log{StatusLogHost{
        state, services.services(), [this] { return connected; },
        [this] { connected = !connected; }, [this] { return text.BuildLogHeader(*profile, 1); },
        [this] {
            return text.BuildLogLine(*profile, 1, modTime::TimeStamp(services.services().clock));
        },
        [](int32_t, int32_t) {},
        [this](const QString& line) {
            if (window) window->AddLine(line);
        }}};
};

// One shift of polls; the counters carry the memory and the grid's rows at the end.
void shift(benchmark::State& state, bool withWindow) {
    QTemporaryDir folder;
    double atFive = 0, atEnd = 0, start = 0, msPerLine = 0;
    int32_t rows = 0;
    for (auto _ : state) {
        Rig rig(withWindow);
        rig.log.cmdLogStart_Click({folder.filePath(QStringLiteral("shift.txt")),
                                   QString::number(kPollMs), false, StatusLog::ManualStop,
                                   QString()});
        start = residentMegabytes();
        QElapsedTimer clock;
        clock.start();
        for (int i = 1; i <= kShiftLines; ++i) {
            rig.log.LogStep();
            QApplication::processEvents();
            if (i == kFiveMinuteLines) atFive = residentMegabytes();
        }
        msPerLine = double(clock.nsecsElapsed()) / 1e6 / kShiftLines;
        atEnd = residentMegabytes();
        if (rig.window) rows = rig.window->grdLog().Rows() - 1;
        rig.log.cmdLogStop_Click();
    }
    state.counters["lines"] = kShiftLines;
    state.counters["grid_rows"] = rows;
    state.counters["rss_MB_start"] = start;
    state.counters["rss_MB_5min"] = atFive;
    state.counters["rss_MB_30min"] = atEnd;
    state.counters["ms_per_line"] = msPerLine;
    // What a line costs against the poll interval, the processor's share.
    state.counters["poll_share_pct"] = msPerLine / kPollMs * 100;
}

void BM_ShiftWithWindow(benchmark::State& state) {
    shift(state, true);
}
void BM_ShiftWithoutWindow(benchmark::State& state) {
    shift(state, false);
}

}  // namespace

BENCHMARK(BM_ShiftWithWindow)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ShiftWithoutWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("ZEQ_HOME", home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    StartUp::LoadLocalZoneOnce();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.ratio("shift with window / without", "BM_ShiftWithWindow", "BM_ShiftWithoutWindow");
    benchmark::Shutdown();
    return 0;
}
