#pragma once

#include <QList>
#include <QString>

namespace zeq {

// Removes stored profiles from the history database with every row that belongs to them (their
// meters and the meters' tables, their Kestrix rows), all in one transaction, so a failure
// leaves the database as it was and no row is left without its profile. Technicians and
// companies stay: other profiles share them.
class HistoryDeletion {
public:
    // Raises VbError with the reason ("Empty database location", the database's refusal).
    static void deleteProfiles(const QString& location, const QList<qint64>& profileIds);
};

}  // namespace zeq
