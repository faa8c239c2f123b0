#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <memory>

#include "common/VbError.h"

namespace zeq {

class SqlConnection;

// The operator rows of the history database: "User" with its technician and company. Every
// value is bound; every failure raises VbError.
class OperatorTable {
public:
    // The file exists but is no database that can be opened.
    class CannotOpen : public VbError {
    public:
        using VbError::VbError;
    };

    struct Row {
        qint64 id = 0;
        QString password;  // the stored form: a password hash or the old cipher's byte list
        QString techName;  // empty when the operator has no technician
        QString companyName;
    };

    // Opens the history database, made where no file is there yet; a file that is no history
    // database raises CannotOpen with a description naming it and what is wrong.
    static std::unique_ptr<SqlConnection> connect(const QString& path);

    explicit OperatorTable(QSqlDatabase& db);

    // The rows of the login name (compared without case), in insertion order.
    QList<Row> rowsOf(const QString& login);
    bool loginTaken(const QString& login);
    bool hasOperators();
    // The id of the technician or company of that name (any case), added when there is none;
    // 0 for an empty name. `table` is "Technician" or "Company".
    qint64 nameId(const QString& table, const QString& name);
    void addUser(const QString& login, const QString& password, qint64 technicianId,
                 qint64 companyId);
    void setPassword(qint64 id, const QString& password);

private:
    QSqlDatabase& m_db;
};

}  // namespace zeq
