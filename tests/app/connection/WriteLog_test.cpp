/*
 * Pins down the exact bytes, file names and error texts that a write log produces. The fixture
 * gives the log a fresh folder, a clock that stands still until it is advanced, and a list that
 * collects reported errors, so stamps are predictable and a failure shows up as an entry in that
 * list. Tests start a log, feed it text, end it and read the generation files back from disk,
 * where generation 0 is the newest.
 */
#include "app/connection/WriteLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "tests/app/support/ManualClockService.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TestPaths.h"

namespace zeq {
namespace {

struct LogFixture {
    QString folder = test::freshFolder();
    ManualClockService clock{QDateTime(QDate(2007, 3, 2), QTime(9, 5, 7, 45))};
    QStringList errors;
    WriteLog log{folder, clock, [this](const QString& text) { errors << text; }};

    QString path(int generation) const {
        return QDir(folder).filePath(WriteLog::fileName(generation));
    }
    // A file that cannot be opened reads as a marker, so a comparison can tell it from a log that
    // is there but empty.
    QByteArray bytes(int generation) const {
        QFile f(path(generation));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
    }
};

TEST(WriteLog, FramesAndCharacterRepliesBecomeStampedLinesInCp1252) {
    LogFixture f;
    f.log.StartWriteLog(QString::fromUtf8("Zé-1"));
    EXPECT_TRUE(f.log.bWriteLogActive());
    f.clock.advance(15);
    f.log.AddWriteLog(QStringLiteral("$01P00=?:****4E\r"));
    f.clock.advance(20);
    // Each call carries one character, and only the CR completes the line with a tab, the stamp
    // and CR LF. The clock has moved from 045 by 15 and then 20 ms, hence the stamp 080.
    for (const QChar c : QStringLiteral("{01P05=0A\r")) f.log.AddWriteLog(QString(c));
    f.clock.advance(1000);
    f.log.StopWriteLog();
    EXPECT_FALSE(f.log.bWriteLogActive());
    // In cp1252 é is the single byte E9, where UTF-8 would have written two bytes.
    EXPECT_EQ(f.bytes(0), QByteArray("Starting Log for SN: Z\xE9-1\t2007-03-02T09:05:07:045\r\n"
                                     "$01P00=?:****4E\t2007-03-02T09:05:07:060\r\n"
                                     "{01P05=0A\t2007-03-02T09:05:07:080\r\n"
                                     "Stopping Log\t2007-03-02T09:05:08:080\r\n"));
    EXPECT_TRUE(f.errors.isEmpty());
}

TEST(WriteLog, OneCallWithSeveralLineEndsTakesOneStamp) {
    LogFixture f;
    f.log.StartWriteLog(QStringLiteral("1"));
    f.log.AddWriteLog(QStringLiteral("a\rb\r"));
    // Unlike StopWriteLog(), close() ends the file without a "Stopping Log" line.
    f.log.close();
    EXPECT_EQ(f.bytes(0),
              QByteArray("Starting Log for SN: 1\t2007-03-02T09:05:07:045\r\n"
                         "a\t2007-03-02T09:05:07:045\r\nb\t2007-03-02T09:05:07:045\r\n"));
}

TEST(WriteLog, ElevenGenerationsAreKeptAndTheOldestGoesEvenWhenReadOnly) {
    LogFixture f;
    for (int n = 1; n <= 12; ++n) {
        f.log.StartWriteLog(QStringLiteral("SN") + QString::number(n));
        f.log.StopWriteLog();
        // After the eleventh transfer the generations 0 to 10 are all in use and generation 10
        // holds SN1. Making it read-only now means that the twelfth start has to delete a
        // protected file before it can rotate the others.
        if (n == 11)
            QFile(f.path(10)).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadUser);
    }
    // Generation g holds transfer 12 - g; transfer 1 has gone.
    for (int g = 0; g <= WriteLog::kGenerations; ++g)
        EXPECT_TRUE(
            f.bytes(g).startsWith("Starting Log for SN: SN" + QByteArray::number(12 - g) + '\t'))
            << g;
    // The last generation is 10, so a file numbered 11 would show that the rotation had pushed the
    // oldest log on instead of deleting it.
    EXPECT_FALSE(QFile::exists(QDir(f.folder).filePath("WriteLog11.xls")));
    EXPECT_TRUE(f.errors.isEmpty());
}

TEST(WriteLog, StartingAgainClosesTheOpenLogWithoutItsLastLine) {
    LogFixture f;
    f.log.StartWriteLog(QStringLiteral("A"));
    f.log.AddWriteLog(QStringLiteral("x\r"));
    f.log.StartWriteLog(QStringLiteral("B"));
    EXPECT_EQ(f.bytes(1), QByteArray("Starting Log for SN: A\t2007-03-02T09:05:07:045\r\n"
                                     "x\t2007-03-02T09:05:07:045\r\n"));
    EXPECT_EQ(f.bytes(0), QByteArray("Starting Log for SN: B\t2007-03-02T09:05:07:045\r\n"));
}

TEST(WriteLog, ARotationThatFailsLeavesTheLogClosedAndTheOldLogsInPlace) {
    LogFixture f;
    f.log.StartWriteLog(QStringLiteral("old"));
    f.log.StopWriteLog();
    // An oldest generation that cannot be deleted: a folder with a file in it.
    ASSERT_TRUE(QDir(f.folder).mkpath(WriteLog::fileName(10) + QStringLiteral("/inside")));
    // Read after the obstacle is in place and before the start that fails, so the comparison below
    // shows that generation 0 was neither renamed nor overwritten.
    const QByteArray before = f.bytes(0);
    f.log.StartWriteLog(QStringLiteral("new"));
    EXPECT_FALSE(f.log.bWriteLogActive());
    // With no log open, both the text and the stop are dropped without a report, which is why the
    // error list still holds just the entry of the failed start.
    f.log.AddWriteLog(QStringLiteral("lost\r"));
    f.log.StopWriteLog();
    EXPECT_EQ(f.bytes(0), before);
    ASSERT_EQ(f.errors.size(), 1);
    EXPECT_TRUE(
        f.errors[0].startsWith(QStringLiteral("Error in StartWriteLog\r\nWrite log ") +
                               QDir(f.folder).filePath(WriteLog::fileName(10)) +
                               QStringLiteral(": a folder stands in its place")))
        << f.errors[0].toStdString();
}

TEST(WriteLog, AFullDiskIsReportedOnceAndDropsTheLog) {
    LogFixture f;
    f.log.StartWriteLog(QStringLiteral("1"));
    {
        // The starting line takes 48 bytes (22 of text, a tab, 23 of stamp, CR LF), which leaves
        // 32 of the 80 for the 400 that the loop brings. The calls after the failing one find the
        // log closed and add no further error. The limit ends with this block, so it cannot be
        // what keeps the stop below from writing its line.
        const test::FileSizeLimit limit(80);
        for (int i = 0; i < 40; ++i) f.log.AddWriteLog(QStringLiteral("0123456789"));
    }
    EXPECT_FALSE(f.log.bWriteLogActive());
    f.log.StopWriteLog();
    ASSERT_EQ(f.errors.size(), 1);
    EXPECT_TRUE(f.errors[0].startsWith(QStringLiteral("Error in AddWriteLog\r\n")));
    EXPECT_FALSE(f.bytes(0).contains("Stopping Log"));
}

TEST(WriteLog, AMissingFolderIsMadeOneThatCannotBeIsReported) {
    ManualClockService clock;
    QStringList errors;
    const QString base = test::freshFolder();
    WriteLog made(QDir(base).filePath(QStringLiteral("missing")), clock,
                  [&](const QString& text) { errors << text; });
    made.StartWriteLog(QStringLiteral("1"));
    EXPECT_TRUE(made.bWriteLogActive());
    EXPECT_TRUE(errors.isEmpty());
    // Its place taken by a file, the folder cannot be made.
    QFile(QDir(base).filePath(QStringLiteral("taken"))).open(QIODevice::WriteOnly);
    WriteLog log(QDir(base).filePath(QStringLiteral("taken/log")), clock,
                 [&](const QString& text) { errors << text; });
    log.StartWriteLog(QStringLiteral("1"));
    EXPECT_FALSE(log.bWriteLogActive());
    ASSERT_EQ(errors.size(), 1);
    // The system's own words follow in brackets.
    EXPECT_TRUE(errors[0].startsWith(
        QStringLiteral("Error in StartWriteLog\r\nWrite log ") +
        QDir(base).filePath(QStringLiteral("taken/log/WriteLog.xls")) +
        QStringLiteral(": its folder is missing and cannot be made (")))
        << errors[0].toStdString();
}

}  // namespace
}  // namespace zeq
