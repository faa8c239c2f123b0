#include "common/SqlConnection.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace zeq {

namespace {
// How long a statement waits for another program's lock on the file before it fails. SQLite
// polls for a lock, so a copy saving profile after profile can keep it from another for a while
// on a loaded machine; a save waits rather than fails.
constexpr int kBusyTimeoutMs = 30000;

QString nextConnectionName() {
    static std::atomic<quint64> counter{0};
    return QStringLiteral("zeq-sql-%1").arg(++counter);
}
void setError(QString* error, const QString& text) {
    if (error) *error = text;
}
}  // namespace

SqlConnection::SqlConnection(QSqlDatabase db, QString name, QString path)
    : m_db(std::move(db)), m_name(std::move(name)), m_path(std::move(path)) {}

SqlConnection::~SqlConnection() {
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

std::unique_ptr<SqlConnection> SqlConnection::connect(const QString& path, QString* error) {
    const QString name = nextConnectionName();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open()) {
        setError(error, db.lastError().text());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        return nullptr;
    }
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    return std::unique_ptr<SqlConnection>(new SqlConnection(db, name, path));
}

std::unique_ptr<SqlConnection> SqlConnection::open(const QString& path, QString* error) {
    if (path.isEmpty()) {
        setError(error, QStringLiteral("Empty connection string"));
        return nullptr;
    }
    if (!QFileInfo(path).isFile()) {
        setError(error, QStringLiteral("Database path invalid: ") + path);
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
