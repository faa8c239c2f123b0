/*
 * Writes one block of the report per meter by moving a row offset on the steps, so that all the
 * section code can use the first meter's row numbers. For each meter the identity cells come
 * first, then the linearization table picked by the meter's method, then the tables of
 * ReportMeterTables. The copied blocks must already be on the sheet, which is the work of
 * ReportDevice::addMeterPages.
 */
#include "app/reports/ReportMeters.h"

#include <array>

#include "app/reports/ReportColumns.h"
#include "app/reports/ReportDevice.h"
#include "app/reports/ReportLists.h"
#include "app/reports/ReportMeterTables.h"
#include "app/reports/ReportSteps.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "profile/cls_Fluid.h"
#include "profile/cls_Linearization.h"

namespace zeq::ReportMeters {

namespace {

// The chosen table with the titles of its two value columns; both titles are set or both are
// empty.
struct LinearizationTable {
    std::shared_ptr<cls_Grid> table;
    QString xTitle;  // empty: the titles stay as the template has them
    QString yTitle;
};

// The table the method names. Methods without a table of their own show the generic table, as
// the editor does.
LinearizationTable tableOf(const cls_Linearization& lin) {
    switch (lin.Method()) {
        case Linearization_Method::Linear:
        case Linearization_Method::Sum_Strouhal_Roshko:
            return {lin.RotorSum(), QStringLiteral("Roshko"), QStringLiteral("Strouhal")};
        case Linearization_Method::CFactor:
            return {lin.CFactor(), QStringLiteral("CFactor"), QStringLiteral("Kfactor")};
        case Linearization_Method::Analog_4_20:
            return {lin.GenericGrid(), QStringLiteral("Counts"), QStringLiteral("ACFM")};
        default:
            return {lin.GenericGrid(), {}, {}};
    }
}

// Six blocks: points 1 to 100 in four blocks of 25 in rows 127 to 151, 101 to 200 in two blocks
// of 50 in rows 173 to 222.
constexpr std::array<PointBlock, 6> kLinearizationBlocks{{
    {1, 25, 123, 127, 152, A},
    {26, 50, 123, 127, 152, E},
    {51, 75, 123, 127, 152, I},
    {76, 100, 123, 127, 152, M},
    {101, 150, 170, 173, 223, A},
    {151, 200, 170, 173, 223, E},
}};

}  // namespace

void writeMeters(ReportSteps& steps, Profile& profile, const ReportLists& lists) {
    for (int32_t m = 1; m <= ReportSteps::need(profile.mvarMeters()).Count(); ++m) {
        // Meter 3 gets offset 448, so its row 116 lands on sheet row 564.
        steps.setRowOffset((m - 1) * ReportDevice::MeterBlockRows);
        MeterInfo& meter = ReportSteps::need(ReportSteps::need(profile.mvarMeters()).Item(m));
        writeInformation(steps, meter, lists);
        writeLinearization(steps, meter);
        ReportMeterTables::writeTables(steps, profile, meter, lists);
    }
    // Sections written after the meters use absolute rows, which a leftover offset would shift.
    steps.setRowOffset(0);
}

void writeInformation(ReportSteps& steps, MeterInfo& meter, const ReportLists& lists) {
    steps.status(QStringLiteral("Report - Meter Information"));
    steps.put(116, C, [&] { return meter.IDinZEQ(); });
    // A type below 1 shows the first entry of the list; one past its end shows an empty text.
    steps.put(116, G, [&] {
        return ReportLists::entry(lists.meterTypes, std::max<int64_t>(meter.MeterType(), 1));
    });
    steps.put(117, C, [&] { return meter.SerialNumber(); });
    steps.put(120, C, [&] { return meter.Comment_All(); });
    steps.put(118, C, [&] { return meter.ModelNumber(); });
    steps.put(119, C, [&] { return ReportSteps::need(meter.Fluid()).Name(); });
}

void writeLinearization(ReportSteps& steps, MeterInfo& meter) {
    steps.status(QStringLiteral("Report - Linearization"));
    const int16_t type = meter.MeterType();
    // These are the headings of the frequency ratio table, whose points start in row 229. Type 6
    // has the two columns swapped, while type 5 and types above 6 keep the template's headings.
    if (type <= 4 || type == 6) {
        const bool roshkoFirst = type != 6;
        steps.put(228, B, [&] {
            return roshkoFirst ? QStringLiteral("Roshko") : QStringLiteral("Freq Ratio");
        });
        steps.put(228, C, [&] {
            return roshkoFirst ? QStringLiteral("Freq Ratio") : QStringLiteral("Roshko");
        });
    }
    const cls_Linearization& lin = ReportSteps::need(meter.Linearization());
    steps.put(116, O, [&] { return lin.Alpha(); });
    steps.put(117, O, [&] { return lin.ReferenceTemperature(); });

    const LinearizationTable chosen = tableOf(lin);
    if (!chosen.xTitle.isEmpty()) {
        steps.put(126, B, [&] { return chosen.xTitle; });
        steps.put(126, C, [&] { return chosen.yTitle; });
    }
    constexpr std::array<std::pair<int32_t, int32_t>, 5> kTitleCopies{
        {{126, F}, {126, J}, {126, N}, {172, B}, {172, F}}};
    // The other five blocks repeat whatever B126 and C126 hold now, be it the method's titles or
    // the template's, so this has to follow the puts above.
    for (const auto& [row, column] : kTitleCopies) {
        steps.copyValue(126, B, row, column);
        steps.copyValue(126, C, row, column + 1);
    }
    steps.put(124, C, [&] { return ReportSteps::need(lin.RotorA()).MinHz(); });
    steps.put(125, C, [&] { return ReportSteps::need(lin.RotorB()).MinHz(); });

    const cls_Grid& table = ReportSteps::need(chosen.table);
    if (table.Count() == 0) {
        steps.grey(123, A, 152, O);
        steps.grey(170, A, 223, G);
        return;
    }
    for (const PointBlock& block : kLinearizationBlocks) steps.fillBlock(table, block);
}

}  // namespace zeq::ReportMeters
