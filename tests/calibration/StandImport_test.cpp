/*
 * Runs RawData's import from a stand database into the calibration database and reads the stored
 * rows back. Each test puts points into a stand file of its own under job ids, imports runs given
 * as parallel lists of jobs, fluids and operators, and compares the raw tables with values that
 * the small functions at the top derive from the same points. The import closes the stand
 * connection, so runStand opens it again when a test needs more rows. The failure tests compare
 * row counts from before and after, along with the messages sent.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <array>
#include <cmath>

#include "tests/calibration/CalibrationFixture.h"
#include "tests/support/Deadline.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TestPaths.h"

using namespace zeq;

namespace {

// One stand point: the values the derivations use, by point number k.
struct Point {
    // The names are those of the DataPoint columns that addStandPoint fills. The remaining V
    // columns of the table stay Null.
    double V1, V2, V3, V4, V5, V12, V20, V21;
};
// Each k gives a different point: k = 1 has V2 = 4, V4 = 110, V5 = 0.6 and V21 = 155. The offset
// changes V2 alone, which lets two jobs disagree on that column and nothing else.
Point pointOf(int k, double v2Offset = 0) {
    return {1.5, 3 + k + v2Offset, 2, 100.0 + 10 * k, 0.5 + 0.1 * k, 75, 4, 150.0 + 5 * k};
}

// At the V12 of 75 used here this is 1 + 1.92E-05 * 5 = 1.000096, and cS gives 1.000144. Both are
// far enough from 1 for the tolerance in expectNear to notice a missing or swapped factor.
double cR(const Point& p) { return 1 + 1.92E-05 * (p.V12 - 70); }
double cS(const Point& p) { return 1 + 2.88E-05 * (p.V12 - 70); }
double a(const Point& p) { return p.V4 / p.V3; }
double b(const Point& p) { return p.V21 / p.V20; }
// For k = 0 with term a = 100 / 2 = 50, the row is 50 / 0.5 * 1.000096 = 100.0096 and 50 / (3 /
// 1.5) * 1.000144 = 25.0036.
std::vector<double> rotor(double term, const Point& p) { return {term / p.V5 * cR(p), term / (p.V2 / p.V1) * cS(p)}; }

class StandImport : public test::CalibrationFixture {
  protected:
    void SetUp() override {
        CalibrationFixture::SetUp();
        standPath = QDir(test::freshFolder()).filePath("stand.db");
        // The path doubles as the connection name, and TearDown must remove the connection under
        // this same name.
        stand = QSqlDatabase::addDatabase("QSQLITE", standPath);
        stand.setDatabaseName(standPath);
        ASSERT_TRUE(stand.open());
        QStringList columns;
        for (int v = 1; v <= 37; ++v) columns << QString("V%1 REAL").arg(v);
        runStand("CREATE TABLE DataPoint (JobRecordID INTEGER, " + columns.join(", ") + ")");
    }
    void TearDown() override {
        stand.close();
        // Qt expects no handle to a connection to be alive when it is removed, so the member is
        // emptied first.
        stand = QSqlDatabase();
        QSqlDatabase::removeDatabase(standPath);
    }
    void runStand(const QString& sql, const QVariantList& values = {}) {
        // An import leaves the connection closed, and tests add or change stand rows after one. A
        // failing ASSERT in this helper ends the helper, not the test that called it.
        if (!stand.isOpen()) {
            ASSERT_TRUE(stand.open());
        }
        QSqlQuery q(stand);
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const QVariant& v : values) q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    void addStandPoint(int job, const Point& p) {
        runStand("INSERT INTO DataPoint (JobRecordID, V1, V2, V3, V4, V5, V12, V20, V21) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 {job, p.V1, p.V2, p.V3, p.V4, p.V5, p.V12, p.V20, p.V21});
    }
    SeriesInfoRecord import(const QStringList& jobA, const QStringList& jobB, const QStringList& fluids,
                            std::array<bool, 4> create = {true, true, true, true}, const QStringList& operators = {}) {
        // One operator is filled in for each run, because the import returns an empty record when
        // the lists differ in length.
        const QStringList ops = operators.isEmpty() ? QStringList(jobA.size(), "Ann") : operators;
        return raw->importCaldb("SN7", stand, jobA, jobB, fluids, ops, create[0], create[1], create[2], create[3], 2, 1);
    }
    qint64 seriesOf(const QString& name) {
        QSqlQuery q(db());
        q.prepare("SELECT id FROM series WHERE name = ?");
        q.addBindValue(name);
        // Gives 0 when there is no such series, the same value the import leaves in SeriesID for a
        // series it did not create. The search is by name alone, across all meters.
        return q.exec() && q.next() ? q.value(0).toLongLong() : 0;
    }
    void expectNear(const DoubleArray2D& actual, const DoubleArray2D& expected, const char* what) {
        ASSERT_EQ(actual.size(), expected.size()) << what;
        for (std::size_t i = 0; i < actual.size(); ++i) {
            // The tolerance is relative to the expected value, so an expected 0 would have to
            // match exactly. Rows are compared by position, which makes their stored order part of
            // the check.
            for (int c = 0; c < 2; ++c) EXPECT_NEAR(actual[i][c], expected[i][c], 1e-12 * std::fabs(expected[i][c])) << what;
        }
    }
    QString standPath;
    QSqlDatabase stand;
};

}  // namespace

TEST_F(StandImport, OneJobRunGivesTheFourSeries) {
    addMeter("SN7", 0);
    for (int k = 0; k < 3; ++k) addStandPoint(11, pointOf(k));
    addStandPoint(12, pointOf(9));  // another job, not imported
    const SeriesInfoRecord r = import({"11"}, {""}, {"Oil"});
    ASSERT_EQ(r.Kind, SeriesInfoRecord::InMeter);
    ASSERT_EQ(r.Series.size(), 4u);
    EXPECT_EQ(count("CalSetup"), 1);
    EXPECT_EQ(count("CalDataPoint"), 3);
    DoubleArray2D rotorA, rotorB, sum, ratio;
    for (int k = 0; k < 3; ++k) {
        const Point p = pointOf(k);
        rotorA.push_back(rotor(a(p), p));
        rotorB.push_back(rotor(b(p), p));
        // For k = 0 the terms are 50 and 37.5, so the first value is 87.5 / 0.5 * 1.000096 =
        // 175.0168 and the second 50 / 37.5 = 1.333. The Ratio row keeps the first value and
        // inverts the second to 0.75.
        sum.push_back({a(p) / p.V5 * cR(p) + b(p) / p.V5 * cR(p), a(p) / b(p)});
        ratio.push_back({sum.back()[0], b(p) / a(p)});
    }
    const char* names[] = {"Rotor A", "Rotor B", "Rotor Sum", "Ratio"};
    const DoubleArray2D* expected[] = {&rotorA, &rotorB, &sum, &ratio};
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(r.Series[s].Name, names[s]);
        EXPECT_EQ(r.Series[s].SeriesID, seriesOf(names[s]));
        expectNear(stored("raw1", r.Series[s].SeriesID), *expected[s], names[s]);
    }
    EXPECT_FALSE(stand.isOpen());  // the copy closes the stand connection
    EXPECT_TRUE(notifier.messages().isEmpty());

    // Imported again: the same set-up, points and raw sets.
    const SeriesInfoRecord again = import({"11"}, {""}, {"Oil"});
    EXPECT_EQ(again, r);
    EXPECT_EQ(count("CalSetup"), 1);
    EXPECT_EQ(count("CalDataPoint"), 3);
    // Still three rows, not six: a repeated import replaces the raw set instead of adding to it.
    EXPECT_EQ(count("raw1", r.Series[0].SeriesID), 3);
}

TEST_F(StandImport, TwoJobRunsTakeRotorsByJobOrder) {
    addMeter("SN7", 0);
    for (int k = 0; k < 3; ++k) addStandPoint(30, pointOf(k));           // rotor A: the lower id
    // The bool becomes an offset of 0 or 1, so point 1 has V2 = 5 in job 40 and 4 in job 30.
    for (int k = 0; k < 4; ++k) addStandPoint(40, pointOf(k, k == 1));  // rotor B; point 1 at another flow
    // Job 40 is passed first, yet rotor A is expected from job 30: the order of the ids decides,
    // not the argument position.
    const SeriesInfoRecord r = import({"40"}, {"30"}, {"Oil"});
    EXPECT_EQ(count("CalDataPoint"), 7);
    DoubleArray2D rotorA, rotorB, sum, ratio;
    for (int k = 0; k < 3; ++k) rotorA.push_back(rotor(a(pointOf(k)), pointOf(k)));
    // With two jobs, rotor B is derived from V4 and V3 of its own job, where a single job run uses
    // V21 and V20.
    for (int k = 0; k < 4; ++k) rotorB.push_back(rotor(a(pointOf(k, k == 1)), pointOf(k, k == 1)));
    // Point 1 drops out because its V2 differs, and point 3 of job 40 has no partner in job 30,
    // which leaves two rows out of four.
    for (int k : {0, 2}) {  // in step, same V2 only, up to the shorter job
        const Point pa = pointOf(k), pb = pointOf(k);
        const double roshko = a(pa) / pa.V5 * cR(pa) + a(pb) / pb.V5 * cR(pb);
        sum.push_back({roshko, a(pa) / a(pb)});
        ratio.push_back({roshko, a(pb) / a(pa)});
    }
    expectNear(stored("raw1", r.Series[0].SeriesID), rotorA, "Rotor A");
    expectNear(stored("raw1", r.Series[1].SeriesID), rotorB, "Rotor B");
    expectNear(stored("raw1", r.Series[2].SeriesID), sum, "Rotor Sum");
    expectNear(stored("raw1", r.Series[3].SeriesID), ratio, "Ratio");
}

TEST_F(StandImport, SetUpsByMeterAndFluid) {
    addMeter("SN7", 0);
    for (int job = 1; job <= 6; ++job) addStandPoint(job, pointOf(job));
    // Two runs in oil share a set-up (the later one's points stay); five fluids, four raw sets.
    const SeriesInfoRecord r = import({"1", "2", "3", "4", "5", "6"}, {"", "0", "3", "", "", ""},
                                      {"Oil", "Oil", "Water", "Glycol", "Air", "Fuel"}, {true, false, false, false},
                                      {"Ann", "", "Ann", "Ann", "Ann", "Ann"});
    EXPECT_EQ(count("CalSetup"), 5);
    // One point for each of the five set-ups. The second job "0" of run 2 adds nothing, and run 3,
    // which names job 3 twice, stores its point once.
    EXPECT_EQ(count("CalDataPoint"), 5);
    EXPECT_EQ(count("Operator"), 1);  // the second run's set-up already existed
    // Each fluid's points go to a raw table of their own, in the order of the runs. There are four
    // such tables, so the fifth fluid gets a set-up but no raw set.
    for (const char* table : {"raw1", "raw2", "raw3", "raw4"}) EXPECT_EQ(count(table, r.Series[0].SeriesID), 1) << table;
    expectNear(stored("raw1", r.Series[0].SeriesID), {rotor(a(pointOf(2)), pointOf(2))}, "oil: the second run");
    for (int s = 1; s < 4; ++s) EXPECT_EQ(r.Series[s].SeriesID, 0);
    EXPECT_EQ(seriesOf("Rotor B"), 0);
}

TEST_F(StandImport, UnknownMeterIsAddedAndOperatorDefaults) {
    addStandPoint(5, pointOf(0));
    // With all four flags off, the import still adds the meter, the set-up and the operator, but
    // creates no series.
    const SeriesInfoRecord r = import({"5"}, {""}, {"Oil"}, {false, false, false, false}, {""});
    EXPECT_EQ(r.Kind, SeriesInfoRecord::InMeter);
    EXPECT_EQ(count("meter"), 1);
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec("SELECT Name FROM Operator") && q.next());
    EXPECT_EQ(q.value(0).toString(), "Unknown");
    for (const SeriesRecord& s : r.Series) EXPECT_EQ(s.SeriesID, 0);
}

TEST_F(StandImport, ArraysOfUnequalLengthOrNone) {
    addMeter("SN7", 0);
    // Lists of different length give the empty record without a message, while empty lists, tried
    // next, are reported as an error.
    EXPECT_EQ(raw->importCaldb("SN7", stand, {"1", "2"}, {""}, {"Oil"}, {"Ann"}), SeriesInfoRecord{});
    EXPECT_TRUE(notifier.messages().isEmpty());
    EXPECT_EQ(raw->importCaldb("SN7", stand, {}, {}, {}, {}), SeriesInfoRecord{});
    EXPECT_EQ(notifier.messages(), QStringList({"Error in modFlow:copyCalData \r\nNo stand runs to import"}));
    EXPECT_EQ(count("CalSetup"), 0);
}

// A source that is no stand database is refused by name before anything is written: the
// calibration database holds after the import what it held before, row for row. Without the check
// the import added the meter and a set-up without points.
TEST_F(StandImport, AFailedImportWritesNothing) {
    const test::Deadline deadline;
    // The import below is for SN7, not SN1, so a meter row written by a refused import would show
    // up in the counts.
    addMeter("SN1", 0);
    const QStringList tables = {"meter", "CalSetup", "Fluids", "Operator", "CalDataPoint", "series", "raw1"};
    const auto counts = [&] {
        QList<int> out;
        for (const QString& table : tables) out << count(table);
        return out;
    };
    const QList<int> before = counts();
    const QString folder = test::freshFolder();
    // The QFile goes out of scope on return, which closes it and writes its buffer out before the
    // path is used.
    const auto source = [&](const char* name, const QByteArray& bytes) {
        const QString path = QDir(folder).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    struct Case {
        QString name;
        QString path;
        QString why;
    };
    QList<Case> cases = {
        {"text", source("text.db", "Company,Technician\r\nAcme,Ann\r\n"),
         "not a stand database (file is not a database)"},
        {"missing", QDir(folder).filePath("missing.db"), "the file is missing"},
    };
    {
        // The block ends the life of the handle before removeDatabase is called for the
        // connection.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
        other.setDatabaseName(QDir(folder).filePath("other.db"));
        ASSERT_TRUE(other.open());
        // A valid SQLite file that lacks the DataPoint table, so it opens normally and is refused
        // for its content.
        QSqlQuery(other).exec("CREATE TABLE Jobs (ID INTEGER)");
        other.close();
    }
    QSqlDatabase::removeDatabase("other");
    cases.append({"another database", QDir(folder).filePath("other.db"),
                  "not a stand database (no such table: DataPoint)"});
    for (const test::SpecialFile& special : test::specialFilesAndBrokenLinks()) {
        const QString path = QDir(folder).filePath(QString::fromUtf8(special.name).replace(u'/', u'_'));
        ASSERT_TRUE(test::makeSpecial(special.kind, path));
        cases.append({special.name, path, QString::fromUtf8(special.why)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        notifier.clear();
        // A new database name takes effect at the next open, so the connection is closed before it
        // is pointed at the case's file.
        stand.close();
        stand.setDatabaseName(c.path);
        EXPECT_EQ(import({"1"}, {""}, {"Oil"}), SeriesInfoRecord{});
        ASSERT_EQ(notifier.messages().size(), 1);
        const QString message = notifier.messages()[0];
        EXPECT_TRUE(message.startsWith("Error in modFlow:copyCalData \r\nStand database " + c.path + ": "))
            << message.toStdString();
        EXPECT_TRUE(message.contains(c.why)) << message.toStdString();
        EXPECT_EQ(counts(), before);
    }
    // Opening a missing file through SQLite would normally create it. The refusal has to come
    // before that.
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath("missing.db")));
    stand.setDatabaseName(standPath);
}

// A stand database damaged past the pages its check reads fails in the copy, after the set-up's
// points were taken away for the new ones: the import goes back whole and the points imported
// before stay. Committing after the failed copy lost them.
TEST_F(StandImport, ACopyThatFailsLosesNoPointsImportedBefore) {
    const test::Deadline deadline;
    addMeter("SN7", 0);
    for (int k = 0; k < 3; ++k) addStandPoint(11, pointOf(k));
    ASSERT_EQ(import({"11"}, {""}, {"Oil"}).Kind, SeriesInfoRecord::InMeter);
    ASSERT_EQ(count("CalDataPoint"), 3);
    const QStringList tables = {"meter", "CalSetup", "Fluids", "Operator", "CalDataPoint", "series", "raw1"};
    QList<int> before;
    for (const QString& table : tables) before << count(table);

    // Enough rows for the table's root to point to leaves of its own; then every leaf is spoilt.
    ASSERT_TRUE(stand.open() && stand.transaction());
    for (int k = 0; k < 3000; ++k) addStandPoint(99, pointOf(k));
    ASSERT_TRUE(stand.commit());
    stand.close();
    QFile file(standPath);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // SQLite's default page size. The size check below confirms that the table has grown well past
    // the two pages that are kept.
    const qint64 page = 4096;
    ASSERT_GT(file.size(), 4 * page);
    // Page 1 holds the header and schema, page 2 the root of the only table. Both stay intact, so
    // the file still opens as a stand database, and reading the points fails later, on the
    // overwritten leaves.
    file.seek(2 * page);
    file.write(QByteArray(file.size() - 2 * page, '\xFF'));
    file.close();

    notifier.clear();
    EXPECT_EQ(import({"11"}, {""}, {"Oil"}), SeriesInfoRecord{});
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages()[0].startsWith("Error in RawData:copyCaldb\r\n")) << notifier.messages()[0].toStdString();
    QList<int> after;
    for (const QString& table : tables) after << count(table);
    // The three points of job 11 are among these counts, so a set-up emptied for the failed copy
    // would show here.
    EXPECT_EQ(after, before);
}

TEST_F(StandImport, AZeroDivisorIsTheSeriesError) {
    addMeter("SN7", 0);
    addStandPoint(8, pointOf(0));
    const SeriesInfoRecord first = import({"8"}, {""}, {"Oil"});
    // Rotor B's term is V21 / V20, so a zero here fails that series and leaves rotor A's divisors
    // alone. The copy itself divides nothing and still goes through.
    runStand("UPDATE DataPoint SET V20 = 0");  // rotor B's divisor
    EXPECT_EQ(import({"8"}, {""}, {"Oil"}, {false, true, false, false}).Series[1].SeriesID, first.Series[1].SeriesID);
    EXPECT_EQ(notifier.messages(), QStringList({"Error in RawData:SeriesViaCaldb_RotorB\r\nDivision by zero"}));
    EXPECT_EQ(count("raw1", first.Series[1].SeriesID), 1);  // nothing half-written

    notifier.clear();
    // In unattended mode the same failure goes out as a status text and the notifier stays silent.
    // The earlier message is cleared first, or the check for silence would fail.
    raw->setUnattended(true);
    import({"8"}, {""}, {"Oil"}, {false, true, false, false});
    EXPECT_TRUE(notifier.messages().isEmpty());
    EXPECT_TRUE(statuses.contains("Error in RawData:SeriesViaCaldb_RotorB\r\nDivision by zero"));
}

TEST_F(StandImport, JobIdsOfTheNewestCalibration) {
    addMeter("SN7", 0);
    addStandPoint(1, pointOf(0));
    import({"1"}, {""}, {"Oil"}, {false, false, false, false});
    addMeter("SN7", 1);
    addStandPoint(2, pointOf(1));
    addStandPoint(2, pointOf(2));
    import({"2"}, {""}, {"Oil"}, {false, false, false, false});
    // There is one entry for each stored point, not for each job, so job 2 with its two points is
    // listed twice. Without a calibration number the newest one is used.
    EXPECT_EQ(raw->getJobID("SN7"), QStringList({"2", "2"}));
    EXPECT_EQ(raw->getJobID("SN7", 0), QStringList({"1"}));
    EXPECT_TRUE(raw->getJobID("SN9").isEmpty());
    addMeter("SN8", 0);  // a meter without set-ups: its empty rows are skipped
    EXPECT_TRUE(raw->getJobID("SN8").isEmpty());
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(StandImport, CopyWaitsForALockedDatabase) {
    const qint64 meter = addMeter("SN7", 0);
    addStandPoint(3, pointOf(0));
    // The first row in an empty CalSetup gets id 1, which is the set-up number passed to copyCaldb
    // below.
    exec(QString("INSERT INTO CalSetup (MeterID) VALUES (%1)").arg(meter));
    QSqlDatabase target = QSqlDatabase::addDatabase("QSQLITE", "target");
    {
        target.setDatabaseName(path);
        // With a zero timeout SQLite reports a lock at once instead of waiting by itself, so it is
        // copyCaldb's own waiting that is tested. Connect options apply at the next open, which is
        // why stand is closed before it gets them.
        target.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
        ASSERT_TRUE(target.open());
        stand.close();
        stand.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
        ASSERT_TRUE(stand.open());
        exec("BEGIN EXCLUSIVE");  // the fixture's connection holds the file
        int waits = 0;
        QObject::connect(raw.get(), &RawData::StatusUpdate, [&](const QString& s) {
            // The slot runs inside copyCaldb, while it waits. The first wait leaves the lock in
            // place and the second commits, so the copy has to try more than once before it
            // succeeds.
            if (s == "Waiting for database to unlock for copy of caldata (tvCalibration.db)" && ++waits == 2)
                exec("COMMIT");
        });
        EXPECT_TRUE(raw->copyCaldb(1, "3", "", stand, target)) << notifier.messages().join("|").toStdString();
        EXPECT_EQ(waits, 2);
        EXPECT_EQ(count("CalDataPoint"), 1);
        target.close();
    }
    // The member block has closed the connection; emptying this last handle lets Qt remove it by
    // name.
    target = QSqlDatabase();
    QSqlDatabase::removeDatabase("target");
}
