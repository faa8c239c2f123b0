/*
 * Checks how a failed read or write is explained to the user, and that folders and files can be
 * kept to their owner. The explanation comes from looking at what stands at the path now, with the
 * system's own message added in parentheses where it still fits. The second test compares
 * permission bits before and after the owner-only calls.
 */
#include "common/FileFault.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/OwnerOnly.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TestPaths.h"

using namespace zeq;

// The faults a test can make without a disk of its own; read-only and full disks are the
// program's file-fault table (tests/app/shell/FileFaults_test.cpp).
TEST(FileFault, TellsTheFaultsOfTheFileAndItsFolder) {
    const QDir folder(test::freshFolder());
    // The temporary QFile is destroyed at the end of the statement, which closes it and leaves an
    // empty file behind.
    QFile(folder.filePath("plain")).open(QIODevice::WriteOnly);
    folder.mkdir("taken");
    const struct {
        QString path;
        const char* why;
    } cases[] = {
        {folder.filePath("missing/settings.ini"), "its folder is missing"},
        {folder.filePath("plain/settings.ini"), "its folder is a file"},
        {folder.filePath("taken"), "a folder stands in its place"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileFault::whyNotWritten(c.path, "Permission denied"),
                  QString::fromUtf8(c.why) + " (Permission denied)")
            << c.path.toStdString();
    // Nothing is wrong with this path or its folder, so the system's message stands alone, without
    // parentheses.
    EXPECT_EQ(FileFault::whyNotWritten(folder.filePath("new.txt"), "Device busy"), "Device busy");
    // With no system message given, the cause stands without parentheses.
    EXPECT_EQ(FileFault::whyNotRead(folder.filePath("gone.xml")), "the file is missing");
    // What the system said of a file swapped for a named pipe since is not said of the pipe.
    const QString pipe = folder.filePath("swapped.xml");
    ASSERT_TRUE(test::makeSpecial(test::Special::NamedPipe, pipe));
    EXPECT_EQ(FileFault::whyNotRead(pipe, "No such file or directory"),
              "it is not a file (a named pipe)");
    const QString loop = folder.filePath("loop.xml"), dangling = folder.filePath("dangling.xml");
    ASSERT_TRUE(test::makeSpecial(test::Special::Loop, loop));
    ASSERT_TRUE(test::makeSpecial(test::Special::Dangling, dangling));
    EXPECT_EQ(FileFault::whyNotRead(loop, "Too many levels of symbolic links"),
              "it is a loop of links");
    // Reading needs the target itself, so the target is what is reported missing. A write through
    // the link could make the target, so the next check names the target's missing folder instead.
    EXPECT_EQ(FileFault::whyNotRead(dangling),
              "it is a link to " + dangling + ".gone/file, which is missing");
    EXPECT_EQ(FileFault::whyNotWritten(dangling),
              "it is a link to " + dangling + ".gone/file: its folder is missing");
    EXPECT_EQ(FileFault::named("Write log", "/x/WriteLog.xls", "the disk is full"),
              "Write log /x/WriteLog.xls: the disk is full");
}

TEST(OwnerOnly, FoldersItMakesAndFilesItRestrictsAreTheOwnersAlone) {
    const QString base = test::freshFolder();
    // Others get read and enter rights on the base folder first; otherwise a call that wrongly
    // restricted it might change nothing and go unnoticed.
    QFile::setPermissions(base, QFile::permissions(base) | QFile::ReadOther | QFile::ExeOther);
    const QFile::Permissions before = QFile::permissions(base);
    const QString deep = QDir(base).filePath("a/b");
    ASSERT_TRUE(OwnerOnly::makeFolder(deep));
    // Qt reports the owner's rights and the current user's rights as separate flags. The user
    // running the test owns these folders, so both sets are expected.
    const auto folder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                        QFile::WriteUser | QFile::ExeUser;
    // The folder made on the way to the deepest one must be restricted as well.
    EXPECT_EQ(QFile::permissions(QDir(base).filePath("a")), folder);
    EXPECT_EQ(QFile::permissions(deep), folder);
    EXPECT_EQ(QFile::permissions(base), before) << "a folder there already keeps its own";
    EXPECT_TRUE(OwnerOnly::makeFolder(deep)) << "made already";
    const QString file = QDir(deep).filePath("f");
    QFile(file).open(QIODevice::WriteOnly);
    ASSERT_TRUE(OwnerOnly::restrict(file));
    // A file gets no execute right, unlike the folders above.
    EXPECT_EQ(QFile::permissions(file),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}
