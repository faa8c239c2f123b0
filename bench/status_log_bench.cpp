// The status log of 100,000 poll cycles: each cycle builds its line from the profile's report
// rows (a time stamp, the ":" rule), writes it in code page 1252 with CR LF and hands it to the
// system, and applies the stop rule. Beside it, a bare write of the same 100,000 lines, already
// built and encoded, one write and flush a line. The run ends with the ratio log / bare write
// (goal 2).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/base/ProgramState.h"
#include "app/connection/StatusLog.h"
#include "app/connection/StatusLogText.h"
#include "app/services/ProgramServices.h"
#include "app/services/TimeStamp.h"
#include "app/shell/StartUp.h"
#include "bench/RatioReporter.h"
#include "common/Cp1252.h"
#include "common/cStringHandler.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"

using namespace zeq;

namespace {

constexpr int kCycles = 100000;

// A profile as a technician logs it: eight device rows and eight rows of the shown meter, each
// with a value, its unit and counts, two of them old-style status texts.
std::unique_ptr<Profile> loggedProfile() {
    auto profile = std::make_unique<Profile>();
    profile->setOldReportStyle(false);
    auto meter = std::make_shared<MeterInfo>();
    meter->setIDinZEQ("01");
    meter->setOldReportStyle(false);
    profile->Meters()->AddMeter(meter);
    for (int16_t i = 0; i < 8; ++i) {
        for (ReportRows* table :
             {static_cast<ReportRows*>(profile.get()), static_cast<ReportRows*>(meter.get())}) {
            table->ReportItemSetEnabled(i, true);
            table->ReportItemSetValue(
                i, i == 3 ? QStringLiteral("12.75:GPM:4312") : QString::number(1000.125 + i));
            table->ReportItemSetEU(i, QString::fromUtf8("°F"));
            table->ReportItemSetCounts(i, QString::number(32000 + i));
        }
    }
    return profile;
}

struct Rig {
    ProgramServices services;
    ProgramState state;
    std::unique_ptr<Profile> profile = loggedProfile();
    cStringHandler builder;
    StatusLogText text{builder};
    bool connected = false;
    StatusLog log{StatusLogHost{
        state, services.services(), [this] { return connected; },
        [this] { connected = !connected; }, [this] { return text.BuildLogHeader(*profile, 1); },
        [this] {
            return text.BuildLogLine(*profile, 1, modTime::TimeStamp(services.services().clock));
        },
        [](int32_t, int32_t) {}, [](const QString&) {}}};
};

void BM_StatusLog(benchmark::State& state) {
    QTemporaryDir folder;
    Rig rig;
    qint64 bytes = 0;
    for (auto _ : state) {
        const QString path = folder.filePath(QStringLiteral("status.txt"));
        QFile::remove(path);
        rig.log.cmdLogStart_Click(
            {path, "250", false, StatusLog::SampleStop, QString::number(kCycles)});
        for (int i = 0; i < kCycles; ++i) rig.log.LogStep();
        if (rig.log.bLogging()) state.SkipWithError("the sample stop did not end the log");
        bytes = QFileInfo(path).size();
    }
    state.counters["bytes"] = double(bytes);
}

void BM_BareWrite(benchmark::State& state) {
    QTemporaryDir folder;
    Rig rig;
    QList<QByteArray> lines;
    lines.reserve(kCycles);
    for (int i = 0; i < kCycles; ++i)
        lines.append(Cp1252::encode(rig.text.BuildLogLine(
                         *rig.profile, 1, modTime::TimeStamp(rig.services.services().clock))) +
                     "\r\n");
    for (auto _ : state) {
        QFile file(folder.filePath(QStringLiteral("bare.txt")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) state.SkipWithError("no file");
        for (const QByteArray& line : lines) {
            file.write(line);
            file.flush();
        }
    }
}

}  // namespace

BENCHMARK(BM_StatusLog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWrite)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The log's start keeps its settings; they go to a folder of the run's own.
    QTemporaryDir home;
    qputenv("ZEQ_HOME", home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The local time as the program reads it.
    StartUp::LoadLocalZoneOnce();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.ratio("status log / bare write (goal 2)", "BM_StatusLog", "BM_BareWrite");
    benchmark::Shutdown();
    return 0;
}
