/*
 * Checks AnsiTextWriter, which writes a file piece by piece, by reading the raw bytes back while
 * the writer is still open. This shows that each piece has left the writer when the call returns,
 * and that opening a file discards its old contents. Failures are provoked before opening, on
 * opening and during a write.
 */
#include "common/AnsiTextWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestPaths.h"

using namespace zeq;

namespace {
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    // The marker keeps a file that cannot be opened apart from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}
}  // namespace

TEST(AnsiTextWriter, EachPieceIsOnDiskInCp1252WhenWriteReturns) {
    const QString path = QDir(test::freshFolder()).filePath("log.txt");
    AnsiTextWriter writer;
    ASSERT_TRUE(writer.open(path));
    ASSERT_TRUE(writer.write(QString::fromUtf8("€ 25°\t")));
    EXPECT_EQ(bytesOf(path), QByteArray("\x80 25\xB0\t"));
    ASSERT_TRUE(writer.write(QString::fromUtf8("\u03A9\r\n")));
    // With no choice given, a character outside the code page becomes a question mark.
    EXPECT_EQ(bytesOf(path), QByteArray("\x80 25\xB0\t?\r\n"));
    // A line gets its CR LF in the same piece; a shorter piece after it carries nothing over.
    ASSERT_TRUE(writer.writeLine(QString::fromUtf8("a longer line, 5 €")));
    ASSERT_TRUE(writer.writeLine(u"b"));
    ASSERT_TRUE(writer.write(u"c"));
    EXPECT_EQ(bytesOf(path), QByteArray("\x80 25\xB0\t?\r\na longer line, 5 \x80\r\nb\r\nc"));
    writer.close();
    EXPECT_FALSE(writer.isOpen());
}

TEST(AnsiTextWriter, OpeningEmptiesAnExistingFile) {
    const QString path = QDir(test::freshFolder()).filePath("log.txt");
    {
        AnsiTextWriter first;
        ASSERT_TRUE(first.open(path));
        ASSERT_TRUE(first.write(QStringLiteral("a long first text")));
    }
    AnsiTextWriter second;
    ASSERT_TRUE(second.open(path));
    ASSERT_TRUE(second.write(QStringLiteral("b")));
    // The second text is shorter than the first, so any remainder of the old file would show.
    EXPECT_EQ(bytesOf(path), QByteArray("b"));
}

TEST(AnsiTextWriter, FailuresSayWhy) {
    const QString dir = test::freshFolder();
    AnsiTextWriter writer;
    QString error;
    EXPECT_FALSE(writer.write(QStringLiteral("x"), &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(writer.open(QDir(dir).filePath("missing/log.txt"), &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(writer.open(QDir(dir).filePath("full.txt")));
    // Cleared so that the message of an earlier failure cannot satisfy the next check.
    error.clear();
    {
        const test::FileSizeLimit limit(64);
        EXPECT_FALSE(writer.write(QString(200, 'x'), &error));
    }
    EXPECT_FALSE(error.isEmpty());
}
