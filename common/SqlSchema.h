#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace zeq {

class SqlConnection;

// The tables of one kind of database file of ours, and the one way such a file is opened: made
// whole where none is there yet, checked to be ours where one is, and completed with the tables
// a newer version of the schema added. A file carries the version it was made or completed at
// (SQLite's user_version; 0, as in files made before versions were kept, counts as 1). Nothing is
// ever dropped, and a file that is not ours is left as it is.
class SqlSchema {
public:
    struct Table {
        QString name;
        QString columns;    // the column definitions of CREATE TABLE, comma-separated
        int32_t since = 1;  // the schema version that added the table
    };
    enum class Missing {
        Refuse,  // a missing file is a failure
        Make,    // a missing file is made with the whole schema, its folder included
    };

    // `kind` names the file in messages ("History database"); `indexes` are CREATE INDEX IF
    // NOT EXISTS statements over the tables.
    SqlSchema(QString kind, QList<Table> tables, QStringList indexes);

    const QList<Table>& tables() const { return m_tables; }
    int32_t version() const { return m_version; }

    // Every table and index made on `db` (existing ones kept) and the version stamped.
    bool create(QSqlDatabase& db, QString* error) const;
    // Makes a new database file with the schema; fails when the file exists.
    bool createDatabase(const QString& path, QString* error) const;
    // The file at `path`, open. nullptr on failure, with *error naming the file and what is
    // wrong with it ("not a database", "table <name> missing").
    std::unique_ptr<SqlConnection> open(const QString& path, Missing missing, QString* error) const;
    // What went wrong with the file at `path` told with the file named ("History database
    // <path>: the disk is full"); a text that names it already stays as it is.
    QString fault(const QString& path, const QString& what) const;

private:
    // Builds the file beside `path` and moves it into place only while no file is there, so
    // a file another process made meanwhile is kept.
    bool makeFile(const QString& path, QString* error) const;
    // Checks an open file against the schema and adds the tables of later versions.
    bool adopt(QSqlDatabase& db, const QString& path, QString* error) const;
    bool complete(QSqlDatabase& db, int32_t fileVersion, QString* error) const;
    bool fail(const QString& path, const QString& what, QString* error) const;

    QString m_kind;
    QList<Table> m_tables;
    QStringList m_indexes;
    int32_t m_version = 1;
};

}  // namespace zeq
