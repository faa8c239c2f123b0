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
        for (const Run& run : runs) m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // measured / bare, times `scale` (for a time per item when the two differ in items); from
    // the medians when the run was repeated, steadier than means on a shared machine.
    void ratio(const std::string& label, const std::string& measured, const std::string& bare,
               double scale = 1) const {
        const auto m = find(measured), b = find(bare);
        if (m != m_times.end() && b != m_times.end() && b->second > 0) {
            std::printf("%-44s %.2f\n", label.c_str(), m->second / b->second * scale);
        }
    }

private:
    std::map<std::string, double>::const_iterator find(const std::string& name) const {
        const auto median = m_times.find(name + "_median");
        return median != m_times.end() ? median : m_times.find(name);
    }

    std::map<std::string, double> m_times;
};

}  // namespace zeq::bench
