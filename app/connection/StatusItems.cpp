#include "app/connection/StatusItems.h"

#include "profile/MeterInfo.h"
#include "profile/Profile.h"

namespace zeq {

namespace {

// Rows 0 .. ReportItemCount of a report table; in the old style only those with a report pid.
template <typename Table>
void appendRows(QList<udtReportItem>& rows, const Table& table, bool AsOld) {
    for (int16_t i = 0; i <= table.ReportItemCount(); ++i) {
        udtReportItem row = table.ReportItem(i);
        if (!AsOld || int32_t(row.PID) > 0) rows.append(std::move(row));
    }
}

// The item rows of a profile and meter as they are built, for the fixed bit and pid look-ups.
QList<udtReportItem> definedRows(bool AsOld) {
    Profile profile;
    profile.setOldReportStyle(AsOld);
    return StatusItems::Rows(profile, AsOld);
}

bool singleBit(double mask) {
    if (mask <= 0 || mask > 4294967295.0 || mask != double(uint32_t(mask))) return false;
    const uint32_t bits = uint32_t(mask);
    return (bits & (bits - 1)) == 0;
}

}  // namespace

QList<udtReportItem> StatusItems::Rows(const Profile& profile, bool AsOld) {
    QList<udtReportItem> rows;
    appendRows(rows, profile, AsOld);
    MeterInfo meter;
    meter.setOldReportStyle(AsOld);
    appendRows(rows, meter, AsOld);
    return rows;
}

QStringList StatusItems::Names(const QList<udtReportItem>& rows) {
    QStringList names;
    for (const udtReportItem& row : rows) names.append(row.Name);
    return names;
}

std::optional<int16_t> StatusItems::RowFromReportBit(int16_t block, double mask) {
    static const QList<udtReportItem> rows = definedRows(false);
    if (!singleBit(mask)) return std::nullopt;
    for (int16_t i = 0; i < int16_t(rows.size()); ++i) {
        const double bit = block == 1 ? rows[i].BitMask1 : rows[i].BitMask2;
        if (Pattern(bit) == mask) return i;
    }
    return std::nullopt;
}

std::optional<int16_t> StatusItems::RowFromPID(ProfileParameterID iPID) {
    static const QList<udtReportItem> rows = definedRows(true);
    for (int16_t i = 0; i < int16_t(rows.size()); ++i)
        if (rows[i].PID == iPID) return i;
    return std::nullopt;
}

}  // namespace zeq
