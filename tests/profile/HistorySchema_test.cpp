/*
 * Checks the history database from its schema up to its rows and child point tables. A test gets a
 * freshly created database, inserts rows through HistoryRow or PointRows, and reads them back by
 * id, by owner or by a column value. Changes made with setValue live in the HistoryRow object
 * until update writes them. Table and column names are matched without regard to case and checked
 * against the schema, and an unknown one throws VbError when a row is created or set.
 */
#include "profile/HistorySchema.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSqlQuery>

#include "common/SqlConnection.h"
#include "common/VbError.h"
#include "profile/HistoryRow.h"
#include "profile/PointRows.h"
#include "tests/support/TestPaths.h"

using namespace zeq;

namespace {

// Creates a database file in a fresh folder for each test and keeps one connection open to it. A
// failed ASSERT in SetUp makes googletest skip the test body, so db() is not reached with a null
// connection.
class HistoryDb : public ::testing::Test {
protected:
    void SetUp() override {
        path = QDir(test::freshFolder()).filePath("ZEQ15.db");
        QString error;
        ASSERT_TRUE(HistorySchema::createDatabase(path, &error)) << error.toStdString();
        connection = SqlConnection::open(path, &error);
        ASSERT_NE(connection, nullptr);
    }
    QSqlDatabase& db() { return connection->db(); }

    QString path;
    std::unique_ptr<SqlConnection> connection;
};

}  // namespace

TEST_F(HistoryDb, NewDatabaseHasEveryTable) {
    const QStringList tables = db().tables();
    for (const QString& t : HistorySchema::tableNames()) EXPECT_TRUE(tables.contains(t)) << t.toStdString();
    EXPECT_EQ(HistorySchema::pointTableNames().size(), 33);
    // The expected size is 77, added up from groups of columns.
    EXPECT_EQ(HistorySchema::columns("profile").size(), 22 + 32 + 4 + 12 + 6 + 1);
    // Lookup ignores case and returns the schema's own spelling; an unknown column gives an empty
    // string instead of throwing.
    EXPECT_EQ(HistorySchema::columnName("PROFILE", "reportfo1"), "ReportFO1");
    EXPECT_EQ(HistorySchema::columnName("meter", "statusPressureCorrectionFactor"),
              "StatusPressureCorrectionFactor");
    EXPECT_EQ(HistorySchema::columnName("meter", "nosuch"), "");
}

TEST_F(HistoryDb, RowsGetIdsDefaultsAndCaseInsensitiveColumns) {
    HistoryRow row = HistoryRow::insertNew(db(), "profile");
    EXPECT_GT(row.id(), 0);
    EXPECT_TRUE(row.value("TimeStamp").has_value());
    EXPECT_EQ(row.value("reportFO1")->toInt(), 0);  // yes/no columns default to No
    EXPECT_FALSE(row.value("OutputAverage").has_value());
    row.setValue("zeqserialnumber", "SN-1");
    row.setValue("BusID", 31.0);
    row.update(db());
    // Loads a second object so that the values come from the database and not from the one just
    // set.
    const auto loaded = HistoryRow::load(db(), "profile", row.id());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->value("ZEQSerialNumber")->toString(), "SN-1");
    EXPECT_EQ(loaded->value("busid")->toDouble(), 31.0);
    EXPECT_THROW(row.setValue("NoSuchColumn", 1), VbError);
    // Text that is not the name of a table is refused with an exception.
    EXPECT_THROW(HistoryRow::insertNew(db(), "profile; DROP TABLE meter"), VbError);
}

TEST_F(HistoryDb, ChildRowsComeBackInInsertionOrder) {
    const HistoryRow meter = HistoryRow::insertNew(db(), "meter");
    // Neither sorted by X nor by Y, so sorting would show. "1.50" must keep its zero, which proves
    // the values are stored as text.
    const QList<XYPoint> points = {{"3", "c"}, {"1", "a"}, {"2", "b"}, {"1.50", ""}};
    PointRows::insert(db(), "RotorSum", meter.id(), points);
    // A row of another owner, which the select below must leave out.
    PointRows::insert(db(), "RotorSum", meter.id() + 1, {{"9", "9"}});
    EXPECT_EQ(PointRows::select(db(), "rotorsum", meter.id()), points);
    // The meter table exists but is not a point table, so it is refused too.
    EXPECT_THROW(PointRows::insert(db(), "meter", meter.id(), points), VbError);

    QSqlQuery q(db());
    q.prepare("INSERT INTO RotorSum (X, Y, meterID) VALUES (NULL, NULL, ?)");
    // No meter has this id, yet the child row is accepted. Its NULL coordinates come back as empty
    // strings.
    q.addBindValue(meter.id() + 2);
    ASSERT_TRUE(q.exec());
    EXPECT_EQ(PointRows::select(db(), "RotorSum", meter.id() + 2), QList<XYPoint>({{"", ""}}));

    for (int i = 0; i < 3; ++i) {
        HistoryRow m = HistoryRow::insertNew(db(), "meter");
        m.setValue("profileID", 77);
        // Gives "03", "02", "01" in that order, so a result sorted by this column would differ
        // from insertion order.
        m.setValue("meterIDinZEQ", QString("0%1").arg(3 - i));
        m.update(db());
    }
    QStringList ids;
    for (const HistoryRow& m : HistoryRow::selectWhere(db(), "meter", "profileid", 77))
        ids << m.value("meterIDinZEQ")->toString();
    EXPECT_EQ(ids, QStringList({"03", "02", "01"}));
}

TEST_F(HistoryDb, TextKeysCompareWithoutCase) {
    QSqlQuery q(db());
    q.prepare("INSERT INTO technician (name) VALUES (?)");
    q.addBindValue("Jane Doe");
    ASSERT_TRUE(q.exec());
    EXPECT_EQ(HistoryRow::selectWhere(db(), "technician", "name", "JANE doe").size(), 1);
}

TEST_F(HistoryDb, OperatorTableKeysLoginsWithoutCase) {
    QStringList columns;
    for (const HistorySchema::Column& c : HistorySchema::columns("user")) columns << c.name;
    EXPECT_EQ(columns, QStringList({"id", "loginID", "password", "technicianID", "companyID"}));
    EXPECT_EQ(HistorySchema::tableName("USER"), "User");
    HistoryRow row = HistoryRow::insertNew(db(), "User");
    row.setValue("loginid", "JDoe");
    row.update(db());
    EXPECT_EQ(HistoryRow::selectWhere(db(), "User", "loginID", "jdoe").size(), 1);
}
