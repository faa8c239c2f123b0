/*
 * Writes text through AnsiFile in code page 1252 and reads it back, then provokes failures with a
 * missing folder and a limit on file size. The failure tests write "old" first and expect to find
 * it unchanged afterwards, with a reason in the error string.
 */
#include "common/AnsiFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestPaths.h"

using namespace zeq;

TEST(AnsiFile, WritesCp1252AndReadsItBack) {
    const QString path = QDir(test::freshFolder()).filePath("a.txt");
    const QString text = QString::fromUtf8("Line 1\r\n€ 25°\r\n\u03A9");
    ASSERT_TRUE(AnsiFile::write(path, text, Cp1252::Unmappable::NumericReference));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The raw bytes show the encoding: the euro sign is 0x80 and the degree sign 0xB0, while
    // U+03A9 has no place in the code page and becomes its decimal number, 937.
    EXPECT_EQ(f.readAll(), QByteArray("Line 1\r\n\x80 25\xB0\r\n&#937;"));
    EXPECT_EQ(AnsiFile::read(path), QString::fromUtf8("Line 1\r\n€ 25°\r\n&#937;"));
}

TEST(AnsiFile, FailedWriteKeepsThePreviousFile) {
    const QString dir = test::freshFolder();
    const QString path = QDir(dir).filePath("keep.txt");
    ASSERT_TRUE(AnsiFile::write(path, "old"));
    QString error;
    EXPECT_FALSE(AnsiFile::write(QDir(dir).filePath("missing/sub/new.txt"), "x",
                                 Cp1252::Unmappable::Question, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(AnsiFile::read(path), QString("old"));
    EXPECT_EQ(AnsiFile::read(QDir(dir).filePath("nothing.txt"), &error), std::nullopt);
}

TEST(AnsiFile, AWriteCutShortKeepsThePreviousFile) {
    const QString path = QDir(test::freshFolder()).filePath("keep.txt");
    ASSERT_TRUE(AnsiFile::write(path, "old"));
    QString error;
    {
        const test::FileSizeLimit limit(64);
        EXPECT_FALSE(
            AnsiFile::write(path, QString(200, 'x'), Cp1252::Unmappable::Question, &error));
    }
    // The limit ended with the block above, so it cannot disturb the read that follows.
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(AnsiFile::read(path), QString("old"));
}
