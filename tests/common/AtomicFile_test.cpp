// The two ways a file is written, whole (AtomicFile) or piece by piece (AnsiTextWriter), onto
// what is no file: refused at once, naming why, with what stands there left as it was.
#include "common/AtomicFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "common/AnsiTextWriter.h"
#include "tests/support/Deadline.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TestPaths.h"

using namespace zeq;

namespace {

using test::Special;

QByteArray contents(const QString& path) {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<none>");
}

using Door = std::function<bool(const QString& path, QString* why)>;

}  // namespace

TEST(GuardedWrite, WhatIsNoFileIsRefusedAtOnceAndLeftAsItWas) {
    const test::Deadline deadline;
    const QDir folder(test::freshFolder());
    const struct {
        const char* name;
        Door write;
    } doors[] = {
        {"whole",
         [](const QString& path, QString* why) { return AtomicFile::write(path, "new", why); }},
        {"piece by piece",
         [](const QString& path, QString* why) {
             AnsiTextWriter writer;
             return writer.open(path, why) && writer.write(u"new", why);
         }},
    };
    const std::vector<test::SpecialFile> specials = test::specialFilesAndBrokenLinks();
    for (const auto& door : doors) {
        for (const test::SpecialFile& special : specials) {
            // A file that cannot be read can be written.
            if (special.kind == Special::Unreadable) continue;
            SCOPED_TRACE(std::string(door.name) + " onto " + special.name);
            const QString path =
                folder.filePath(QString::fromUtf8(door.name) + u' ' +
                                QString::fromUtf8(special.name).replace(u'/', u'_'));
            ASSERT_TRUE(test::makeSpecial(special.kind, path));
            const QString before = test::standing(path);
            QString why;
            EXPECT_FALSE(door.write(path, &why));
            EXPECT_TRUE(why.startsWith(QString::fromUtf8(special.why))) << why.toStdString();
            EXPECT_EQ(test::standing(path), before);
        }
        SCOPED_TRACE(std::string(door.name) + " onto /dev/full");
        QString why;
        EXPECT_FALSE(door.write(QStringLiteral("/dev/full"), &why));
        EXPECT_EQ(why, "it is not a file (a device)");
    }
}

// The clean cases beside them: a file through a link, and a link to a file not there yet whose
// folder is, are written where the link leads; the link stays.
TEST(GuardedWrite, ALinkToAFileIsWrittenWhereItLeads) {
    const QDir folder(test::freshFolder());
    const QString file = folder.filePath("file.txt"), toFile = folder.filePath("to-file.txt");
    const QString later = folder.filePath("later.txt"), toLater = folder.filePath("to-later.txt");
    ASSERT_TRUE(AtomicFile::write(file, "old"));
    ASSERT_TRUE(QFile::link(file, toFile));
    ASSERT_TRUE(QFile::link(later, toLater));
    EXPECT_TRUE(AtomicFile::write(toFile, "whole"));
    EXPECT_EQ(contents(file), "whole");
    AnsiTextWriter writer;
    ASSERT_TRUE(writer.open(toLater));
    ASSERT_TRUE(writer.write(u"piece"));
    writer.close();
    EXPECT_EQ(contents(later), "piece");
    EXPECT_TRUE(QFileInfo(toFile).isSymLink());
    EXPECT_TRUE(QFileInfo(toLater).isSymLink());
}
