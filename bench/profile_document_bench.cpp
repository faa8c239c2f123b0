// The profile document of a large profile (16 meters, every table filled to 200 points, the
// channel tables to 5, Kestrix rows, comments): written, saved and loaded, beside pugixml's bare
// parse of the same bytes, a bare write of the same bytes to a file and their durable write (the
// save's own sync and rename); and the failing loads of a broken and of a deep 20 MB file. The run
// ends with the ratios load / bare parse, save / bare write and save / durable write, the last the
// save's cost beyond what a file safe on disk takes.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <pugixml.hpp>

#include "bench/RatioReporter.h"
#include "common/AtomicFile.h"
#include "common/Cp1252.h"
#include "common/Notifier.h"
#include "profile/Profile.h"
#include "tests/profile/SampleProfile.h"

using namespace zeq;

namespace {

struct Fixture {
    QTemporaryDir dir;
    Profile profile;
    QString path;
    QByteArray bytes;

    Fixture() {
        sample::fillProfile(profile, 16, 200, 5);
        path = dir.filePath(QStringLiteral("large.tvp"));
        profile.SaveProfileToXMLfile(path);
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        bytes = file.readAll();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void ProfileToXml(benchmark::State& state) {
    Profile& p = fixture().profile;
    for (auto _ : state) benchmark::DoNotOptimize(p.ProfileToXml());
    state.SetBytesProcessed(int64_t(state.iterations()) * fixture().bytes.size());
}

void SaveProfileToXMLfile(benchmark::State& state) {
    Fixture& f = fixture();
    const QString path = f.dir.filePath(QStringLiteral("saved.tvp"));
    for (auto _ : state) {
        if (!f.profile.SaveProfileToXMLfile(path)) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * f.bytes.size());
}

void BareWrite(benchmark::State& state) {
    Fixture& f = fixture();
    const QString path = f.dir.filePath(QStringLiteral("bare.tvp"));
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(f.bytes) != f.bytes.size()) {
            state.SkipWithError("write failed");
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * f.bytes.size());
}

void DurableWrite(benchmark::State& state) {
    Fixture& f = fixture();
    const QString path = f.dir.filePath(QStringLiteral("durable.tvp"));
    for (auto _ : state) {
        if (!AtomicFile::write(path, f.bytes)) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * f.bytes.size());
}

void LoadProfileFromXMLFile(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        Profile p;
        if (!p.LoadProfileFromXMLFile(f.path)) state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * f.bytes.size());
}

// A file no writer makes, of 20 MB on one line. It fails, with a short message, in about the time
// a parse of that size takes.
void loadFailing(benchmark::State& state, const QString& name, const QByteArray& bytes) {
    Fixture& f = fixture();
    const QString path = f.dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
    qsizetype shown = 0;
    for (auto _ : state) {
        const RecordingNotifier messages;
        Profile p;
        if (p.LoadProfileFromXMLFile(path)) state.SkipWithError("a file no writer makes loaded");
        shown = messages.messages().join(QString()).size();
    }
    state.counters["message characters"] = double(shown);
    state.SetBytesProcessed(int64_t(state.iterations()) * file.size());
}

// Elements never closed.
void LoadBrokenProfileFile(benchmark::State& state) {
    loadFailing(state, QStringLiteral("broken.tvp"),
                "<Profile>" + QByteArray("<x>").repeated((20 << 20) / 3));
}

// Elements closed, nested far too deep behind a declaration the parser passes over.
void LoadDeepProfileFile(benchmark::State& state) {
    const int levels = (20 << 20) / 7;
    loadFailing(state, QStringLiteral("deep.tvp"),
                "<!DOCTYPE x [<?x < ?>]><Profile><firmware>" + QByteArray("<x>").repeated(levels) +
                    QByteArray("</x>").repeated(levels) + "</firmware></Profile>");
}

void BareParse(benchmark::State& state) {
    const QByteArray& bytes = fixture().bytes;
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_buffer(bytes.constData(), size_t(bytes.size()))) {
            state.SkipWithError("parse failed");
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

BENCHMARK(ProfileToXml)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveProfileToXMLfile)->Unit(benchmark::kMillisecond);
BENCHMARK(BareWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(DurableWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadProfileFromXMLFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadBrokenProfileFile)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadDeepProfileFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("document: %lld bytes\n", static_cast<long long>(fixture().bytes.size()));
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.ratio("load / bare parse (goal 3)", "LoadProfileFromXMLFile", "BareParse");
    reporter.ratio("save / bare write (goal 2)", "SaveProfileToXMLfile", "BareWrite");
    reporter.ratio("save / durable write of the same bytes", "SaveProfileToXMLfile",
                   "DurableWrite");
    benchmark::Shutdown();
    return 0;
}
