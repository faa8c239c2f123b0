#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "app/settings/HistoryQuery.h"

namespace zeq {

// The result of the history window's statement on the profile database: the field names and
// every record's values as text (a null value as an empty text).
struct HistoryRecords {
    QStringList fields;
    QList<QStringList> rows;

    // Opens the database at `location` for this one statement. Raises VbError with the reason:
    // "Empty database location", a missing file, a statement the database refuses.
    static HistoryRecords read(const QString& location, const HistoryQuery::Statement& statement);
};

}  // namespace zeq
