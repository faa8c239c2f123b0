#include "common/OutsideFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cstdio>
#include <thread>

#include "tests/support/Deadline.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TestPaths.h"

using namespace zeq;

namespace {

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

}  // namespace

// Without the one opening a named pipe holds the open and /dev/zero fills the memory.
TEST(OutsideFile, WhatIsNoFileIsRefusedBeforeItIsRead) {
    const test::Deadline deadline;
    const QDir folder(test::freshFolder());
    const std::vector<test::SpecialFile> specials = test::specialFilesAndBrokenLinks();
    for (const test::SpecialFile& special : specials) {
        SCOPED_TRACE(special.name);
        const QString path = folder.filePath(QString::fromUtf8(special.name).replace(u'/', u'_'));
        ASSERT_TRUE(test::makeSpecial(special.kind, path));
        QString why;
        EXPECT_EQ(OutsideFile::read(path, 1 << 20, &why), std::nullopt);
        EXPECT_TRUE(why.contains(QString::fromUtf8(special.why))) << why.toStdString();
    }
    QString why;
    EXPECT_EQ(OutsideFile::read(folder.filePath("missing.xml"), 100, &why), std::nullopt);
    EXPECT_EQ(why, "the file is missing (No such file or directory)");
}

TEST(OutsideFile, AReadNeverRunsPastTheCap) {
    const QDir folder(test::freshFolder());
    const QString exact = folder.filePath("exact.xml");
    writeBytes(exact, QByteArray(100, 'x'));
    EXPECT_EQ(OutsideFile::read(exact, 100, nullptr), QByteArray(100, 'x'));
    QString why;
    EXPECT_EQ(OutsideFile::read(exact, 99, &why), std::nullopt);
    EXPECT_EQ(why, "it is larger than 99 bytes");
    // A file of the system's own claims no size at all: it is read until it ends or passes the cap.
    const QString claimsNothing = QStringLiteral("/proc/self/maps");
    ASSERT_EQ(QFileInfo(claimsNothing).size(), 0);
    EXPECT_FALSE(OutsideFile::read(claimsNothing, 1 << 20, nullptr).value_or("").isEmpty());
    EXPECT_EQ(OutsideFile::read(claimsNothing, 16, &why), std::nullopt);
    EXPECT_EQ(why, "it is larger than 16 bytes");
    // A sparse file larger than the cap is refused by the size it claims, before any read.
    const QString sparse = folder.filePath("sparse.xml");
    writeBytes(sparse, {});
    ASSERT_TRUE(QFile::resize(sparse, qint64(8) << 30));
    EXPECT_EQ(OutsideFile::read(sparse, qint64(64) << 20, &why), std::nullopt);
    EXPECT_EQ(why, "it is larger than 64 MiB");
    EXPECT_EQ(OutsideFile::read(QString(), 100, &why), std::nullopt);
}

// A file that becomes a named pipe or goes between the look and the open: each read either brings
// the file or says what stands there now, never the pipe together with what the system said of
// the file that went.
TEST(OutsideFile, AFileSwappedMeanwhileIsToldByWhatStandsThere) {
    const test::Deadline deadline;
    const QDir folder(test::freshFolder());
    const QString path = folder.filePath("swapped.xml"), file = folder.filePath("file.xml");
    const QByteArray native = QFile::encodeName(path), fileNative = QFile::encodeName(file);
    std::atomic<bool> done = false;
    std::thread swapper([&] {
        while (!done) {
            writeBytes(file, "x");
            ::rename(fileNative.constData(), native.constData());
            ::unlink(native.constData());
            ::mkfifo(native.constData(), 0600);
            ::unlink(native.constData());
        }
    });
    const QStringList told = {"it is not a file (a named pipe)", "it is not a file",
                              "the file is missing (No such file or directory)",
                              "the file is missing"};
    QStringList strange;
    for (int i = 0; i < 3000; ++i) {
        QString why;
        const std::optional<QByteArray> bytes = OutsideFile::read(path, 100, &why);
        if (bytes ? *bytes != "x" && !bytes->isEmpty() : !told.contains(why)) strange << why;
    }
    done = true;
    swapper.join();
    EXPECT_TRUE(strange.isEmpty()) << strange.join(" | ").toStdString();
}
