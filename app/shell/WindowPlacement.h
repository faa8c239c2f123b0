#pragma once

#include <QString>
#include <QStringList>

namespace zeq {

class SettingsStore;

// The main window's placement in twips, kept in the per-application section "Settings" (shared by
// every running copy, unlike the options under the settings root).
struct WindowPlacement {
    static inline const QString SettingsKey = QStringLiteral("Software\\ZEQ\\Settings");

    int left = 1000;
    int top = 1000;
    int width = 6500;
    int height = 6800;
    // Whether the store held a number for any of the four: none at a first start.
    bool stored = false;

    // A value that is absent or not a number keeps its default; the names of values that are
    // not numbers go to `invalid`.
    static WindowPlacement read(const SettingsStore& store, QStringList* invalid = nullptr);
    void write(SettingsStore& store) const;
};

}  // namespace zeq
