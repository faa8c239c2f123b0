/*
 * Checks opening and creating SQLite files, rolling back transactions and waiting for locks.
 * Opening needs an existing file and creating needs a free path, so each test makes its file
 * first, closes it and opens it again. The lock test lets two connections to one file compete,
 * with the waiting hook deciding whether the holder lets go.
 */
#include "common/SqlConnection.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include "common/SqlFault.h"
#include "common/SqlTransaction.h"
#include "tests/support/TestPaths.h"

using namespace zeq;

TEST(SqlConnection, RefusesEmptyAndMissingPaths) {
    QString error;
    EXPECT_EQ(SqlConnection::open("", &error), nullptr);
    EXPECT_EQ(error, "Empty connection string");
    const QString missing = QDir(test::freshFolder()).filePath("typo.db");
    EXPECT_EQ(SqlConnection::open(missing, &error), nullptr);
    EXPECT_EQ(error, "Database path invalid: " + missing + ": the file is missing");
    // SQLite by itself would make a missing file on opening; a mistyped path must not leave an
    // empty database behind.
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
        // This transaction reaches the end of its block without a commit, so its destructor must
        // undo the insert.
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
    // The file is there already, and creating must not take it over.
    EXPECT_EQ(SqlConnection::create(path, &error), nullptr);
}

// Another connection holds the whole file; a write of this one waits within the bound, calling
// the waiting hook with the file's path, and then either gets the file or fails with the lock.
TEST(SqlConnection, ALockIsWaitedForWithinTheBoundThenTold) {
    const QString path = QDir(test::freshFolder()).filePath("held.db");
    QString error;
    {
        auto c = SqlConnection::create(path, &error);
        ASSERT_NE(c, nullptr);
        QSqlQuery(c->db()).exec("CREATE TABLE t (v TEXT)");
    }
    // The lock wait is shared by all connections, so it is saved here and put back after the loop.
    const SqlConnection::LockWait saved = SqlConnection::lockWait();
    const struct {
        const char* name;
        int releaseAfterWaits;  // 0: never
        bool written;
    } cases[] = {{"released in time", 5, true}, {"held past the bound", 0, false}};
    for (const auto& c : cases) {
        auto holder = SqlConnection::open(path, &error);
        ASSERT_NE(holder, nullptr);
        // An exclusive transaction keeps other connections from writing until it ends.
        ASSERT_TRUE(QSqlQuery(holder->db()).exec("BEGIN EXCLUSIVE"));
        QStringList waitedFor;
        SqlConnection::setLockWait({400, [&](const QString& file) {
                                        waitedFor << file;
                                        // The path is added before the count is compared, so the
                                        // size is at least 1 here and a 0 in the table never
                                        // matches. With 5, the fifth wait ends the holder's
                                        // transaction and the insert goes through.
                                        if (waitedFor.size() == c.releaseAfterWaits)
                                            QSqlQuery(holder->db()).exec("ROLLBACK");
                                    }});
        auto writer = SqlConnection::open(path, &error);
        QSqlQuery insert(writer->db());
        EXPECT_EQ(insert.exec("INSERT INTO t VALUES ('x')"), c.written) << c.name;
        ASSERT_FALSE(waitedFor.isEmpty()) << c.name;
        EXPECT_EQ(waitedFor.first(), path) << c.name;
        // Only the first 25 characters are compared, the length of the expected phrase, so further
        // detail may follow it.
        if (!c.written) {
            EXPECT_EQ(SqlFault::cause(insert.lastError()).left(25), "locked by another program")
                << c.name;
        }
        // In the first case the hook has already ended the transaction, so this statement fails
        // and its result is ignored; in the second it frees the lock.
        QSqlQuery(holder->db()).exec("ROLLBACK");
    }
    SqlConnection::setLockWait(saved);
}
