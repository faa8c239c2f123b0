#include "app/reports/ReportDevice.h"

#include <algorithm>

#include "app/reports/ReportColumns.h"
#include "app/reports/ReportSteps.h"
#include "profile/Meters.h"
#include "profile/PCB_TemperatureInput.h"
#include "profile/Profile.h"
#include "profile/cls_Grid.h"

namespace zeq::ReportDevice {

void writeIdentity(ReportSteps& steps, Profile& profile) {
    steps.status(QStringLiteral("Report - Writing ZEQ Information"));
    steps.put(1, C, [&] { return profile.ZEQSerialNumber(); });
    steps.put(2, C, [&] { return profile.ZEQModelNumber(); });
    steps.put(3, C, [&] { return profile.Revision(); });
    steps.put(7, O, [&] { return profile.BusID(); });
    steps.put(9, O, [&] { return profile.ClockFrequency(); });
    steps.put(10, O, [&] { return profile.CarrierFrequency(); });
    steps.put(12, O, [&] { return profile.OutputAverage(); });
    steps.put(13, O, [&] { return profile.InputAverage(); });
}

// Points 1 to 25 in B and C of rows 9 to 33, 26 to 50 in F and G of the same rows.
void writeBoardTemperature(ReportSteps& steps, Profile& profile) {
    steps.status(QStringLiteral("Report - PCB Temperature"));
    const PCB_TemperatureInput& table = ReportSteps::need(profile.PCBTemperatureInput());
    const int32_t n = table.Count();
    if (n == 0) {
        steps.grey(7, A, 33, G);
        return;
    }
    steps.putPoints(table, 1, std::min(n, 25), 9, B);
    if (n <= 25) {
        steps.grey(n + 9, A, 34, C);
        steps.grey(7, E, 33, G);
        return;
    }
    const int32_t shown = std::min(n, 50);
    steps.putPoints(table, 26, shown, 9, F);
    steps.grey(shown - 16, E, 34, G);
}

void writeBoardOscillation(ReportSteps& steps, Profile& profile) {
    steps.status(QStringLiteral("Report - PCB Oscillation"));
    const cls_Grid& table = ReportSteps::need(profile.PCBOscillation());
    steps.fillBlock(table, PointBlock{1, 20, 7, 9, 29, I});
}

// Every block is a copy of the template's empty first block, so all are added before any meter
// is written; each gets the first block's four page breaks at the same places.
void addMeterPages(ReportSteps& steps, Profile& profile) {
    const int32_t count = ReportSteps::need(profile.mvarMeters()).Count();
    const CellRange firstBlock(MeterBlockFirstRow, A, MeterBlockFirstRow + MeterBlockRows - 1, P);
    for (int32_t n = 2; n <= count; ++n) {
        steps.status(QStringLiteral("Report - Adding Additional Meter Page ") + QString::number(n));
        const int32_t r = (n - 1) * MeterBlockRows;
        steps.run([&] { steps.sheet().Copy(firstBlock, CellAddress{MeterBlockFirstRow + r, A}); });
        for (int32_t j = 2; j <= 5; ++j) {
            steps.run([&] {
                ReportSheet& sheet = steps.sheet();
                sheet.addHPageBreak(sheet.HPageBreakLocation(j).Offset(r));
            });
        }
    }
}

}  // namespace zeq::ReportDevice
