// The editor and a large profile (16 meters, every table filled to 200 points, the channel
// tables to 5): showing it in the editor's controls, storing the controls back into the profile,
// and both, beside loading its document alone. The run ends with the ratio show and store /
// document load (goal 2).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "app/editor/EditorTransfer.h"
#include "app/editor/frmSimpleView.h"
#include "app/shell/StartUp.h"
#include "app/shell/frmMain.h"
#include "bench/RatioReporter.h"
#include "common/SettingsStore.h"
#include "profile/Profile.h"
#include "tests/app/support/TestServices.h"
#include "tests/profile/SampleProfile.h"

using namespace zeq;

namespace {

struct Fixture {
    QTemporaryDir home;
    QString path = home.filePath(QStringLiteral("large.tvp"));
    TestServices services;
    std::unique_ptr<frmMain> main;
    frmSimpleView* editor = nullptr;

    Fixture() {
        qputenv("ZEQ_HOME", home.path().toLocal8Bit());
        Profile profile;
        sample::fillProfile(profile, 16, 200, 5);
        profile.SaveProfileToXMLfile(path);
        main = StartUp::Main(services.services, SettingsStore::DefaultRoot,
                             QStringLiteral(ZEQ_SOURCE_DIR "/data"), {path});
        editor = main->frmS();
    }
};

// Made and gone inside main, while the application exists.
std::unique_ptr<Fixture> g_fixture;
Fixture& fixture() {
    return *g_fixture;
}

void LoadProfileFromXMLFile(benchmark::State& state) {
    const QString& path = fixture().path;
    for (auto _ : state) {
        Profile p;
        if (!p.LoadProfileFromXMLFile(path)) state.SkipWithError("load failed");
    }
}

// The editor's own transfer shows into and stores from the same controls.
void Show(benchmark::State& state) {
    Fixture& f = fixture();
    EditorTransfer transfer(*f.editor, f.main->state());
    for (auto _ : state) {
        if (!transfer.updateGUIfromProfile(*f.editor->oProfile(), 1))
            state.SkipWithError("show failed");
    }
}

void Store(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        if (!f.editor->updateZEQFromGUI()) state.SkipWithError("store failed");
    }
}

void ShowAndStore(benchmark::State& state) {
    Fixture& f = fixture();
    EditorTransfer transfer(*f.editor, f.main->state());
    for (auto _ : state) {
        if (!transfer.updateGUIfromProfile(*f.editor->oProfile(), 1) ||
            !f.editor->updateZEQFromGUI())
            state.SkipWithError("show or store failed");
    }
}

// File > Open's whole path: the document loaded, the meter menu rebuilt, the profile shown.
void LoadProfile(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        if (!f.editor->LoadProfile(1, f.path)) state.SkipWithError("load failed");
    }
}

BENCHMARK(LoadProfileFromXMLFile)->Unit(benchmark::kMillisecond);
BENCHMARK(Show)->Unit(benchmark::kMillisecond);
BENCHMARK(Store)->Unit(benchmark::kMillisecond);
BENCHMARK(ShowAndStore)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadProfile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    g_fixture = std::make_unique<Fixture>();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.ratio("show + store / document load (goal 2)", "ShowAndStore",
                   "LoadProfileFromXMLFile");
    g_fixture.reset();
    benchmark::Shutdown();
    return 0;
}
