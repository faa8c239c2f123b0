#include "app/shell/WindowPlacement.h"

#include <cmath>

#include "app/base/modCommonRoutines.h"
#include "common/SettingsStore.h"

namespace zeq {

namespace {

// True when the store held a number for the value.
bool readValue(const SettingsStore& store, const QString& name, int& value, QStringList* invalid) {
    const QString text = store.ReadString(SettingsStore::Hive::CurrentUser,
                                          WindowPlacement::SettingsKey, name, QString());
    if (text.isEmpty()) return false;
    const std::optional<double> number = modCommonRoutines::NumericValue(text);
    // Stored as single precision in twips; anything beyond a screen is no placement.
    if (number && std::abs(*number) < 1e9) {
        value = static_cast<int>(std::lround(static_cast<float>(*number)));
        return true;
    }
    if (invalid) invalid->append(name);
    return false;
}

void writeValue(SettingsStore& store, const QString& name, int value) {
    store.WriteString(SettingsStore::Hive::CurrentUser, WindowPlacement::SettingsKey, name,
                      QString::number(value));
}

}  // namespace

WindowPlacement WindowPlacement::read(const SettingsStore& store, QStringList* invalid) {
    WindowPlacement placement;
    // Every value is read, so each one that is no number is named.
    const bool left = readValue(store, QStringLiteral("MainLeft"), placement.left, invalid);
    const bool top = readValue(store, QStringLiteral("MainTop"), placement.top, invalid);
    const bool width = readValue(store, QStringLiteral("MainWidth"), placement.width, invalid);
    const bool height = readValue(store, QStringLiteral("MainHeight"), placement.height, invalid);
    placement.stored = left || top || width || height;
    return placement;
}

void WindowPlacement::write(SettingsStore& store) const {
    writeValue(store, QStringLiteral("MainLeft"), left);
    writeValue(store, QStringLiteral("MainTop"), top);
    writeValue(store, QStringLiteral("MainWidth"), width);
    writeValue(store, QStringLiteral("MainHeight"), height);
}

}  // namespace zeq
