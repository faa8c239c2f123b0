// The calibration-data report's template: its load and PDF as the template grows, and the
// refusal of templates nested past the bounds. BM_CalDataBlocks/n holds n blocks of tables nested
// HtmlNesting::MaxTables deep (the counter per_block is the time of one block); BM_CalDataRefused
// is the 20 nested tables and the 95,000 nested <div> that took minutes before the bounds.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QTemporaryDir>

#include "app/reports/CalDataDocument.h"
#include "app/reports/HtmlNesting.h"
#include "bench/RatioReporter.h"
#include "common/VbError.h"

using namespace zeq;

namespace {

QByteArray nestedTables(int depth) {
    return QByteArray("<table border='1'><tr><td>cell").repeated(depth) +
           QByteArray("</td></tr></table>").repeated(depth);
}

QString templateFile(const QTemporaryDir& dir, const QByteArray& body) {
    const QString path = dir.filePath(QStringLiteral("template.xml"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("<CalDataTemplate><Body><![CDATA[<p>[[Report]]</p>" + body +
               "<p>[[DataTable]]</p>]]></Body></CalDataTemplate>");
    return path;
}

void BM_CalDataBlocks(benchmark::State& state) {
    const int blocks = int(state.range(0));
    const QTemporaryDir dir;
    const QString path =
        templateFile(dir, nestedTables(HtmlNesting::MaxTables).repeated(blocks));
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    int pages = 0;
    for (auto _ : state) {
        const CalDataDocument document = CalDataDocument::fromTemplate(path);
        pages = document.writePdf(pdf, QPageSize(QPageSize::A4));
    }
    state.counters["pages"] = pages;
    state.counters["per_block"] = benchmark::Counter(
        blocks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CalDataRefused(benchmark::State& state) {
    const QTemporaryDir dir;
    const QByteArray body = state.range(0) == 0
                                ? nestedTables(20)
                                : QByteArray("<div>").repeated(95000) + "x" +
                                      QByteArray("</div>").repeated(95000);
    const QString path = templateFile(dir, body);
    state.SetLabel(state.range(0) == 0 ? "20 nested tables" : "95000 nested div");
    for (auto _ : state) {
        try {
            CalDataDocument::fromTemplate(path);
            state.SkipWithError("not refused");
        } catch (const VbError&) {
        }
    }
}

}  // namespace

BENCHMARK(BM_CalDataBlocks)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalDataRefused)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Time per block at 4 to 64 blocks over that at one block: near 1 when the time is linear.
    for (const int blocks : {4, 16, 64})
        reporter.ratio("BM_CalDataBlocks per block, " + std::to_string(blocks) + " / 1 block",
                       "BM_CalDataBlocks/" + std::to_string(blocks), "BM_CalDataBlocks/1",
                       1.0 / blocks);
    benchmark::Shutdown();
    return 0;
}
