/*
 * Fills the table area of one meter's page, rows 170 to 309, section by section, with a status
 * text before each section. Rows are those of the first meter's page, so the row offset for the
 * current meter must already be set on the steps. writeTables takes the pressures and the
 * frequency ratio from the linearization through writePressures, then works through the fluid's
 * tables itself, with writeTwoBlocks for those split over two column groups.
 */
#include "app/reports/ReportMeterTables.h"

#include <algorithm>

#include "app/reports/ReportColumns.h"
#include "app/reports/ReportLists.h"
#include "app/reports/ReportSteps.h"
#include "profile/MeterInfo.h"
#include "profile/Profile.h"
#include "profile/cls_Fluid.h"
#include "profile/cls_Linearization.h"
#include "profile/cls_TemperatureInput.h"

namespace zeq::ReportMeterTables {

namespace {

void writePressures(ReportSteps& steps, const cls_Linearization& lin, const ReportLists& lists) {
    steps.status(QStringLiteral("Report - Pressure"));
    const cls_Pressure& pressure = ReportSteps::need(lin.Pressure());
    // The block's numbers are first and last point, top row, row of the first point, closing row
    // and first column: points 1 to 50 go to rows 173 to 222, and 223 closes the block.
    steps.fillBlock(pressure, PointBlock{1, 50, 170, 173, 223, I});
    if (pressure.Count() > 0) {
        steps.put(171, K, [&] {
            return ReportLists::entry(lists.pressureUnits, int64_t(pressure.EngineeringUnit()));
        });
    }

    steps.status(QStringLiteral("Report - Pressure Differential"));
    const cls_PressureDiff& difference = ReportSteps::need(lin.PressureDiff());
    steps.fillBlock(difference, PointBlock{1, 50, 170, 173, 223, M});
    // The unit is copied from the pressure section's cell, so that section has to be written
    // first.
    if (difference.Count() > 0) steps.copyValue(171, K, 171, O);

    steps.status(QStringLiteral("Report - Frequency Ratio"));
    const FreqRatio& ratio = ReportSteps::need(lin.FreqRatio());
    steps.fillBlock(ratio, PointBlock{1, 50, 226, 229, 279, A});
    if (ratio.Count() > 0) steps.put(227, C, [&] { return ratio.ErrorRange(); });
}

// A table in two blocks side by side; an empty one greys both and the column between them.
void writeTwoBlocks(ReportSteps& steps, const cls_Grid& table, const PointBlock& first,
                    const PointBlock& second) {
    // For viscosity this greys I226 to O279: the second block starts at M and is three columns
    // wide.
    if (table.Count() == 0) {
        steps.grey(first.topRow, first.firstColumn, first.closingRow, second.firstColumn + 2);
        return;
    }
    // With 60 viscosity points the first block takes 1 to 50, and the second shows 51 to 60 from
    // row 229 down.
    steps.fillBlock(table, first);
    steps.fillBlock(table, second);
}

// Row 296 + k holds the X texts of point k of tables A, B, C and D; table A's count gives the
// rows, and a shorter table leaves its cell empty.
void writeCompressability(ReportSteps& steps, const cls_Fluid& fluid) {
    steps.status(QStringLiteral("Report - Compressability Constants"));
    const cls_Grid& a = ReportSteps::need(fluid.CompressabilityConstantA());
    const int32_t c = a.Count();
    if (c == 0) {
        steps.grey(295, I, 307, O);
        return;
    }
    // Tables B, C and D go through need only when one of their cells is written, not up front as A
    // does.
    const std::array<std::pair<std::shared_ptr<cls_Grid>, int32_t>, 4> tables{
        {{fluid.CompressabilityConstantA(), J},
         {fluid.CompressabilityConstantB(), K},
         {fluid.CompressabilityConstantC(), M},
         {fluid.CompressabilityConstantD(), O}}};
    const int32_t n = std::min(c, 10);
    for (int32_t k = 1; k <= n; ++k) {
        for (const auto& entry : tables) {  // no structured binding: clang cannot capture one
            const auto& table = entry.first;
            steps.put(296 + k, entry.second, [&]() -> CellValue {
                const cls_Grid& t = ReportSteps::need(table);
                if (k > t.Count()) return {};
                return t.Item(int16_t(k)).X;
            });
        }
    }
    // With 4 points, rows 297 to 300 are filled and 301 to 307 greyed; with 10 or more only the
    // closing row 307 is greyed.
    steps.grey(297 + n, I, 307, O);
}

}  // namespace

void writeTables(ReportSteps& steps, Profile& profile, MeterInfo& meter, const ReportLists& lists) {
    writePressures(steps, ReportSteps::need(meter.Linearization()), lists);

    steps.status(QStringLiteral("Report - Temperature"));
    steps.fillBlock(ReportSteps::need(meter.TemperatureInput()),
                    PointBlock{1, 50, 226, 229, 279, E});

    steps.status(QStringLiteral("Report - Viscosity"));
    const cls_Fluid& fluid = ReportSteps::need(meter.Fluid());
    writeTwoBlocks(steps, ReportSteps::need(fluid.Viscosity()), PointBlock{1, 50, 226, 229, 279, I},
                   PointBlock{51, 100, 226, 229, 279, M});
    steps.status(QStringLiteral("Report - Density"));
    writeTwoBlocks(steps, ReportSteps::need(fluid.SpecificGravity()),
                   PointBlock{1, 25, 282, 284, 309, A}, PointBlock{26, 50, 282, 284, 309, E});
    steps.status(QStringLiteral("Report - Viscosity Coefficient"));
    steps.fillBlock(ReportSteps::need(fluid.ViscosityCoEfficient()),
                    PointBlock{1, 10, 282, 284, 294, I});

    writeCompressability(steps, fluid);
    // These three cells lie above row 295, clear of the area writeCompressability may grey. The
    // standard conditions belong to the profile, so every meter's page repeats the same two
    // values.
    steps.put(282, O, [&] { return fluid.UnivGasConstant(); });
    steps.put(285, O, [&] { return profile.StandardPressure(); });
    steps.put(288, O, [&] { return profile.StandardTemperature(); });
}

}  // namespace zeq::ReportMeterTables
