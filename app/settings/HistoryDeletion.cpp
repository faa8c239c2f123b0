/*
 * Deletes profiles from the history database by running a fixed list of parameterised DELETE
 * statements for each id inside one transaction. An empty location, a database that does not open,
 * a refused transaction or a failed commit raises VbError. An id that matches no rows simply
 * deletes nothing.
 */
#include "app/settings/HistoryDeletion.h"

#include <QSqlQuery>

#include "common/SqlConnection.h"
#include "common/SqlSteps.h"
#include "common/SqlTransaction.h"
#include "common/VbError.h"
#include "profile/HistorySchema.h"

namespace zeq {

namespace {

// The statements that remove one profile, children first; each takes the profile id once.
QStringList deleteStatements() {
    QStringList out;
    for (const QString& table : HistorySchema::pointTableNames())
        out << QStringLiteral(
                   "DELETE FROM \"%1\" WHERE meterID IN (SELECT id FROM meter WHERE profileID = ?)")
                   .arg(table);
    // Meters go after the point tables, whose subselect finds its rows through meter; with the
    // meters gone first, the point rows would stay behind.
    out << QStringLiteral("DELETE FROM meter WHERE profileID = ?")
        << QStringLiteral("DELETE FROM KestrixDisplay WHERE ProfileID = ?")
        << QStringLiteral("DELETE FROM KestrixReport WHERE ProfileID = ?")
        << QStringLiteral("DELETE FROM profile WHERE id = ?");
    return out;
}

}  // namespace

void HistoryDeletion::deleteProfiles(const QString& location, const QList<qint64>& profileIds) {
    if (location.isEmpty()) throw VbError::service(QStringLiteral("Empty database location"));
    QString error;
    const auto connection = HistorySchema::open(location, &error);
    if (!connection) throw VbError::service(error);
    SqlTransaction transaction(connection->db());
    if (!transaction.active()) throw VbError::service(transaction.error());
    static const QStringList statements = deleteStatements();
    QSqlQuery query(connection->db());
    for (const qint64 id : profileIds) {
        for (const QString& sql : statements) {
            SqlSteps::prepare(query, sql);
            query.addBindValue(id);
            SqlSteps::exec(query);
        }
    }
    // Releases the last statement, so none is still active on the connection when the transaction
    // commits.
    query.finish();
    if (!transaction.commit()) throw VbError::service(transaction.error());
}

}  // namespace zeq
