#pragma once

#include <QString>

namespace zeq {

class HistoryQuery;
class SettingsStore;

// The history window's remembered order and ticks, under the settings root's "summary" key.
// A missing or unreadable value takes its default; a remembered sort entry outside the list
// becomes the default one.
class HistorySettings {
public:
    static void RegLoad(const SettingsStore& store, const QString& sRegBase, HistoryQuery& query);
    static void RegSave(SettingsStore& store, const QString& sRegBase, const HistoryQuery& query);

private:
    static QString key(const QString& sRegBase);
    static bool readBool(const SettingsStore& store, const QString& key, const QString& name,
                         const QString& defaultValue);
};

}  // namespace zeq
