/*
 * Provokes disk and file faults against the program's file writers and checks that what they
 * report contains both the file's path and the reason. Each provoking function sets `path`, brings
 * about the fault, makes the program load or save, and returns the text it gave, whether that came
 * through a notifier, a dialog, a callback, an error string or an exception. The order matters:
 * where a good file must exist first, it is written before the disk is struck, since nothing can
 * be put there afterwards. The table in the test pairs these functions with faults and expected
 * words.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "app/connection/WriteLog.h"
#include "app/console/CommandSetFile.h"
#include "common/Notifier.h"
#include "common/SettingsStore.h"
#include "common/SqlConnection.h"
#include "common/VbError.h"
#include "profile/HistorySchema.h"
#include "profile/Profile.h"
#include "tests/app/fluids/FluidEditor.h"
#include "tests/app/support/ManualClockService.h"
#include "tests/app/support/ScopedEnv.h"
#include "tests/app/support/ScriptedDialogService.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TinyDisk.h"

namespace zeq {
namespace {

using test::TinyDisk;

// A failing case prints its fault as a number in this order, so "history database / 2" is the
// Locked case. A new value put in the middle shifts those numbers.
enum class Fault { ReadOnly, Full, Locked, Foreign, MissingFolder };

// What the program said about the file at `path` when it met the fault; `path` is set to the
// file it should name.
using Provoke = std::function<QString(const TinyDisk& disk, Fault fault, QString& path)>;

QString defaultProfile() {
    return QStringLiteral(ZEQ_SOURCE_DIR "/data/default.tvp");
}

// The file's folder for the fault: one that cannot be made for a missing folder.
QString folderFor(const TinyDisk& disk, Fault fault) {
    if (fault != Fault::MissingFolder) return disk.path();
    // Read-only first, so that a writer which makes missing folders for itself fails as well; on a
    // writable disk it could make both levels and no fault would occur.
    disk.makeReadOnly();
    return disk.filePath(QStringLiteral("never/made"));
}

// Before the fault: read-only and full disks hold the file first.
void strike(const TinyDisk& disk, Fault fault) {
    // The other faults pass through here unchanged: the callers set up Locked and Foreign
    // themselves, and folderFor() has already dealt with MissingFolder.
    if (fault == Fault::ReadOnly) disk.makeReadOnly();
    if (fault == Fault::Full) disk.fill();
}

QString historyDatabase(const TinyDisk& disk, Fault fault, QString& path) {
    path = QDir(folderFor(disk, fault)).filePath(QStringLiteral("ZEQ15.db"));
    QString error;
    if (fault == Fault::Foreign) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("Company,Technician\r\nAcme,Ann\r\n");
    } else if (fault != Fault::MissingFolder) {
        HistorySchema::createDatabase(path, &error);
    }
    strike(disk, fault);
    // The lock wait is set through static calls and outlasts this function, so the former value is
    // kept here and put back right after the save.
    const SqlConnection::LockWait saved = SqlConnection::lockWait();
    SqlConnection::setLockWait({300, {}});
    QSqlDatabase other;
    if (fault == Fault::Locked) {
        other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        other.setDatabaseName(path);
        other.open();
        // The transaction is left open on purpose: SQLite holds the exclusive lock until this
        // connection closes, which is after the save has met it.
        QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    Profile profile;
    profile.LoadProfileFromXMLFile(defaultProfile());
    profile.setGUID(QString());
    // Created after the profile is loaded, so the result holds no message from the load.
    RecordingNotifier notes;
    profile.SaveProfileToDb(path);
    SqlConnection::setLockWait(saved);
    if (other.isValid()) {
        other.close();
        // Qt wants no handle left on a connection when it is removed by name, so the local one is
        // replaced by an empty one first.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    }
    return notes.messages().join(QStringLiteral(" | "));
}

QString fluidStore(const TinyDisk& disk, Fault fault, QString& path) {
    const QString data = test::freshFolder();
    QFile::copy(test::fixturePath(QStringLiteral("fluids/store.xml")),
                QDir(data).filePath(QStringLiteral("basefluids.xml")));
    test::FluidEditor e(folderFor(disk, fault), data);
    path = e.store.storePath();
    if (fault == Fault::Foreign) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("[fluids]\r\nwater=1\r\n");
    } else if (fault == Fault::Full) {
        // Loading while there is still room leaves the save below as the step that meets the full
        // disk. The other faults are met by the first load, which is why the read-only case
        // expects that the store "cannot be made".
        e.store.LoadCustomFluids(e.cmbFluid, {});
    }
    strike(disk, fault);
    if (fault == Fault::Full) {
        e.cmbFluid.setEditText(QStringLiteral("Brine"));
        e.store.saveCustomFluid(e.controls);
    } else {
        e.store.LoadCustomFluids(e.cmbFluid, {});
    }
    // Dialog prompts and the editor's errors are joined, so the check holds whichever way the
    // store reports.
    return (e.services.dialogs.prompts() + e.errors).join(QStringLiteral(" | "));
}

QString writeLog(const TinyDisk& disk, Fault fault, QString& path) {
    ManualClockService clock;
    // Declared before the log, whose callback refers to it, so it outlives the log.
    QStringList errors;
    const QString folder = folderFor(disk, fault);
    WriteLog log(folder, clock, [&](const QString& text) { errors << text; });
    path = QDir(folder).filePath(WriteLog::fileName(0));
    strike(disk, fault);
    log.StartWriteLog(QStringLiteral("SN-1"));
    // Writes until the log gives up. The limit of 200 entries of 1001 characters, about 200,000 in
    // all, ends the loop if it stays active.
    for (int i = 0; i < 200 && log.bWriteLogActive(); ++i)
        log.AddWriteLog(QString(1000, u'x') + u'\r');
    return errors.join(QStringLiteral(" | "));
}

QString profileFile(const TinyDisk& disk, Fault fault, QString& path) {
    path = QDir(folderFor(disk, fault)).filePath(QStringLiteral("saved.tvp"));
    Profile profile;
    profile.LoadProfileFromXMLFile(defaultProfile());
    // Leaves a good file for the faulty save to overwrite. With a missing folder this save would
    // already fail, before anything records its message.
    if (fault != Fault::MissingFolder) profile.SaveProfileToXMLfile(path);
    strike(disk, fault);
    RecordingNotifier notes;
    profile.SaveProfileToXMLfile(path);
    return notes.messages().join(QStringLiteral(" | "));
}

QString commandSet(const TinyDisk& disk, Fault fault, QString& path) {
    ScriptedDialogService dialogs;
    const CommandSetFile file(QStringLiteral(ZEQ_SOURCE_DIR "/data"), folderFor(disk, fault),
                              dialogs);
    path = file.customPath();
    CommandSetDocument document;
    // The shipped set serves as content to save; the faults concern the custom file alone.
    document.loadFile(file.shippedPath());
    QString error;
    if (fault != Fault::MissingFolder) file.saveCustom(document, &error);
    strike(disk, fault);
    file.saveCustom(document, &error);
    return error;
}

QString settings(const TinyDisk& disk, Fault fault, QString& path) {
    const test::ScopedEnv home("ZEQ_HOME");
    // Set before the store is built and asked for its file name, so that both see the folder on
    // the small disk.
    qputenv("ZEQ_HOME", folderFor(disk, fault).toLocal8Bit());
    SettingsStore store;
    path = store.fileName();
    if (fault != Fault::MissingFolder)
        store.WriteString(SettingsStore::Hive::CurrentUser, QStringLiteral("Software\\ZEQ"),
                          QStringLiteral("first"), QStringLiteral("1"));
    strike(disk, fault);
    try {
        // Far longer than the one character stored before, so the file has to grow and a full disk
        // cannot take it in the space it already had.
        store.WriteString(SettingsStore::Hive::CurrentUser, QStringLiteral("Software\\ZEQ"),
                          QStringLiteral("second"), QString(4096, u'x'));
    } catch (const VbError& e) {
        return e.description();
    }
    // No exception means no message, and the empty text then fails the check for the reason.
    return {};
}

TEST(FileFaults, EachMessageNamesTheFileAndWhy) {
    const struct {
        const char* file;
        Provoke provoke;
        Fault fault;
        const char* why;
    } cases[] = {
        {"history database", historyDatabase, Fault::ReadOnly, "read-only"},
        {"history database", historyDatabase, Fault::Full, "the disk is full"},
        {"history database", historyDatabase, Fault::Locked, "locked by another program"},
        {"history database", historyDatabase, Fault::Foreign, "not a database"},
        {"history database", historyDatabase, Fault::MissingFolder,
         "its folder is missing and cannot be made"},
        {"fluid store", fluidStore, Fault::ReadOnly, "cannot be made: the folder is read-only"},
        {"fluid store", fluidStore, Fault::Full, "the disk is full"},
        {"fluid store", fluidStore, Fault::Foreign, "not a fluid store"},
        {"fluid store", fluidStore, Fault::MissingFolder,
         "its folder is missing and cannot be made"},
        {"write log", writeLog, Fault::ReadOnly, "the folder is read-only"},
        {"write log", writeLog, Fault::Full, "the disk is full"},
        {"write log", writeLog, Fault::MissingFolder, "its folder is missing and cannot be made"},
        {"profile file", profileFile, Fault::ReadOnly, "read-only"},
        {"profile file", profileFile, Fault::Full, "the disk is full"},
        {"profile file", profileFile, Fault::MissingFolder,
         "its folder is missing and cannot be made"},
        {"command set", commandSet, Fault::ReadOnly, "read-only"},
        {"command set", commandSet, Fault::Full, "the disk is full"},
        {"command set", commandSet, Fault::MissingFolder,
         "its folder is missing and cannot be made"},
        {"settings", settings, Fault::ReadOnly, "read-only"},
        {"settings", settings, Fault::Full, "the disk is full"},
        {"settings", settings, Fault::MissingFolder, "its folder is missing and cannot be made"},
    };
    for (const auto& c : cases) {
        // A new disk for each case, because filling it or making it read-only would spoil the next
        // one.
        const TinyDisk disk;
        if (!disk.mounted()) GTEST_SKIP() << "no right to mount a small disk for the faults";
        QString path;
        const QString message = c.provoke(disk, c.fault, path);
        const std::string name = std::string(c.file) + " / " + std::to_string(int(c.fault));
        // QString finds an empty string in any text, so a provoking function that left `path`
        // unset would pass this check unnoticed.
        EXPECT_TRUE(message.contains(path)) << name << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.why)))
            << name << ": " << message.toStdString();
    }
}

}  // namespace
}  // namespace zeq
