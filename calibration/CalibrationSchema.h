#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace zeq {

// The tables and columns of the calibration database ("tvCalibration.db"). Statements take
// table names only from here; every value is bound. The library itself needs an existing file
// and creates no table: create() serves whoever makes a new database, and the tests.
class CalibrationSchema {
  public:
    // Creates every table and index of the calibration database (existing ones are kept).
    static bool create(QSqlDatabase& db, QString* error);
    // Makes a new database file with the schema; fails when the file exists.
    static bool createDatabase(const QString& path, QString* error);

    // "raw1" to "raw4", "merge" and "curve": one row per point, seriesID, Roshko, Strouhal.
    static const QStringList& pointTableNames();
    // The schema's spelling of a point table (any letter case), or an empty text.
    static QString pointTable(const QString& name);
    // "raw" + n for n from 1 to 4; another n raises Subscript out of range.
    static QString rawTable(int n);
};

}  // namespace zeq
