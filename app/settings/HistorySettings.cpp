/*
 * Loads and stores the history query's sort entry, direction and ticks among the current user's
 * settings. Both ways build the same key and value names, one "lstField" value per entry, so a
 * change to a name must reach both.
 */
#include "app/settings/HistorySettings.h"

#include "app/settings/HistoryQuery.h"
#include "common/SettingsStore.h"
#include "common/ValueText.h"
#include "common/VbError.h"

namespace zeq {

namespace {

constexpr auto kHive = SettingsStore::Hive::CurrentUser;
const QString kSortBy = QStringLiteral("sortby");
const QString kSortAscending = QStringLiteral("sortascending");
QString fieldName(int i) {
    return QStringLiteral("lstField") + QString::number(i);
}

}  // namespace

QString HistorySettings::key(const QString& sRegBase) {
    return sRegBase + QStringLiteral("\\summary");
}

bool HistorySettings::readBool(const SettingsStore& store, const QString& key, const QString& name,
                               const QString& defaultValue) {
    // The store's default covers a missing value; the catch covers one that is there but does not
    // convert. The default itself is converted outside the try, so it must be a valid boolean
    // text.
    const QString text = store.ReadString(kHive, key, name, defaultValue);
    try {
        return ValueText::toBool(text);
    } catch (const VbError&) {
        return ValueText::toBool(defaultValue);
    }
}

void HistorySettings::RegLoad(const SettingsStore& store, const QString& sRegBase,
                              HistoryQuery& query) {
    const QString k = key(sRegBase);
    const int32_t sortBy = store.ReadLong(kHive, k, kSortBy, 1);
    // The range is tested on the 32-bit value, before narrowing: 65536 would otherwise become 0
    // and pass as a real entry.
    query.iSortBy = int16_t(sortBy >= 0 && sortBy < HistoryQuery::kEntries ? sortBy : 1);
    query.bSortAscending = readBool(store, k, kSortAscending, QStringLiteral("True"));
    bool any = false;
    for (int i = 0; i < HistoryQuery::kEntries; ++i) {
        query.ticked[size_t(i)] = readBool(store, k, fieldName(i), QStringLiteral("False"));
        any = any || query.ticked[size_t(i)];
    }
    // Reached on a first start and also after a save with nothing ticked, so a loaded query has a
    // column to show.
    if (!any)
        for (int i : HistoryQuery::defaultTicks()) query.ticked[size_t(i)] = true;
}

void HistorySettings::RegSave(SettingsStore& store, const QString& sRegBase,
                              const HistoryQuery& query) {
    const QString k = key(sRegBase);
    store.WriteLong(kHive, k, kSortBy, query.iSortBy);
    store.WriteString(kHive, k, kSortAscending, ValueText::fromBool(query.bSortAscending));
    for (int i = 0; i < HistoryQuery::kEntries; ++i)
        store.WriteString(kHive, k, fieldName(i), ValueText::fromBool(query.ticked[size_t(i)]));
}

}  // namespace zeq
