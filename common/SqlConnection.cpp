/*
 * Opens SQLite files through Qt's driver and makes their statements wait for locks. open and
 * create check the path in opposite ways and then share connect, which registers the connection
 * under a fresh name. The constructor hooks onBusy into the native handle, and SQLite calls it
 * when a lock is in the way. The wait settings are one value for the whole process, read anew at
 * each try.
 */
#include "common/SqlConnection.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <atomic>

#include "common/FileFault.h"

namespace zeq {

namespace {
// Between two tries at a locked file. SQLite polls for a lock, so a copy saving profile after
// profile can keep it from another for a while on a loaded machine; a save waits rather than
// fails, within the bound.
constexpr unsigned long kRetryMs = 20;

SqlConnection::LockWait& currentLockWait() {
    static SqlConnection::LockWait wait;
    return wait;
}

// Qt keys its connections by name, and adding a name in use replaces the older connection. The
// atomic counter keeps names apart across threads: zeq-sql-1, zeq-sql-2 and so on.
QString nextConnectionName() {
    static std::atomic<quint64> counter{0};
    return QStringLiteral("zeq-sql-%1").arg(++counter);
}
void setError(QString* error, const QString& text) {
    if (error) *error = text;
}
}  // namespace

const SqlConnection::LockWait& SqlConnection::lockWait() {
    return currentLockWait();
}

void SqlConnection::setLockWait(LockWait wait) {
    currentLockWait() = std::move(wait);
}

SqlConnection::SqlConnection(QSqlDatabase db, QString name, QString path)
    : m_db(std::move(db)), m_name(std::move(name)), m_path(std::move(path)) {
    // The type name is checked before the cast, since the variant's content depends on the driver.
    // SQLite keeps `this`, so the object must stay at its address while the connection is open.
    const QVariant handle = m_db.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        if (sqlite3* native = *static_cast<sqlite3* const*>(handle.constData()))
            sqlite3_busy_handler(native, &SqlConnection::onBusy, this);
}

int SqlConnection::onBusy(void* connection, int tries) {
    auto& self = *static_cast<SqlConnection*>(connection);
    // SQLite counts tries from 0 for each lock it meets, so the clock restarts there. Returning 0
    // gives up and the statement fails as busy. Time spent in `waiting` counts towards the bound
    // too.
    if (tries == 0) self.m_waited.start();
    const LockWait& wait = lockWait();
    if (self.m_waited.elapsed() >= wait.boundMs) return 0;
    if (wait.waiting) wait.waiting(self.m_path);
    QThread::msleep(kRetryMs);
    return 1;
}

SqlConnection::~SqlConnection() {
    m_db.close();
    // removeDatabase expects no QSqlDatabase to refer to the name any more, so the member is
    // emptied first. connect does the same with its local copy when the open fails.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

std::unique_ptr<SqlConnection> SqlConnection::connect(const QString& path, QString* error) {
    const QString name = nextConnectionName();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    if (!db.open()) {
        setError(error, db.lastError().text());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        return nullptr;
    }
    QSqlQuery pragma(db);
    // SQLite keeps this setting per connection, not in the file, so it is given at each opening.
    pragma.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    return std::unique_ptr<SqlConnection>(new SqlConnection(db, name, path));
}

std::unique_ptr<SqlConnection> SqlConnection::open(const QString& path, QString* error) {
    if (path.isEmpty()) {
        setError(error, QStringLiteral("Empty connection string"));
        return nullptr;
    }
    // SQLite's driver creates a missing file when it opens one; this check keeps a mistyped path
    // from becoming an empty database.
    if (!QFileInfo(path).isFile()) {
        setError(error, QStringLiteral("Database path invalid: ") + path + QStringLiteral(": ") +
                            FileFault::whyNotRead(path));
        return nullptr;
    }
    return connect(path, error);
}

std::unique_ptr<SqlConnection> SqlConnection::create(const QString& path, QString* error) {
    if (path.isEmpty()) {
        setError(error, QStringLiteral("Empty connection string"));
        return nullptr;
    }
    if (QFileInfo::exists(path)) {
        setError(error, QStringLiteral("Database already exists: ") + path);
        return nullptr;
    }
    return connect(path, error);
}

}  // namespace zeq
