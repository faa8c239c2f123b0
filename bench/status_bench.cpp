// Live status replies through the program, fed to the link as bytes on a transport of our own:
// - decode: the link alone, every status reply of a poll cycle raised as its event;
// - path: the same bytes through the link, the editor's status handling (the profile and the
//   shown meter store their values) and the status grid (a shown, offscreen grid), as the
//   editor takes them while polling.
// The cycle is the answer of a 16-meter profile: four device items and four items of each
// meter, four items to a frame. items_per_second counts status replies. The run ends with the
// ratio path / decode (goal 3).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "app/base/ProgramState.h"
#include "app/connection/ReportStyle.h"
#include "app/connection/StatusDecimals.h"
#include "app/connection/StatusPoll.h"
#include "app/services/ProgramServices.h"
#include "bench/RatioReporter.h"
#include "common/SettingsStore.h"
#include "link/LinkTransport.h"
#include "link/PreciseScheduler.h"
#include "link/TVcomm.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "statusgrid/tviStatora.h"
#include "tools/zeqsim/SimCodec.h"

using namespace zeq;

namespace {

constexpr int kMeters = 16;

// A transport that is always open, takes every write and hands on what the bench feeds it.
class FedTransport : public LinkTransport {
public:
    bool open(const QString&, uint16_t, QString*) override { return true; }
    void close() override {}
    bool isOpen() const override { return true; }
    bool write(const QByteArray&) override { return true; }
    bool setBaudRate(int32_t, QString*) override { return true; }
    void feed(const QByteArray& bytes) { emit received(bytes); }
};

QString meterId(int n) { return QStringLiteral("%1").arg(n, 2, 16, QLatin1Char('0')).toUpper(); }

// The reply frames of one poll cycle and the number of status replies in them.
QByteArray cycleFrames(int& replies) {
    using sim::SimCodec::item;
    QByteArray frames;
    const QByteArray device = item('R', 1, "12.5:Hz:100:100") + item('R', 1, "1.25:mA:20:400") +
                              item('R', 1, "75.5:F:300:20000") + item('R', 2, "4.5:V:40:800");
    frames += sim::SimCodec::reply("05", "01", device);
    for (int n = 1; n <= kMeters; ++n) {
        const QByteArray items = item('R', 1, "70.125:F:200:1") + item('R', 1, "456.5:Hz:900:2") +
                                 item('R', 1, "12.3456:GPM:5000:8000") +
                                 item('R', 2, "14.7:PSIA:300:4");
        frames += sim::SimCodec::reply("05", meterId(n).toLatin1(), items);
    }
    replies = 4 * (kMeters + 1);
    return frames;
}

struct Link {
    Link() {
        auto tcp = std::make_unique<FedTransport>();
        fed = tcp.get();
        comm = std::make_unique<TVcomm>(std::make_unique<FedTransport>(), std::move(tcp),
                                        std::make_shared<PreciseScheduler>());
        comm->setRS232Connection(false);
    }
    FedTransport* fed = nullptr;
    std::unique_ptr<TVcomm> comm;
};

void runCycles(benchmark::State& state, Link& link) {
    int replies = 0;
    const QByteArray frames = cycleFrames(replies);
    for (auto _ : state) link.fed->feed(frames);
    state.SetItemsProcessed(int64_t(state.iterations()) * replies);
}

void BM_StatusDecode(benchmark::State& state) {
    Link link;
    int64_t raised = 0;
    QObject::connect(link.comm.get(), &TVcomm::StatusReport, [&raised] { ++raised; });
    runCycles(state, link);
    if (raised == 0) state.SkipWithError("no status report was raised");
}
BENCHMARK(BM_StatusDecode);

// The editor's status block with a profile of 16 meters, the first shown, polling on.
struct Editor {
    explicit Editor(TVcomm& comm)
        : poll(WindowHost{state, services.services(), [this](const QString& text) { status = text; }},
               comm, StatusControls{cmdConnect, txtBusID, txtLogSampleRate, seconds, grid},
               [this]() -> Profile& { return profile; }, [] { return 1; }) {
        for (int n = 1; n <= kMeters; ++n) {
            auto meter = std::make_shared<MeterInfo>();
            meter->setIDinZEQ(meterId(n));
            profile.Meters()->AddMeter(meter);
        }
        profile.setOldReportStyle(false);
        for (int16_t row : {0, 2, 6, 8}) profile.ReportItemSetEnabled(row, true);
        for (const auto& meter : *profile.Meters())
            for (int16_t row : {0, 1, 10, 26}) meter->ReportItemSetEnabled(row, true);
        SettingsStore settings;
        ReportStyle::SetReportStyle(profile, false, grid, StatusDecimals(settings, state.sRegBase));
        grid.resize(600, 800);
        grid.show();
        txtBusID.setText(QStringLiteral("05"));
        txtLogSampleRate.setText(QStringLiteral("6000000"));  // no tick while measuring
        poll.cmdConnect_Click();
    }
    ProgramServices services;
    ProgramState state;
    Profile profile;
    tviStatora grid;
    QPushButton cmdConnect;
    QLineEdit txtBusID;
    QLineEdit txtLogSampleRate;
    QRadioButton seconds;
    QString status;
    StatusPoll poll;
};

void BM_StatusPath(benchmark::State& state) {
    Link link;
    Editor editor(*link.comm);
    QObject::connect(link.comm.get(), &TVcomm::StatusReport, &editor.grid,
                     [&editor](const QString& bus, const QString& meter, const QString& value,
                               const QString& eu, const QString& count, int16_t block,
                               const QString& mask) {
                         editor.poll.updateStatusReport(bus, meter, value, eu, count, block, mask);
                     });
    runCycles(state, link);
    if (editor.grid.Rows() != 9) state.SkipWithError("the grid does not show the items");
}
BENCHMARK(BM_StatusPath);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir home;  // the settings of the status decimals
    qputenv("ZEQ_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.ratio("path / decode (goal 3)", "BM_StatusPath", "BM_StatusDecode");
    benchmark::Shutdown();
    return 0;
}
