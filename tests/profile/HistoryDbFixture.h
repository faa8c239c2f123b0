#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QSqlQuery>
#include <memory>

#include "common/SqlConnection.h"
#include "profile/HistoryRow.h"
#include "profile/HistorySchema.h"
#include "tests/support/TestPaths.h"

namespace zeq::test {

// A new history database per test, with one meter row to hang tables on.
class HistoryDbFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const QString path = QDir(freshFolder()).filePath("ZEQ15.db");
        QString error;
        ASSERT_TRUE(HistorySchema::createDatabase(path, &error)) << error.toStdString();
        m_connection = SqlConnection::open(path, &error);
        ASSERT_NE(m_connection, nullptr) << error.toStdString();
    }
    QSqlDatabase& db() { return m_connection->db(); }
    HistoryRow newRow(const QString& table = "meter") { return HistoryRow::insertNew(db(), table); }
    // A child row with a NULL Y, as an older database may hold.
    void insertNullY(const QString& table, qint64 ownerId, const QString& x) {
        QSqlQuery q(db());
        q.prepare(QStringLiteral("INSERT INTO \"%1\" (X, Y, meterID) VALUES (?, NULL, ?)").arg(table));
        q.addBindValue(x);
        q.addBindValue(ownerId);
        ASSERT_TRUE(q.exec());
    }

private:
    std::unique_ptr<SqlConnection> m_connection;
};

}  // namespace zeq::test
