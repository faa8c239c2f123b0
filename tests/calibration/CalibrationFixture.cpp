/*
 * Builds a new calibration database in a fresh folder before a test and offers helpers that write
 * and read its rows with plain SQL. SetUp has to finish first, because the helpers go through the
 * connection it opens. The RawData under test is given the path of the same file, so rows inserted
 * here are what it finds when it reads. Its status texts collect in statuses through a signal
 * connection.
 */
#include "tests/calibration/CalibrationFixture.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

#include "calibration/CalibrationSchema.h"
#include "calibration/LibraryState.h"
#include "tests/support/TestPaths.h"

namespace zeq::test {

namespace {

// Serves queries and inserts alike: it returns the first column of the first row, or the last
// insert id when the statement yields no row. Values bind to the question marks by position. An
// SQL error is recorded as a test failure, but the test runs on.
QVariant run(QSqlDatabase& db, const QString& sql, const QVariantList& values = {}) {
    QSqlQuery query(db);
    EXPECT_TRUE(query.prepare(sql)) << query.lastError().text().toStdString();
    for (const QVariant& v : values) query.addBindValue(v);
    EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
    if (query.next()) return query.value(0);
    return query.lastInsertId();
}

}  // namespace

void CalibrationFixture::SetUp() {
    path = QDir(freshFolder()).filePath(QStringLiteral("tvCalibration.db"));
    QString error;
    ASSERT_TRUE(CalibrationSchema::createDatabase(path, &error)) << error.toStdString();
    m_connection = SqlConnection::open(path, &error);
    ASSERT_NE(m_connection, nullptr) << error.toStdString();
    LibraryState::replaceLastSeries(SeriesInfoRecord{});  // as on a thread that read nothing yet
    raw = std::make_unique<RawData>();
    raw->dbDirSetByString(path);
    QObject::connect(raw.get(), &RawData::StatusUpdate,
                     [this](const QString& t) { statuses << t; });
}

// An adjusted serial left out is an invalid QVariant, which is stored as NULL. The returned row id
// is what addSeries takes as its meterID.
qint64 CalibrationFixture::addMeter(const QString& serial, int reCalID, const QVariant& adjusted) {
    return run(db(),
               "INSERT INTO meter (SerialNumber, SerialNumberAdjusted, ReCalID) VALUES (?, ?, ?)",
               {serial, adjusted, reCalID})
        .toLongLong();
}

void CalibrationFixture::addMaster(int id, const QString& serial, int reCalID) {
    run(db(), "INSERT INTO masterMeterList (ID, SerialNumber, ReCalID) VALUES (?, ?, ?)",
        {id, serial, reCalID});
}

qint64 CalibrationFixture::addSeries(qint64 meterID, const QString& name) {
    return run(db(), "INSERT INTO series (name, meterid) VALUES (?, ?)", {name, meterID})
        .toLongLong();
}

// The table name goes in as text because SQL placeholders cannot stand for identifiers. Inserting
// in array order makes rowid follow that order, which stored() relies on.
void CalibrationFixture::addPoints(const QString& table, qint64 seriesID,
                                   const DoubleArray2D& points) {
    for (const auto& p : points)
        run(db(),
            QString("INSERT INTO %1 (seriesID, Roshko, Strouhal) VALUES (?, ?, ?)").arg(table),
            {seriesID, p[0], p[1]});
}

void CalibrationFixture::addSummary(qint64 seriesID, const QVariant& summary) {
    run(db(), "INSERT INTO DataFitResults (seriesID, summary) VALUES (?, ?)", {seriesID, summary});
}

void CalibrationFixture::exec(const QString& sql) {
    run(db(), sql);
}

// A negative seriesID means the whole table; 0 is still used as a filter.
int CalibrationFixture::count(const QString& table, qint64 seriesID) {
    if (seriesID < 0) return run(db(), QString("SELECT COUNT(*) FROM %1").arg(table)).toInt();
    return run(db(), QString("SELECT COUNT(*) FROM %1 WHERE seriesID = ?").arg(table), {seriesID})
        .toInt();
}

// Ordering by rowid gives the points in the order they were inserted, so a test can also check the
// order of a write.
DoubleArray2D CalibrationFixture::stored(const QString& table, qint64 seriesID) {
    QSqlQuery query(db());
    query.prepare(
        QString("SELECT Roshko, Strouhal FROM %1 WHERE seriesID = ? ORDER BY rowid").arg(table));
    query.addBindValue(seriesID);
    EXPECT_TRUE(query.exec());
    DoubleArray2D out;
    while (query.next()) out.push_back({query.value(0).toDouble(), query.value(1).toDouble()});
    return out;
}

}  // namespace zeq::test
