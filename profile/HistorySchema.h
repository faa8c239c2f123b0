#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>

namespace zeq {

class SqlConnection;
class VbError;

// The tables and columns of the profile history database ("ZEQ15.db"). Statements name tables
// and columns only from this fixed list; every value is bound.
class HistorySchema {
public:
    struct Column {
        QString name;
        QString type;  // SQL declaration after the name
    };

    // Creates every table and index (existing ones are kept).
    static bool create(QSqlDatabase& db, QString* error);
    // Makes a new database file with the schema; fails when the file exists.
    static bool createDatabase(const QString& path, QString* error);
    // The one way the program opens the history database: made with the whole schema (folder
    // included) where no file is there yet, refused with a message naming the file and what is
    // wrong where the file is no history database, completed where a newer schema adds tables.
    static std::unique_ptr<SqlConnection> open(const QString& path, QString* error);
    // The description of `error`, met on the database at `path`: a failure of the database
    // names the file ("History database <path>: the disk is full (...)"); any other failure,
    // and one without a path, keeps its own.
    static QString faultOf(const QString& path, const VbError& error);

    static const QStringList& tableNames();
    static const QStringList& pointTableNames();
    static bool isPointTable(const QString& table);  // case-insensitive
    // The schema's spelling of a table or column, or an empty text when there is none.
    static QString tableName(const QString& table);
    static QString columnName(const QString& table, const QString& column);
    static QList<Column> columns(const QString& table);

    // XMLBaseName of every report row of the profile (both styles) and of the meter (new style).
    static const QStringList& profileReportNames();
    static const QStringList& meterReportNames();
};

}  // namespace zeq
