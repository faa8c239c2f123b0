#pragma once

#include <QSqlDatabase>
#include <QString>
#include <memory>

namespace zeq {

// One SQLite connection for one operation, closed when the object goes. It opens exactly the
// file given: an empty location or a missing file is a failure, never a new empty database.
// A statement that meets another program's lock waits a few seconds for it.
class SqlConnection {
public:
    // nullptr on failure, with the reason in *error ("Empty connection string",
    // "Database path invalid: <path>", or the driver's text).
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

    QSqlDatabase m_db;
    QString m_name;
    QString m_path;
};

}  // namespace zeq
