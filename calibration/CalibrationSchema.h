#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>

#include "common/SqlSchema.h"

namespace zeq {

class SqlConnection;

// The tables and columns of the calibration database ("tvCalibration.db"). Statements take
// table names only from here; every value is bound. The library itself needs an existing file
// and creates no table; the program makes the file where its setting points at first use.
class CalibrationSchema {
  public:
    // Creates every table and index of the calibration database (existing ones are kept).
    static bool create(QSqlDatabase& db, QString* error);
    // Makes a new database file with the schema; fails when the file exists.
    static bool createDatabase(const QString& path, QString* error);
    // The calibration database, open: refused with a message naming the file and what is wrong
    // where it is no calibration database, completed where a newer schema adds tables; a
    // missing file is made or refused as `missing` says.
    static std::unique_ptr<SqlConnection> open(const QString& path, SqlSchema::Missing missing,
                                               QString* error);

    // "raw1" to "raw4", "merge" and "curve": one row per point, seriesID, Roshko, Strouhal.
    static const QStringList& pointTableNames();
    // The schema's spelling of a point table (any letter case), or an empty text.
    static QString pointTable(const QString& name);
    // "raw" + n for n from 1 to 4; another n raises Subscript out of range.
    static QString rawTable(int n);
};

}  // namespace zeq
