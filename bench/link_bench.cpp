// The link against the simulator in the same process.
// - Read-all and write-all of a large profile (16 meters, tables of 200 points) over TCP on
//   127.0.0.1 with no device delay: wall time per item and CPU time (both ends) per frame; of the
//   write, with_verification as below.
// - Read-all of a two-meter profile over a socat pair with the simulator's line-rate delay at
//   115200 and 19200 baud: the measured time over the line-rate floor (reply bytes x 10 / baud).
// - Write-all of the same profile over the same line: the measured time over its floor, the
//   request and reply bytes at the line rate, the simulator's turnaround before every reply and
//   the send pause after every reply but the last. The simulator takes requests in at once, so
//   over_line_floor also gives the time over what the simulated line can do (reply bytes,
//   turnaround and pauses alone); pause_ms is the link's side of a step, sim_reply_ms the
//   simulator's; with_verification is the whole write over its part before the read-back that
//   verifies it.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <ctime>

#include "SocatPair.h"
#include "common/SettingsStore.h"
#include "link/LinkIntervals.h"
#include "link/TVcomm.h"
#include "profile/Profile.h"
#include "tests/profile/SampleProfile.h"
#include "tools/zeqsim/SimServer.h"

using namespace zeq;

namespace {

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Runs the event loop until `signal` of the control comes (true) or `timeoutMs` passes.
template <typename Signal>
bool runUntil(TVcomm& comm, Signal signal, int timeoutMs) {
    QEventLoop loop;
    bool arrived = false;
    QObject::connect(&comm, signal, &loop, [&] {
        arrived = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return arrived;
}

std::shared_ptr<Profile> sampleProfile(int meters, int points) {
    auto profile = std::make_shared<Profile>();
    sample::fillProfile(*profile, meters, points, 5);
    profile->setBusID(QStringLiteral("01"));
    profile->setCheckSumOfAllValues(profile->ChecksumActual());
    return profile;
}

// A TVcomm joined to an in-process simulator hosting device "01".
struct Bench {
    sim::SimServer sim;
    sim::SimDevice& device = sim.addDevice("01");
    std::unique_ptr<test::SocatPair> socat;
    TVcomm comm;
    bool overTcp() {
        for (int attempt = 0; attempt < 50; ++attempt) {
            const auto port = quint16(QRandomGenerator::global()->bounded(20000, 32000));
            if (!sim.listenTcp(port, nullptr)) continue;
            comm.setRemoteIP(QStringLiteral("127.0.0.1"));
            comm.setPort(int16_t(port));
            comm.setPortOpen(true);
            return comm.PortOpen();
        }
        return false;
    }
    bool overSerial(int baud) {
        socat = std::make_unique<test::SocatPair>();
        if (!socat->ready() || !sim.openSerial(socat->deviceSide(), nullptr)) return false;
        SettingsStore().WriteString(SettingsStore::Hive::CurrentUser,
                                    SettingsStore::DefaultRoot + QStringLiteral("\\options\\ports"),
                                    QStringLiteral("9"), socat->hostSide());
        sim.faults().lineRateBaud = baud;
        comm.setRS232Connection(true);
        comm.setbaud(baud);
        comm.setPort(9);
        return comm.PortOpen();
    }
    qsizetype replyBytes() {
        qsizetype total = 0;
        for (const auto& chunk : sim.recorder().writtenChunks()) total += chunk.bytes.size();
        return total;
    }
    // The line rate writes a frame in many pieces; each frame ends with its CR.
    qsizetype replyFrames() {
        qsizetype total = 0;
        for (const auto& chunk : sim.recorder().writtenChunks()) total += chunk.bytes.count('\r');
        return total;
    }
    qsizetype requestBytes() {
        qsizetype total = 0;
        for (const auto& frame : sim.recorder().receivedFrames()) total += frame.frame.size();
        return total;
    }
};

// When a write-all's read-back began: its read-all request went out.
struct ReadBackWatch {
    std::chrono::steady_clock::time_point at;
    bool seen = false;
    explicit ReadBackWatch(TVcomm& comm) {
        QObject::connect(&comm, &TVcomm::WatchComm, [this](const QString& data) {
            if (!seen && data.startsWith(u'{') && data.contains(QStringLiteral("P00=?:"))) {
                at = std::chrono::steady_clock::now();
                seen = true;
            }
        });
    }
};

void ReadAllTcp(benchmark::State& state) {
    Bench b;
    if (!b.overTcp()) return state.SkipWithError("no TCP link");
    b.device.setProfile(sampleProfile(16, 200));
    double wall = 0, cpu = 0;
    qsizetype items = 0, frames = 0;
    for (auto _ : state) {
        b.sim.recorder().clear();
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = cpuSeconds();
        b.comm.RequestProfileReadAll(QStringLiteral("01"));
        if (!runUntil(b.comm, &TVcomm::ProfileReadAll, 120000))
            return state.SkipWithError("no profile");
        cpu += cpuSeconds() - c0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        frames += b.sim.recorder().writtenChunks().size();
        for (const auto& chunk : b.sim.recorder().writtenChunks()) items += chunk.bytes.count('}');
    }
    state.counters["us_per_item"] = wall * 1e6 / double(items);
    state.counters["cpu_us_per_frame"] = cpu * 1e6 / double(frames);
    state.counters["items"] = double(items) / double(state.iterations());
}

void WriteAllTcp(benchmark::State& state) {
    Bench b;
    if (!b.overTcp()) return state.SkipWithError("no TCP link");
    const auto profile = sampleProfile(16, 200);
    ReadBackWatch readBack(b.comm);
    double wall = 0, cpu = 0, written = 0;
    qsizetype steps = 0;
    for (auto _ : state) {
        b.sim.recorder().clear();
        readBack.seen = false;
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = cpuSeconds();
        b.comm.RequestProfileWriteAll(profile);
        if (!runUntil(b.comm, &TVcomm::ProfileWriteAllFinished, 600000) || !readBack.seen)
            return state.SkipWithError("not written and read back");
        cpu += cpuSeconds() - c0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        written += std::chrono::duration<double>(readBack.at - t0).count();
        steps += b.sim.recorder().receivedFrames().size();
    }
    // One item per step; a step is one request frame and one reply frame.
    state.counters["us_per_item"] = wall * 1e6 / double(steps);
    state.counters["cpu_us_per_frame"] = cpu * 1e6 / double(2 * steps);
    state.counters["items"] = double(steps) / double(state.iterations());
    state.counters["with_verification"] = wall / written;
}

void ReadAllSerialLineRate(benchmark::State& state) {
    const int baud = int(state.range(0));
    Bench b;
    if (!b.overSerial(baud)) return state.SkipWithError("no socat pair");
    b.device.setProfile(sampleProfile(2, 20));
    double measured = 0, floor = 0;
    for (auto _ : state) {
        b.sim.recorder().clear();
        const auto t0 = std::chrono::steady_clock::now();
        b.comm.RequestProfileReadAll(QStringLiteral("01"));
        if (!runUntil(b.comm, &TVcomm::ProfileReadAll, 600000))
            return state.SkipWithError("no profile");
        measured += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        floor += double(b.replyBytes()) * 10 / baud;
    }
    state.counters["over_floor"] = measured / floor;
    state.counters["floor_s"] = floor / double(state.iterations());
    state.counters["reply_bytes"] = double(b.replyBytes());
}

// Mean time from a reply's CR to the control's next request, as the control sees both: the
// send pause and whatever the link adds to it.
struct PauseWatch {
    double total = 0, crAt = -1;
    int count = 0;
    explicit PauseWatch(TVcomm& comm) {
        QObject::connect(&comm, &TVcomm::WatchComm, [this](const QString& data) {
            const double now = std::chrono::duration<double>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count();
            if (data == QStringLiteral("\r")) {
                crAt = now;
            } else if (data.startsWith(u'{') && crAt >= 0) {
                total += now - crAt;
                ++count;
                crAt = -1;
            }
        });
    }
    double meanMs() const { return count ? total * 1e3 / count : 0; }
};

// Mean time from a request's arrival at the simulator to the last byte of its reply.
double simulatorReplyMs(const sim::SimRecorder& recorder) {
    QList<qint64> ends;
    for (const auto& chunk : recorder.writtenChunks()) {
        if (chunk.bytes.endsWith('\r')) ends.append(chunk.atUs);
    }
    const auto& requests = recorder.receivedFrames();
    const qsizetype n = std::min(requests.size(), ends.size());
    double total = 0;
    for (qsizetype i = 0; i < n; ++i) total += double(ends[i] - requests[i].atUs);
    return n ? total / 1e3 / double(n) : 0;
}

void WriteAllSerialLineRate(benchmark::State& state) {
    const int baud = int(state.range(0));
    Bench b;
    if (!b.overSerial(baud)) return state.SkipWithError("no socat pair");
    const auto profile = sampleProfile(2, 20);
    const double turnaround = b.sim.faults().replyDelayMs * 1e-3;
    const double pause = LinkIntervals::SendPauseMs * 1e-3;
    PauseWatch pauses(b.comm);
    ReadBackWatch readBack(b.comm);
    double measured = 0, floor = 0, lineFloor = 0, simReply = 0, written = 0;
    qsizetype steps = 0;
    for (auto _ : state) {
        b.sim.recorder().clear();
        readBack.seen = false;
        const auto t0 = std::chrono::steady_clock::now();
        b.comm.RequestProfileWriteAll(profile);
        if (!runUntil(b.comm, &TVcomm::ProfileWriteAllFinished, 600000) || !readBack.seen)
            return state.SkipWithError("not written and read back");
        measured += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        written += std::chrono::duration<double>(readBack.at - t0).count();
        const auto replies = double(b.replyFrames());
        const double replyLine = double(b.replyBytes()) * 10 / baud;
        const double fixed = replies * turnaround + (replies - 1) * pause;
        floor += double(b.requestBytes()) * 10 / baud + replyLine + fixed;
        lineFloor += replyLine + fixed;
        simReply += simulatorReplyMs(b.sim.recorder());
        steps += b.sim.recorder().receivedFrames().size();
    }
    const auto runs = double(state.iterations());
    state.counters["over_floor"] = measured / floor;
    state.counters["over_line_floor"] = measured / lineFloor;
    state.counters["floor_s"] = floor / runs;
    state.counters["ms_per_step"] = measured * 1e3 / double(steps);
    state.counters["pause_ms"] = pauses.meanMs();
    state.counters["sim_reply_ms"] = simReply / runs;
    state.counters["steps"] = double(steps) / runs;
    // The write with its read-back over the write up to the read-back's request.
    state.counters["with_verification"] = measured / written;
}

BENCHMARK(ReadAllTcp)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WriteAllTcp)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadAllSerialLineRate)
    ->Arg(115200)
    ->Arg(19200)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(WriteAllSerialLineRate)
    ->Arg(115200)
    ->Arg(19200)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Settings go to a private folder, never to a user's.
    QTemporaryDir home;
    qputenv("ZEQ_HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
