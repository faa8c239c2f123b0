/*
 * Checks which data folder is chosen for a program folder. Each case lays out a small prefix on
 * disk, asks for the path as seen from its bin folder and compares the answer with the expected
 * place under that prefix.
 */
#include "common/DataFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "tests/support/TestPaths.h"

using namespace zeq;

namespace {

// A prefix laid out as given: folders end in "/", anything else is an empty file.
QString prefixWith(const QStringList& entries) {
    const QDir prefix(test::freshFolder());
    for (const QString& entry : entries) {
        if (entry.endsWith(u'/')) {
            // mkpath makes the parents too, so "share/zeq/data/" needs no entries for share or
            // share/zeq.
            prefix.mkpath(entry);
        } else {
            QFile file(prefix.filePath(entry));
            file.open(QIODevice::WriteOnly);
        }
    }
    return prefix.absolutePath();
}

}  // namespace

TEST(DataFolder, PrefersTheCopyBesideTheProgramElseTheInstalledFolder) {
    struct Case {
        const char* name;
        QStringList layout;
        QString expected;  // relative to the prefix
    };
    const Case cases[] = {
        {"build tree", {"bin/data/"}, "bin/data"},
        {"build tree and installed", {"bin/data/", "share/zeq/data/"}, "bin/data"},
        {"installed", {"bin/", "share/zeq/data/"}, "share/zeq/data"},
        {"a file named data is no folder", {"bin/data", "share/zeq/data/"}, "share/zeq/data"},
        {"neither: where the install would put it", {"bin/"}, "share/zeq/data"},
    };
    for (const Case& c : cases) {
        const QString prefix = prefixWith(c.layout);
        // The comparison is of text, so an installed path must come back without a ".." in it. In
        // the last case the folder returned does not exist.
        EXPECT_EQ(DataFolder::path(prefix + "/bin"), prefix + "/" + c.expected) << c.name;
    }
}
