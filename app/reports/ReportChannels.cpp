#include "app/reports/ReportChannels.h"

#include <algorithm>
#include <limits>

#include "app/base/modCommonRoutines.h"
#include "app/reports/ReportColumns.h"
#include "app/reports/ReportLists.h"
#include "app/reports/ReportSteps.h"
#include "profile/AnalogOutputs.h"
#include "profile/FrequencyOutputs.h"
#include "profile/Profile.h"

namespace zeq::ReportChannels {

namespace {

// The signal as the 16-bit number the signal names take; a value beyond 16 bits names none.
int16_t signalNumber(Signal_Type signal) {
    const int32_t value = int32_t(signal);
    const bool fits = value >= std::numeric_limits<int16_t>::min() &&
                      value <= std::numeric_limits<int16_t>::max();
    return fits ? int16_t(value) : int16_t(0);
}

}  // namespace

// Output c has a block of 15 rows by 7 columns with its top row R and first column L: outputs 2
// and 4 lie 8 columns right of 1 and 3, outputs 3 and 4 23 rows below 1 and 2.
void writeAnalogOutput(ReportSteps& steps, Profile& profile, const ReportLists& lists, int16_t c) {
    const int32_t R = c <= 2 ? 35 : 58;
    const int32_t L = c % 2 == 1 ? A : I;
    steps.status(QStringLiteral("Report - Analog Output ") + QString::number(c));
    const AnalogOutputs& channel = ReportSteps::need(profile.AnalogOutputs(c));
    if (channel.Count() == 0) {
        steps.grey(R, L, R + 14, L + 6);
        return;
    }
    const int32_t n = std::min(channel.Count(), 10);
    steps.putPoints(channel, 1, n, R + 4, L + 1);
    steps.grey(R + 4 + n, L, R + 14, L + 2);
    const int32_t m = std::min(channel.Count_Cal(), 10);
    for (int32_t k = 1; k <= m; ++k) {
        steps.put(R + 3 + k, L + 5, [&] { return channel.Item_Cal(int16_t(k)).X; });
        steps.put(R + 3 + k, L + 6, [&] { return channel.Item_Cal(int16_t(k)).Y; });
    }
    steps.grey(R + 4 + m, L + 4, R + 14, L + 6);

    const auto unit = [&] {
        return ReportLists::entry(lists.analogOutputUnits, int64_t(channel.EngineeringUnit()));
    };
    const auto signal = [&] {
        return modCommonRoutines::SignalName(signalNumber(channel.Signal()));
    };
    steps.put(R + 1, L + 2, unit);
    steps.put(R + 2, L + 2, signal);
    steps.put(R + 3, L + 1, unit);
    steps.put(R + 3, L + 2, signal);
    steps.put(R + 3, L + 5,
              [&] { return modCommonRoutines::SignalUnitName(signalNumber(channel.Signal())); });
    steps.put(R + 3, L + 6, [] { return QStringLiteral("Counts"); });
}

// Outputs 1 and 2 side by side in rows 72 to 96, output 2 four columns right of output 1.
void writeFrequencyOutput(ReportSteps& steps, Profile& profile, const ReportLists& lists,
                          int16_t c) {
    const int32_t L = c == 1 ? A : E;
    steps.status(QStringLiteral("Report - Frequency Out ") + QString::number(c));
    const FrequencyOutputs& channel = ReportSteps::need(profile.FrequencyOutputs(c));
    if (channel.Count() == 0) {
        steps.grey(72, L, 96, L + 2);
        return;
    }
    steps.fillBlock(channel, PointBlock{1, 20, 72, 76, 96, L});
    const auto unit = [&] {
        return ReportLists::entry(lists.frequencyOutputUnits, int64_t(channel.EngineeringUnit()));
    };
    steps.put(74, L + 2, unit);
    steps.put(75, L + 1, unit);
}

}  // namespace zeq::ReportChannels
