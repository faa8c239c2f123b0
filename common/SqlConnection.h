#pragma once

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

namespace zeq {

// One SQLite connection for one operation, closed when the object goes. It opens exactly the
// file given: an empty location or a missing file is a failure, never a new empty database.
// A statement that meets another program's lock waits for it, within a bound.
class SqlConnection {
public:
    // How a statement waits for a lock another program holds on the file: it tries again every
    // few milliseconds for at most `boundMs`, calling `waiting` with the file's path between
    // the tries (the program keeps its windows painted there); past the bound it fails with the
    // lock.
    struct LockWait {
        int boundMs = 30000;
        std::function<void(const QString& path)> waiting;
    };
    static const LockWait& lockWait();
    static void setLockWait(LockWait wait);

    // nullptr on failure, with the reason in *error ("Empty connection string",
    // "Database path invalid: <path>: <why>" for what is no file, or the driver's text).
    static std::unique_ptr<SqlConnection> open(const QString& path, QString* error);
    // Creates the file (it must not exist yet) and opens it.
    static std::unique_ptr<SqlConnection> create(const QString& path, QString* error);

    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    QSqlDatabase& db() { return m_db; }
    const QString& path() const { return m_path; }

private:
    SqlConnection(QSqlDatabase db, QString name, QString path);
    static std::unique_ptr<SqlConnection> connect(const QString& path, QString* error);
    // SQLite's busy handler: true to try again.
    static int onBusy(void* connection, int tries);

    QSqlDatabase m_db;
    QString m_name;
    QString m_path;
    // Since the first try of the statement that meets a lock.
    QElapsedTimer m_waited;
};

}  // namespace zeq
