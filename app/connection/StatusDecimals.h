#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace zeq {

class SettingsStore;
class tviStatora;

// The number of decimals of each status item, kept in the settings under
// sRegBase + "\options\statusdecimals", one value per item named by its index ("0" .. "54"). A
// value is what the status grid takes as a format: 0 to 5 decimals, or -1 for its compact
// scientific form; an item with no value uses the built-in default of its index.
class StatusDecimals {
public:
    // What a value never stored reads as.
    static constexpr int32_t NotStored = -2;

    StatusDecimals(SettingsStore& settings, const QString& sRegBase);

    QString Key() const { return m_key; }
    int32_t Stored(int16_t index) const;
    void Store(int16_t index, int32_t decimals);

    // The built-in decimals of an item index, whatever the style; none where the grid's own
    // format of a new item stands.
    static std::optional<int16_t> BuiltIn(int16_t index);

    // Gives every item of the grid its stored decimals, else its built-in ones.
    void Apply(tviStatora& grid) const;
    // Every item of the grid to 0 decimals, then the built-in ones, each also stored, so that
    // every item then has a stored value.
    void Reset(tviStatora& grid);
    // The decimals chosen from the status menu for the grid's selected rows: each row's item
    // takes them, stored under the item's index.
    void Choose(tviStatora& grid, int16_t decimals);

private:
    void set(tviStatora& grid, int16_t index, int16_t decimals);

    SettingsStore& m_settings;
    QString m_key;
};

}  // namespace zeq
