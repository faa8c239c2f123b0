#include "common/SqlConnection.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

#include "common/SqlTransaction.h"
#include "tests/support/TestPaths.h"

using namespace zeq;

TEST(SqlConnection, RefusesEmptyAndMissingPaths) {
    QString error;
    EXPECT_EQ(SqlConnection::open("", &error), nullptr);
    EXPECT_EQ(error, "Empty connection string");
    const QString missing = QDir(test::freshFolder()).filePath("typo.db");
    EXPECT_EQ(SqlConnection::open(missing, &error), nullptr);
    EXPECT_EQ(error, "Database path invalid: " + missing);
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST(SqlConnection, TransactionRollsBackUnlessCommitted) {
    const QString path = QDir(test::freshFolder()).filePath("t.db");
    QString error;
    {
        auto c = SqlConnection::create(path, &error);
        ASSERT_NE(c, nullptr) << error.toStdString();
        QSqlQuery(c->db()).exec("CREATE TABLE t (v TEXT)");
    }
    auto c = SqlConnection::open(path, &error);
    ASSERT_NE(c, nullptr);
    {
        SqlTransaction tx(c->db());
        QSqlQuery(c->db()).exec("INSERT INTO t VALUES ('lost')");
    }
    {
        SqlTransaction tx(c->db());
        QSqlQuery(c->db()).exec("INSERT INTO t VALUES ('kept')");
        EXPECT_TRUE(tx.commit());
    }
    QSqlQuery q(c->db());
    q.exec("SELECT v FROM t");
    QStringList values;
    while (q.next()) values << q.value(0).toString();
    EXPECT_EQ(values, QStringList({"kept"}));
    EXPECT_EQ(SqlConnection::create(path, &error), nullptr);
}
