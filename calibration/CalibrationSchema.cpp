#include "calibration/CalibrationSchema.h"

#include <QSqlError>
#include <QSqlQuery>

#include "common/SqlConnection.h"
#include "common/VbError.h"

namespace zeq {

namespace {

// Counters are AUTOINCREMENT so a deleted row's id is never handed out again: rows left behind
// under a deleted series must not attach to a new one.
QStringList tableStatements() {
    QStringList statements = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS meter (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "SerialNumber TEXT COLLATE NOCASE, SerialNumberAdjusted TEXT COLLATE "
                       "NOCASE, ReCalID INTEGER)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS masterMeterList (ID INTEGER, SerialNumber "
                       "TEXT COLLATE NOCASE, ReCalID INTEGER)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS series (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "name TEXT COLLATE NOCASE, meterid INTEGER)"),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS DataFitResults (seriesID INTEGER, summary TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS Fluids (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "Name TEXT COLLATE NOCASE)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS Operator (ID INTEGER PRIMARY KEY "
                       "AUTOINCREMENT, Name TEXT COLLATE NOCASE)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS CalSetup (ID INTEGER PRIMARY KEY "
                       "AUTOINCREMENT, MeterID INTEGER, Stand INTEGER, MeterPosition INTEGER, "
                       "OperatorID INTEGER, FluidID INTEGER, DateTaken TEXT)"),
    };
    QStringList values;
    for (int v = 1; v <= 37; ++v) values << QStringLiteral("V%1 REAL").arg(v);
    statements << QStringLiteral(
                      "CREATE TABLE IF NOT EXISTS CalDataPoint (CalSetupID INTEGER, "
                      "JobRecordID NUMERIC, %1)")
                      .arg(values.join(QStringLiteral(", ")));
    for (const QString& table : CalibrationSchema::pointTableNames()) {
        statements << QStringLiteral(
                          "CREATE TABLE IF NOT EXISTS %1 (seriesID INTEGER, Roshko "
                          "REAL, Strouhal REAL)")
                          .arg(table);
        statements
            << QStringLiteral("CREATE INDEX IF NOT EXISTS %1_series ON %1 (seriesID)").arg(table);
    }
    statements << QStringLiteral(
                      "CREATE INDEX IF NOT EXISTS DataFitResults_series ON "
                      "DataFitResults (seriesID)")
               << QStringLiteral("CREATE INDEX IF NOT EXISTS meter_serial ON meter (SerialNumber)")
               << QStringLiteral("CREATE INDEX IF NOT EXISTS series_meter ON series (meterid)")
               << QStringLiteral(
                      "CREATE INDEX IF NOT EXISTS CalDataPoint_setup ON CalDataPoint "
                      "(CalSetupID)");
    return statements;
}

}  // namespace

bool CalibrationSchema::create(QSqlDatabase& db, QString* error) {
    QSqlQuery query(db);
    for (const QString& sql : tableStatements()) {
        if (!query.exec(sql)) {
            if (error) *error = query.lastError().text();
            return false;
        }
    }
    return true;
}

bool CalibrationSchema::createDatabase(const QString& path, QString* error) {
    auto connection = SqlConnection::create(path, error);
    return connection && create(connection->db(), error);
}

const QStringList& CalibrationSchema::pointTableNames() {
    static const QStringList names = {QStringLiteral("raw1"),  QStringLiteral("raw2"),
                                      QStringLiteral("raw3"),  QStringLiteral("raw4"),
                                      QStringLiteral("merge"), QStringLiteral("curve")};
    return names;
}

QString CalibrationSchema::pointTable(const QString& name) {
    for (const QString& table : pointTableNames())
        if (table.compare(name, Qt::CaseInsensitive) == 0) return table;
    return {};
}

QString CalibrationSchema::rawTable(int n) {
    if (n < 1 || n > 4) throw VbError::subscriptOutOfRange();
    return pointTableNames()[n - 1];
}

}  // namespace zeq
