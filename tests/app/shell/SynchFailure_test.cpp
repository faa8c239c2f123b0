/*
 * Runs a write to a simulated device while a second SQLite connection locks the history database,
 * and checks how the synch ends. Each test reads the device and edits the meter's serial number
 * first, then sets the program's lock wait and takes the lock, so that the synch is what meets it.
 * A lock that outlasts the wait stops the synch before the device is erased and leaves the edit
 * unsaved in the editor. A lock released in time lets the same synch complete, with the edit on
 * the device and in the history.
 */
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include "common/Notifier.h"
#include "common/SqlConnection.h"
#include "tests/app/connection/TransferRig.h"

namespace zeq {
namespace {

using test::TransferRig;

constexpr int kWrite = 1, kRead = 2;
const QString kEdited = QStringLiteral("SN-EDIT-7B");

// Another program's connection holding the whole history database (BEGIN EXCLUSIVE) until
// released.
class DatabaseHolder {
public:
    explicit DatabaseHolder(const QString& path) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
            db.setDatabaseName(path);
            // With no busy timeout, BEGIN EXCLUSIVE fails at once if another connection has the
            // file locked, and held() then tells the test so.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
            m_held = db.open() && QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"));
        }
    }
    ~DatabaseHolder() {
        release();
        // Qt wants no QSqlDatabase or query of a connection alive when it is removed, so the class
        // keeps just the name and fetches a handle for each call.
        QSqlDatabase::removeDatabase(kName);
    }
    bool held() const { return m_held; }
    // Harmless when called again: a test may release early, and the destructor then finds m_held
    // false. ROLLBACK ends whichever transaction the connection has open by then.
    void release() {
        if (!m_held) return;
        QSqlQuery(QSqlDatabase::database(kName)).exec(QStringLiteral("ROLLBACK"));
        QSqlDatabase::database(kName).close();
        m_held = false;
    }

private:
    // One fixed name means one holder at a time, since adding a connection under a name in use
    // replaces the earlier one.
    static inline const QString kName = QStringLiteral("other-program");
    bool m_held = false;
};

// The lock wait of the program, bounded shorter for the test; put back after it.
struct ShortLockWait {
    // Copies the whole setting and changes the bound alone. The destructor puts the copy back even
    // when a failed ASSERT leaves the test early.
    explicit ShortLockWait(int boundMs) : saved(SqlConnection::lockWait()) {
        SqlConnection::LockWait wait = saved;
        wait.boundMs = boundMs;
        SqlConnection::setLockWait(wait);
    }
    ~ShortLockWait() { SqlConnection::setLockWait(saved); }
    SqlConnection::LockWait saved;
};

// The device read, then the meter's serial number edited: the Save button is on.
void readAndEdit(TransferRig& rig) {
    rig.state().bLoggedIn = true;
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
    rig.setText("txtMeterSN", kEdited);
    rig.state().EnableSave();
}

bool saveEnabled(const TransferRig& rig) {
    return rig.main->findChild<QWidget*>(QStringLiteral("tbSave"))->isEnabled();
}

TEST(SynchFailure, AHeldDatabaseIsWaitedForWithTheWindowsLiveThenToldAndTheEditsKept) {
    TransferRig rig;
    readAndEdit(rig);
    const QString deviceSerial = rig.device->profile()->Meters()->Item(1)->SerialNumber();
    const ShortLockWait wait(1500);
    // Declared after the rig, so it is destroyed before it: the lock and its connection are gone
    // by the time the rig is taken down.
    DatabaseHolder other(rig.database);
    ASSERT_TRUE(other.held());
    RecordingNotifier notes;
    // The event loop runs while the program waits: timers fire, and the watchdog's minute passes
    // without giving the synch up behind the wait.
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(100);
    bool advanced = false;
    QObject::connect(&rig.main->sbStatusBar(), &MainStatusBar::statusTextChanged,
                     [&](const QString& text) {
                         // The flag is set before the clock is moved, so a status text that the
                         // advance itself brings about cannot advance it a second time.
                         if (advanced || !text.startsWith("Waiting for " + rig.database)) return;
                         advanced = true;
                         rig.timers().advance(TransferWatchdog::kInterval);
                     });
    ASSERT_TRUE(rig.press(kWrite, "Profile synch stopped")) << rig.main->statusText().toStdString();
    tick.stop();
    // A wait of 1500 ms has room for about 15 ticks of 100 ms. Five leaves slack for a slow
    // machine, yet a blocked event loop would not reach it.
    EXPECT_GE(ticks, 5);
    EXPECT_TRUE(rig.statuses.contains("Waiting for " + rig.database + ", held by another program"));
    EXPECT_EQ(rig.main->statusText(),
              "Profile synch stopped: the history database could not be read; nothing was "
              "written to the ZEQ. The edits are still in the editor, not saved.");
    EXPECT_FALSE(rig.statuses.contains("Profile synch failed!!!"));
    // The box named the file and why.
    const QStringList prompts = notes.messages();
    ASSERT_FALSE(prompts.isEmpty());
    EXPECT_TRUE(prompts.first().contains(rig.database)) << prompts.first().toStdString();
    EXPECT_TRUE(prompts.first().contains("locked by another program"))
        << prompts.first().toStdString();
    // The editor still shows the edit, unsaved; nothing reached the device.
    EXPECT_EQ(rig.text("txtMeterSN"), kEdited);
    EXPECT_TRUE(saveEnabled(rig));
    EXPECT_EQ(rig.received("P0=Erase All"), 0);
    EXPECT_EQ(rig.device->profile()->Meters()->Item(1)->SerialNumber(), deviceSerial);
    // The stopped synch must also clean up after itself: toolbar usable, active flag down and
    // watchdog off, so that the user can try again.
    EXPECT_TRUE(rig.toolbarEnabled());
    EXPECT_FALSE(rig.state().bSynchActive);
    EXPECT_FALSE(rig.main->transfer().watchdog().Enabled());

    // Save keeps the edit in a file.
    other.release();
    const QString file = QDir(rig.fixture.home).filePath("kept.tvp");
    rig.fixture.services.fileDialog.answer(file);
    ASSERT_TRUE(rig.main->mnuFileSaveAs_Click());
    Profile saved;
    ASSERT_TRUE(saved.LoadProfileFromXMLFile(file));
    EXPECT_EQ(saved.Meters()->Item(1)->SerialNumber(), kEdited);
    EXPECT_FALSE(saveEnabled(rig));
}

