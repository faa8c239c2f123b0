/*
 * Checks which paths are handed to the desktop and what the user is told about a saved file. The
 * recording launcher notes URLs instead of starting programs, and setSucceeds decides whether the
 * desktop claims to have opened them.
 */
#include "app/services/LauncherService.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/services/MessageStyle.h"
#include "tests/app/support/RecordingLauncherService.h"
#include "tests/app/support/ScriptedDialogService.h"

using namespace zeq;

TEST(LauncherService, OpensAnExistingFileByItsFileUrl) {
    QTemporaryDir dir;
    // The blanks and the ampersand show that the path survives the way into a URL and back.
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
    // An empty path, a missing file, a folder and a command line are all refused before the
    // desktop is asked, so nothing is recorded.
    for (const QString& path : {QString(), dir.filePath(QStringLiteral("missing.xls")), dir.path(),
                                QStringLiteral("notepad.exe log.txt")})
        EXPECT_FALSE(launcher.open(path)) << path.toStdString();
    EXPECT_TRUE(launcher.opened().isEmpty());
}

TEST(LauncherService, AFileNoProgramOpensIsSaidToBeSavedWhereItIs) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report1.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The message appears only when the file exists and the desktop fails to open it. A missing
    // file or an empty path returns false without a word, since nothing could be called saved.
    const struct {
        QString path;
        bool desktopOpens;
        bool shown;
        QStringList said;
    } cases[] = {
        {path, true, true, {}},
        {path,
         false,
         false,
         {QStringLiteral("Saved ") + QDir::toNativeSeparators(path) +
          QStringLiteral("; no program to open it was found")}},
        {dir.filePath(QStringLiteral("gone.pdf")), false, false, {}},
        {QString(), true, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        RecordingLauncherService launcher;
        ScriptedDialogService dialogs;
        launcher.setSucceeds(c.desktopOpens);
        EXPECT_EQ(launcher.showSaved(c.path, dialogs), c.shown);
        EXPECT_EQ(dialogs.prompts(), c.said);
        if (!c.said.isEmpty()) {
            EXPECT_EQ(dialogs.questions()[0].style, MessageStyle::vbInformation);
        }
    }
}
