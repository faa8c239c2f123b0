#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace zeq::bench {

// The console report, keeping each benchmark's time per iteration for the ratios printed after
// the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // measured / bare, times `scale` (for a time per item when the two differ in items).
    void ratio(const char* label, const char* measured, const char* bare, double scale = 1) const {
        const auto m = times.find(measured), b = times.find(bare);
        if (m != times.end() && b != times.end() && b->second > 0) {
            std::printf("%-44s %.2f\n", label, m->second / b->second * scale);
        }
    }
    std::map<std::string, double> times;
};

}  // namespace zeq::bench
