#include "app/services/LauncherService.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/app/support/RecordingLauncherService.h"

using namespace zeq;

TEST(LauncherService, OpensAnExistingFileByItsFileUrl) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report & log.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    RecordingLauncherService launcher;
    EXPECT_TRUE(launcher.open(path));
    ASSERT_EQ(launcher.opened().size(), 1);
    EXPECT_TRUE(launcher.opened().first().isLocalFile());
    EXPECT_EQ(launcher.opened().first().toLocalFile(), path);

    launcher.setSucceeds(false);
    EXPECT_FALSE(launcher.open(path));
}

TEST(LauncherService, RefusesWhatIsNoExistingFile) {
    QTemporaryDir dir;
    RecordingLauncherService launcher;
    for (const QString& path : {QString(), dir.filePath(QStringLiteral("missing.xls")), dir.path(),
                                QStringLiteral("notepad.exe log.txt")})
        EXPECT_FALSE(launcher.open(path)) << path.toStdString();
    EXPECT_TRUE(launcher.opened().isEmpty());
}
