/*
 * Settles how many decimals each status item shows and keeps that choice in the settings. Apply
 * only reads the settings and hands formats to the grid, while Reset and Choose go through set,
 * which changes grid and settings together so that a later Apply gives the same formats. The grid
 * comes in with each call; the object holds just the settings and the key.
 */
#include "app/connection/StatusDecimals.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/SettingsStore.h"
#include "statusgrid/tviStatora.h"

namespace zeq {

namespace {

constexpr auto kHive = SettingsStore::Hive::CurrentUser;

// Item index and decimals, in the order a reset writes them.
constexpr std::array<std::pair<int16_t, int16_t>, 11> kBuiltIn{{
    {26, 4},
    {27, 4},
    {28, 4},
    {24, 4},
    {25, 4},
    {16, 2},
    {6, 2},
    {35, 2},
    {36, 2},
    {38, 1},
    {37, 1},
}};

QString valueName(int16_t index) {
    return QString::number(index);
}

}  // namespace

StatusDecimals::StatusDecimals(SettingsStore& settings, const QString& sRegBase)
    : m_settings(settings), m_key(sRegBase + QStringLiteral("\\options\\statusdecimals")) {}

int32_t StatusDecimals::Stored(int16_t index) const {
    // A missing value reads as -2, which is no format, so 0 and -1 stay usable as stored choices.
    return m_settings.ReadLong(kHive, m_key, valueName(index), NotStored);
}

void StatusDecimals::Store(int16_t index, int32_t decimals) {
    m_settings.WriteLong(kHive, m_key, valueName(index), decimals);
}

std::optional<int16_t> StatusDecimals::BuiltIn(int16_t index) {
    for (const auto& [item, decimals] : kBuiltIn)
        if (item == index) return decimals;
    return std::nullopt;
}

void StatusDecimals::Apply(tviStatora& grid) const {
    for (int16_t i = 0; i <= grid.Count(); ++i) {
        const int32_t stored = Stored(i);
        if (stored != NotStored) {
            grid.setItemFormat(i, int16_t(stored));
        } else if (const auto decimals = BuiltIn(i)) {
            // Item 26 with nothing stored gets 4 here; item 0, absent from the table, keeps the
            // grid's own format.
            grid.setItemFormat(i, *decimals);
        }
    }
}

void StatusDecimals::Reset(tviStatora& grid) {
    // Zeros first: run after the built-in pass, this loop would wipe item 26's 4 decimals.
    for (int16_t i = 0; i <= grid.Count(); ++i) set(grid, i, 0);
    for (const auto& [item, decimals] : kBuiltIn) set(grid, item, decimals);
}

void StatusDecimals::Choose(tviStatora& grid, int16_t decimals) {
    // Rows selected upwards count as well; the header row shows no item.
    const int16_t last = std::max(grid.Row(), grid.RowSel());
    for (int16_t r = std::max<int16_t>(1, std::min(grid.Row(), grid.RowSel())); r <= last; ++r) {
        const udtGrdItem item = grid.ItembyRow(r);
        // Row 5 with RowSel 2 covers rows 2 to 5; an item reporting another row than r is passed
        // over.
        if (item.Row == r) set(grid, item.Index, decimals);
    }
}

void StatusDecimals::set(tviStatora& grid, int16_t index, int16_t decimals) {
    grid.setItemFormat(index, decimals);
    Store(index, decimals);
}

}  // namespace zeq
