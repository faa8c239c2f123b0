#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <array>
#include <memory>

#include "app/settings/PasswordHash.h"
#include "common/SqlConnection.h"
#include "tests/support/TestPaths.h"

namespace zeq {
namespace {

constexpr int kSaves = 45;
constexpr int kUsers = 5;

QString scalar(SqlConnection& c, const QString& sql) {
    QSqlQuery q(c.db());
    return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<failed>");
}

// Two copies of the program (one started while the other runs uses the same database) save
// profiles and make operators at the same time, starting on an install without a database.
TEST(ConcurrentHistory, EveryWriteOfTwoProgramsAtOnceSucceeds) {
    const QString database = QDir(test::freshFolder()).filePath("database/ZEQ15.db");
    const QString profile = QStringLiteral(ZEQ_SOURCE_DIR "/data/default.tvp");
    std::array<std::unique_ptr<QProcess>, 2> copies;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        copies[i] = std::make_unique<QProcess>();
        copies[i]->start(HISTORY_WRITER_PATH, {database, profile, QStringLiteral("copy%1").arg(i),
                                               QString::number(kSaves), QString::number(kUsers),
                                               QString::number(PasswordHash::DefaultIterations)});
    }
    for (auto& copy : copies) {
        ASSERT_TRUE(copy->waitForFinished(240000));
        EXPECT_EQ(copy->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy->exitCode(), 0);
        EXPECT_EQ(copy->readAllStandardError(), QByteArray());
    }
    QString error;
    const auto c = SqlConnection::open(database, &error);
    ASSERT_NE(c, nullptr) << error.toStdString();
    EXPECT_EQ(scalar(*c, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM profile").toInt(), 2 * kSaves);
    EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM \"User\"").toInt(), 2 * kUsers);
    EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM meter").toInt(),
              2 * kSaves * scalar(*c, "SELECT COUNT(*) FROM meter WHERE profileID = 1").toInt());
    // The technician both copies name is one row.
    EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM technician").toInt(), 1);
}

}  // namespace
}  // namespace zeq
