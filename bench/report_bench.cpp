// The profile report of 0 to 16 meters: filling the sheet and drawing the PDF, each on its own.
// The counter per_meter is the time of one report divided by its meters (one for the report
// without meters); the cost of one meter is the difference between two sizes divided by the
// meters between them.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <optional>
#include <string>

#include "app/reports/ReportPdfWriter.h"
#include "app/reports/ReportSteps.h"
#include "app/reports/ReportWorkbook.h"
#include "app/reports/modReport.h"
#include "bench/RatioReporter.h"
#include "profile/Meters.h"
#include "profile/Profile.h"

using namespace zeq;

namespace {

const QString kData = QStringLiteral(ZEQ_SOURCE_DIR "/data/");

// The sixteen-meter fixture with the meters after the first `meters` removed.
std::unique_ptr<Profile> profileOf(int meters) {
    auto profile = std::make_unique<Profile>();
    profile->LoadProfileFromXMLFile(
        QStringLiteral(ZEQ_SOURCE_DIR "/tests/fixtures/reports/sixteen_meters.tvp"));
    while (profile->Meters()->Count() > meters)
        profile->Meters()->Remove(profile->Meters()->Count());
    return profile;
}

const ReportLists& lists() {
    static const ReportLists names{
        {"Turbine (Liquid)", "Turbine (Gas)", "Laminar", "Vortex Shedder (Analog, Gas)",
         "Thermal Mass", "Turbine (Liquid - Auto Viscosity)", "QLX"},
        {"GPM", "LPM", "CFM", "Cubic Meter / Min", "CC/Min", "PPH", "PPM", "Kg/Min", "Kg/Hr",
         "Celsius", "Fahrenheit", "Frequency Sum", "Quadrature", "Pressure",
         "Pressure Differential", "PPS"},
        {"GPM", "LPM", "CFM", "Cubic Meter / Min", "CC/Min", "PPH", "PPM", "Kg/Min", "Kg/Hr",
         "Celsius", "Fahrenheit", "Frequency Sum", "Quadrature", "Pressure",
         "Pressure Differential", "PPS"},
        {"PSIA", "PSIG"}};
    return names;
}

const ReportSheet& templateSheet() {
    static ReportWorkbook book = ReportWorkbook::Add(kData + modReport::TemplateFileName);
    return book.Sheets(1);
}

void fill(ReportSheet& sheet, Profile& profile) {
    ReportSteps steps({});
    steps.setSheet(&sheet);
    modReport::FillSheet(steps, profile, lists());
    sheet.setPrintRange(CellRange(1, 1, profile.Meters()->Count() * 224 + 113, 15));
}

void perMeter(benchmark::State& state, int meters) {
    state.counters["per_meter"] =
        benchmark::Counter(std::max(meters, 1), benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
}

void BM_ReportFill(benchmark::State& state) {
    const int meters = int(state.range(0));
    auto profile = profileOf(meters);
    // Only the fill is timed: the last sheet goes and the next one is made while paused.
    std::optional<ReportSheet> sheet;
    for (auto _ : state) {
        state.PauseTiming();
        sheet.reset();
        sheet.emplace(templateSheet());
        state.ResumeTiming();
        fill(*sheet, *profile);
        benchmark::DoNotOptimize(*sheet);
    }
    perMeter(state, meters);
}

void BM_ReportPdf(benchmark::State& state) {
    const int meters = int(state.range(0));
    auto profile = profileOf(meters);
    ReportSheet sheet = templateSheet();
    fill(sheet, *profile);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    int pages = 0;
    for (auto _ : state) pages = ReportPdfWriter::write(sheet, path, QPageSize(QPageSize::A4));
    state.counters["pages"] = pages;
    perMeter(state, meters);
}

// Every benchmark runs the same meter counts.
void meterCounts(benchmark::internal::Benchmark* b) {
    for (const int meters : {0, 1, 2, 4, 8, 16}) b->Arg(meters);
    b->Unit(benchmark::kMillisecond);
}

// Time per meter at 2 to 16 meters over that at one meter (goal: 1.2 at most).
void printRatios(const bench::RatioReporter& reporter) {
    for (const std::string area : {"BM_ReportFill", "BM_ReportPdf"}) {
        for (const int meters : {2, 4, 8, 16}) {
            const std::string count = std::to_string(meters);
            reporter.ratio(area + " per meter, " + count + " / 1 meter (goal 1.2)",
                           area + "/" + count, area + "/1", 1.0 / meters);
        }
    }
}

}  // namespace

BENCHMARK(BM_ReportFill)->Apply(meterCounts);
BENCHMARK(BM_ReportPdf)->Apply(meterCounts);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
