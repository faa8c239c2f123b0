/*
 * Describes the calibration database as data, a list of tables and a list of index statements, and
 * leaves the creating and opening to one shared SqlSchema. The public calls create, createDatabase
 * and open all pass through that object. The names of the point tables stand in one list, from
 * which the tables, their indexes and the name look-ups are built, so a change there reaches all
 * three.
 */
#include "calibration/CalibrationSchema.h"

#include "common/SqlConnection.h"
#include "common/VbError.h"

namespace zeq {

namespace {

// Counters are AUTOINCREMENT so a deleted row's id is never handed out again: rows left behind
// under a deleted series must not attach to a new one. Every table stands in the first
// version; a table added later names its version.
QList<SqlSchema::Table> tables() {
    // COLLATE NOCASE makes a comparison of serial numbers or names ignore the case of the letters
    // A to Z, so a search for "ab1" also finds "AB1".
    QList<SqlSchema::Table> out = {
        {QStringLiteral("meter"),
         QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT, SerialNumber TEXT COLLATE NOCASE, "
                        "SerialNumberAdjusted TEXT COLLATE NOCASE, ReCalID INTEGER")},
        {QStringLiteral("masterMeterList"),
         QStringLiteral("ID INTEGER, SerialNumber TEXT COLLATE NOCASE, ReCalID INTEGER")},
        {QStringLiteral("series"),
         QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT COLLATE NOCASE, "
                        "meterid INTEGER")},
        {QStringLiteral("DataFitResults"), QStringLiteral("seriesID INTEGER, summary TEXT")},
        {QStringLiteral("Fluids"),
         QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT COLLATE NOCASE")},
        {QStringLiteral("Operator"),
         QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT COLLATE NOCASE")},
        {QStringLiteral("CalSetup"),
         QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT, MeterID INTEGER, Stand INTEGER, "
                        "MeterPosition INTEGER, OperatorID INTEGER, FluidID INTEGER, "
                        "DateTaken TEXT")},
    };
    QStringList values;
    // Gives the columns V1 to V37, which are joined with commas behind CalSetupID and JobRecordID.
    for (int v = 1; v <= 37; ++v) values << QStringLiteral("V%1 REAL").arg(v);
    out.append({QStringLiteral("CalDataPoint"),
                QStringLiteral("CalSetupID INTEGER, JobRecordID NUMERIC, ") +
                    values.join(QStringLiteral(", "))});
    for (const QString& table : CalibrationSchema::pointTableNames())
        out.append({table, QStringLiteral("seriesID INTEGER, Roshko REAL, Strouhal REAL")});
    return out;
}

QStringList indexes() {
    QStringList out;
    // raw1 gets the index raw1_series, and so on; IF NOT EXISTS lets the statement run again on a
    // file that already has it.
    for (const QString& table : CalibrationSchema::pointTableNames())
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS %1_series ON %1 (seriesID)").arg(table);
    out << QStringLiteral(
               "CREATE INDEX IF NOT EXISTS DataFitResults_series ON DataFitResults (seriesID)")
        << QStringLiteral("CREATE INDEX IF NOT EXISTS meter_serial ON meter (SerialNumber)")
        << QStringLiteral("CREATE INDEX IF NOT EXISTS series_meter ON series (meterid)")
        << QStringLiteral(
               "CREATE INDEX IF NOT EXISTS CalDataPoint_setup ON CalDataPoint (CalSetupID)");
    return out;
}

const SqlSchema& fileSchema() {
    // Built on the first call and kept; the language makes this happen once even when two threads
    // arrive together.
    static const SqlSchema s(QStringLiteral("Calibration database"), tables(), indexes());
    return s;
}

}  // namespace

bool CalibrationSchema::create(QSqlDatabase& db, QString* error) {
    return fileSchema().create(db, error);
}

bool CalibrationSchema::createDatabase(const QString& path, QString* error) {
    return fileSchema().createDatabase(path, error);
}

std::unique_ptr<SqlConnection> CalibrationSchema::open(const QString& path,
                                                       SqlSchema::Missing missing, QString* error) {
    return fileSchema().open(path, missing, error);
}

const QStringList& CalibrationSchema::pointTableNames() {
    // The order counts: rawTable picks by position, so raw1 to raw4 must stay the first four.
    static const QStringList names = {QStringLiteral("raw1"),  QStringLiteral("raw2"),
                                      QStringLiteral("raw3"),  QStringLiteral("raw4"),
                                      QStringLiteral("merge"), QStringLiteral("curve")};
    return names;
}

QString CalibrationSchema::pointTable(const QString& name) {
    // "RAW2" gives "raw2"; the caller's own text is not handed back, so it cannot reach a
    // statement through this result.
    for (const QString& table : pointTableNames())
        if (table.compare(name, Qt::CaseInsensitive) == 0) return table;
    return {};
}

QString CalibrationSchema::rawTable(int n) {
    // n counts from 1 and the list from 0: 1 gives raw1 and 4 gives raw4, while 0 and 5 raise
    // before the list is touched.
    if (n < 1 || n > 4) throw VbError::subscriptOutOfRange();
    return pointTableNames()[n - 1];
}

}  // namespace zeq
