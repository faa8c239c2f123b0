// The profile files a technician names at File > Open or on the command line, tried through the
// main window as he would: one that does not load is told once, by its name and the reason, the
// window comes up all the same and the editor keeps the profile it had.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStringEncoder>

#include "app/editor/frmSimpleView.h"
#include "app/shell/DialogNotifier.h"
#include "common/AnsiFile.h"
#include "common/XmlDocument.h"
#include "tests/app/shell/MainWindowFixture.h"
#include "tests/support/Deadline.h"
#include "tests/support/NestedXml.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SpecialFiles.h"

namespace zeq {
namespace {

using namespace std::chrono_literals;

struct Refused {
    QString name;
    QString path;
    QString why;  // part of the message after "Profile <path>: "
};

QString defaultProfile() {
    return QStringLiteral(ZEQ_SOURCE_DIR "/data/default.tvp");
}

// The shipped profile declared UTF-8, its serial number `serial` in UTF-8.
QByteArray declaredUtf8(const QString& serial) {
    QString text = AnsiFile::read(defaultProfile()).value_or(QString());
    text.replace(QStringLiteral("<ZeqSerialNumber/>"),
                 QStringLiteral("<ZeqSerialNumber>") + serial + QStringLiteral("</ZeqSerialNumber>"));
    return "<?xml version='1.0' encoding='UTF-8'?>\r\n" + text.toUtf8();
}

QString write(const QString& folder, const QString& name, const QByteArray& bytes) {
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QList<Refused> refusedFiles(const QString& folder) {
    const QString wide = QStringLiteral("<Profile/>");
    QList<Refused> files = {
        {"nested too deep",
         write(folder, "deep.tvp", "<Profile>\r\n<TechName>" + test::nestedElements(100000) +
                                       "</TechName></Profile>"),
         xmlTooDeepReason()},
        {"UTF-16",
         write(folder, "wide.tvp",
               QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)(wide)),
         "it is UTF-16 text; a profile file is ANSI text (code page 1252)"},
        {"a NUL byte", write(folder, "nul.tvp", QByteArray("<Profile>\0</Profile>", 20)),
         "it holds a NUL byte (line 1)"},
        {"UTF-8 the ZEQ cannot hold", write(folder, "omega.tvp", declaredUtf8(QStringLiteral("\u03A9"))),
         QStringLiteral("it holds \"\u03A9\"")},
        {"empty", write(folder, "empty.tvp", {}), "the file is empty"},
        {"missing", QDir(folder).filePath("missing.tvp"), "the file is missing"},
    };
    for (const test::SpecialFile& special : test::specialFilesAndBrokenLinks()) {
        const QString path =
            QDir(folder).filePath(QString::fromUtf8(special.name).replace(u'/', u'_') + ".tvp");
        EXPECT_TRUE(test::makeSpecial(special.kind, path));
        files.append({special.name, path, special.why});
    }
    return files;
}

// The one message of a load that failed names the file and why.
void expectToldOnce(const QStringList& prompts, const Refused& file) {
    ASSERT_EQ(prompts.size(), 1) << prompts.join(u'|').toStdString();
    const QString named = QStringLiteral("Profile ") + file.path + QStringLiteral(": ");
    EXPECT_TRUE(prompts[0].contains(named)) << prompts[0].toStdString();
    EXPECT_TRUE(prompts[0].mid(prompts[0].indexOf(named) + named.size()).contains(file.why))
        << prompts[0].toStdString();
}

QString serialShown(const frmMain& main) {
    const auto* box = main.findChild<QLineEdit*>(QStringLiteral("txtZEQSerialNumber"));
    return box ? box->text() : QStringLiteral("(no box)");
}

// Without the one opening a named pipe on the command line kept the window from coming up, and
// /dev/zero ended in "std::bad_alloc" after gigabytes.
TEST(OutsideFiles, TheCommandLineTellsAFileThatDoesNotLoad) {
    const test::Deadline deadline(120s);
    test::MainWindowFixture fixture;
    const DialogNotifier notifier(fixture.services.dialogs);
    for (const Refused& file : refusedFiles(test::freshFolder())) {
        SCOPED_TRACE(file.name.toStdString());
        fixture.services.dialogs.clear();
        const auto main = fixture.start({file.path});
        EXPECT_TRUE(main->isVisible());
        expectToldOnce(fixture.services.dialogs.prompts(), file);
        EXPECT_EQ(main->frmS()->filePath, defaultProfile());
    }
}

TEST(OutsideFiles, FileOpenTellsAFileThatDoesNotLoadAndKeepsTheProfile) {
    const test::Deadline deadline(120s);
    test::MainWindowFixture fixture;
    const DialogNotifier notifier(fixture.services.dialogs);
    const QString folder = test::freshFolder();
    const auto main = fixture.start();
    // A file that declares UTF-8 is read so.
    const QString utf8 = write(folder, "utf8.tvp", declaredUtf8(QStringLiteral("Ann ° µ é")));
    fixture.services.fileDialog.answer(utf8);
    main->mnuFileOpen_Click();
    EXPECT_TRUE(fixture.services.dialogs.prompts().isEmpty())
        << fixture.services.dialogs.prompts().join(u'|').toStdString();
    EXPECT_EQ(serialShown(*main), QStringLiteral("Ann ° µ é"));
    EXPECT_EQ(main->frmS()->filePath, utf8);
    for (const Refused& file : refusedFiles(folder)) {
        SCOPED_TRACE(file.name.toStdString());
        fixture.services.dialogs.clear();
        fixture.services.fileDialog.answer(file.path);
        main->mnuFileOpen_Click();
        expectToldOnce(fixture.services.dialogs.prompts(), file);
        EXPECT_EQ(main->frmS()->filePath, utf8);
        EXPECT_EQ(serialShown(*main), QStringLiteral("Ann ° µ é"));
    }
}

}  // namespace
}  // namespace zeq
