/*
 * Runs the SQL behind operator login and registration. A caller takes a connection from connect()
 * and must keep it alive while the table is used, because the table holds only a reference to its
 * database. Login reads candidates with rowsOf and may rewrite one through setPassword;
 * registration asks hasOperators and loginTaken, then obtains ids from nameId for addUser. No
 * transaction is opened here, so the caller's own makes those steps one unit.
 */
#include "app/settings/OperatorTable.h"

#include <QSqlQuery>
#include <QVariant>

#include "calibration/Recordset.h"
#include "common/SqlConnection.h"
#include "profile/HistorySchema.h"

namespace zeq {

namespace {

// The schema's spelling of the technician or company table; anything else is refused.
QString nameTable(const QString& table) {
    const QString name = HistorySchema::tableName(table);
    // nameId puts this name into its SQL text, since an identifier cannot be bound like a value;
    // only these two names may get that far.
    if (name.compare(u"technician", Qt::CaseInsensitive) != 0 &&
        name.compare(u"company", Qt::CaseInsensitive) != 0)
        throw VbError::service(QStringLiteral("No name table: ") + table);
    return name;
}

}  // namespace

std::unique_ptr<SqlConnection> OperatorTable::connect(const QString& path) {
    QString error;
    auto connection = HistorySchema::open(path, &error);
    // The separate type lets Login show this in a critical box, while its other failures go to the
    // Errors window.
    if (!connection) throw CannotOpen(VbError::ServiceFailure, error);
    return connection;
}

OperatorTable::OperatorTable(QSqlDatabase& db) : m_db(db) {}

QList<OperatorTable::Row> OperatorTable::rowsOf(const QString& login) {
    // The left joins keep an operator whose technician or company id matches no row; the missing
    // name is NULL and becomes an empty string. The order matters because Login takes the first
    // row whose password matches.
    QSqlQuery query = Recordset::run(
        m_db,
        QStringLiteral("SELECT u.id, u.password, t.name AS techName, c.name AS companyName "
                       "FROM \"User\" u "
                       "LEFT JOIN technician t ON u.technicianID = t.id "
                       "LEFT JOIN company c ON u.companyID = c.id "
                       "WHERE u.loginID = ? COLLATE NOCASE ORDER BY u.rowid"),
        {login});
    QList<Row> rows;
    while (query.next())
        rows.append({query.value(0).toLongLong(), query.value(1).toString(),
                     query.value(2).toString(), query.value(3).toString()});
    return rows;
}

bool OperatorTable::loginTaken(const QString& login) {
    QSqlQuery query = Recordset::run(
        m_db, QStringLiteral("SELECT 1 FROM \"User\" WHERE loginID = ? COLLATE NOCASE"), {login});
    return query.next();
}

bool OperatorTable::hasOperators() {
    return Recordset::run(m_db, QStringLiteral("SELECT 1 FROM \"User\" LIMIT 1")).next();
}

qint64 OperatorTable::nameId(const QString& table, const QString& name) {
    if (name.isEmpty()) return 0;
    const QString t = nameTable(table);
    QSqlQuery found = Recordset::run(
        m_db,
        QStringLiteral("SELECT id FROM \"%1\" WHERE name = ? COLLATE NOCASE ORDER BY rowid LIMIT 1")
            .arg(t),
        {name});
    // NOCASE folds ASCII letters only: "ACME" finds a stored "Acme", but names differing in the
    // case of an accented letter count as two.
    if (found.next()) return found.value(0).toLongLong();
    const QSqlQuery added =
        Recordset::run(m_db, QStringLiteral("INSERT INTO \"%1\" (name) VALUES (?)").arg(t), {name});
    return added.lastInsertId().toLongLong();
}

void OperatorTable::addUser(const QString& login, const QString& password, qint64 technicianId,
                            qint64 companyId) {
    Recordset::run(
        m_db,
        QStringLiteral("INSERT INTO \"User\" (loginID, password, technicianID, companyID) "
                       "VALUES (?, ?, ?, ?)"),
        {login, password, technicianId, companyId});
}

void OperatorTable::setPassword(qint64 id, const QString& password) {
    Recordset::run(m_db, QStringLiteral("UPDATE \"User\" SET password = ? WHERE id = ?"),
                   {password, id});
}

}  // namespace zeq