TEST(SynchFailure, ADatabaseFreedWithinTheWaitLetsTheSynchComplete) {
    TransferRig rig;
    readAndEdit(rig);
    // The bound is far above the 300 ms after which the lock goes, so the release ends the wait
    // and not the bound.
    const ShortLockWait wait(20000);
    DatabaseHolder other(rig.database);
    ASSERT_TRUE(other.held());
    RecordingNotifier notes;
    // Freed a little after the program began to wait.
    QObject::connect(&rig.main->sbStatusBar(), &MainStatusBar::statusTextChanged,
                     [&](const QString& text) {
                         // A repeated waiting text starts another timer, which does no harm
                         // because a second release returns at once.
                         if (text.startsWith("Waiting for " + rig.database))
                             QTimer::singleShot(300, [&] { other.release(); });
                     });
    ASSERT_TRUE(rig.press(kWrite, "Profile synch complete"))
        << rig.main->statusText().toStdString();
    EXPECT_TRUE(rig.statuses.contains("Waiting for " + rig.database + ", held by another program"));
    EXPECT_EQ(rig.device->profile()->Meters()->Item(1)->SerialNumber(), kEdited);
    EXPECT_TRUE(rig.stored(rig.profile().GUID()));
    EXPECT_TRUE(notes.messages().isEmpty());
}

TEST(SynchFailure, EveryFailedStepBeforeTheWriteKeepsTheEdits) {
    // Each fault meets a later step: the names read, the backup saved, the edited profile saved.
    const struct {
        const char* name;
        QString deviceGUID;
        const char* why;
    } cases[] = {
        {"backup", TransferRig::kDeviceGUID,
         "the ZEQ's profile could not be saved to the history database as a backup"},
        {"current profile", ProfileTransfer::kPlaceholderGUID,
         "the current profile could not be saved to the history database"},
    };
    for (const auto& c : cases) {
        TransferRig rig;
        rig.device->profile()->setGUID(c.deviceGUID);
        // Handed to the device again after the GUID is changed, so that the read that follows
        // meets the profile under that GUID.
        rig.device->holdWritten(rig.device->profile());
        readAndEdit(rig);
        // Read-only for this program: the names read, nothing saved.
        const ShortLockWait wait(300);
        DatabaseHolder other(rig.database);
        ASSERT_TRUE(other.held());
        // The holder's connection swaps its exclusive transaction for an immediate one, under
        // which others can read but not write. The holder's m_held stays true, so its destructor
        // rolls back the new transaction.
        QSqlQuery(QSqlDatabase::database("other-program")).exec("ROLLBACK");
        QSqlQuery(QSqlDatabase::database("other-program")).exec("BEGIN IMMEDIATE");
        ASSERT_TRUE(rig.press(kWrite, "Profile synch stopped")) << c.name;
        EXPECT_EQ(rig.main->statusText(), QString("Profile synch stopped: ") + c.why +
                                              "; nothing was written to the ZEQ. The edits "
                                              "are still in the editor, not saved.")
            << c.name;
        EXPECT_EQ(rig.text("txtMeterSN"), kEdited) << c.name;
        EXPECT_TRUE(saveEnabled(rig)) << c.name;
        EXPECT_EQ(rig.received("P0=Erase All"), 0) << c.name;
    }
}

}  // namespace
}  // namespace zeq
