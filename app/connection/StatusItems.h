#pragma once

#include <QList>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "profile/ProfileParameterID.h"
#include "profile/udtReportItem.h"

namespace zeq {

class Profile;

// The status items of a report style: the rows of the status grid, one per device report row of
// the profile, then one per report row of a new meter. An item's index is its position in that
// list (the old style: device rows 0 to 5, meter rows 6 to 30; the new style: device rows 0 to
// 15, meter rows 16 to 54).
class StatusItems {
public:
    // The report rows that make the items, in grid order, from the profile as it stands (its
    // style already set to AsOld) and a new meter of that style. In the old style only rows with
    // a report pid take part.
    static QList<udtReportItem> Rows(const Profile& profile, bool AsOld);
    static QStringList Names(const QList<udtReportItem>& rows);

    // The index of the first meter item.
    static int16_t FirstMeterItem(bool AsOld) { return AsOld ? 6 : 16; }
    static bool IsDeviceItem(int16_t index, bool AsOld) { return index < FirstMeterItem(AsOld); }

    // The new-style item whose report block (1, else 2) and single bit equal the arguments; none
    // for a mask with no bit or several, or a bit no item has (block 2 above bit 22).
    static std::optional<int16_t> RowFromReportBit(int16_t block, double mask);
    // The old-style item of a report pid; none for a pid no item has.
    static std::optional<int16_t> RowFromPID(ProfileParameterID iPID);

    // A report row's bit as the unsigned 32-bit pattern (bit 31 is held as -2147483648).
    static double Pattern(double bitMask) { return bitMask < 0 ? bitMask + 4294967296.0 : bitMask; }
};

}  // namespace zeq
