/*
 * Makes, checks and upgrades database files against a list of tables, each marked with the version
 * that added it. open has makeFile build a missing file when asked to, then opens the path and
 * passes it to adopt. adopt refuses a file that lacks a table its version should hold, and has
 * complete add the later ones. create uses complete too, so making and upgrading follow the same
 * steps.
 */
#include "common/SqlSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <algorithm>

#include "common/FileFault.h"
#include "common/OwnerOnly.h"
#include "common/SqlConnection.h"
#include "common/SqlFault.h"
#include "common/SqlTransaction.h"

namespace zeq {

namespace {

// The result is false in every case, so callers can return it directly or chain it after ||.
bool setError(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

}  // namespace

SqlSchema::SqlSchema(QString kind, QList<Table> tables, QStringList indexes)
    : m_kind(std::move(kind)), m_tables(std::move(tables)), m_indexes(std::move(indexes)) {
    // The version is the highest `since`, at least 1: tables marked 1, 1 and 3 give 3. A new index
    // alone does not raise it, so adopt leaves files already at that version without it.
    for (const Table& t : m_tables) m_version = std::max(m_version, t.since);
}

QString SqlSchema::fault(const QString& path, const QString& what) const {
    // A text may pass through here more than once on its way up; the check keeps the name from
    // being put in front twice.
    if (what.startsWith(m_kind + u' ')) return what;
    return FileFault::named(m_kind, path, what);
}

bool SqlSchema::fail(const QString& path, const QString& what, QString* error) const {
    return setError(error, fault(path, what));
}

bool SqlSchema::create(QSqlDatabase& db, QString* error) const {
    // Version 0 lies below a `since` of 1 or more, so no such table is skipped.
    return complete(db, 0, error);
}

// One transaction: a file is never left with part of a version's tables.
bool SqlSchema::complete(QSqlDatabase& db, int32_t fileVersion, QString* error) const {
    SqlTransaction transaction(db);
    if (!transaction.active()) return setError(error, transaction.error());
    {
        // The block ends the query before the commit. A return from inside it leaves the
        // transaction uncommitted, and its destructor rolls back.
        QSqlQuery query(db);
        const auto run = [&](const QString& sql) {
            return query.exec(sql) || setError(error, SqlFault::cause(query.lastError()));
        };
        for (const Table& t : m_tables) {
            // For a file at version 2, tables marked 1 and 2 are passed over and one marked 3 is
            // made. The indexes all run again, which is why they need IF NOT EXISTS.
            if (t.since <= fileVersion) continue;
            if (!run(QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (%2)")
                         .arg(t.name, t.columns)))
                return false;
        }
        for (const QString& sql : m_indexes)
            if (!run(sql)) return false;
        // Stamped inside the transaction, so the version and the tables it promises change
        // together or not at all.
        if (!run(QStringLiteral("PRAGMA user_version = %1").arg(m_version))) return false;
    }
    return transaction.commit() || setError(error, transaction.error());
}

bool SqlSchema::createDatabase(const QString& path, QString* error) const {
    auto connection = SqlConnection::create(path, error);
    return connection && create(connection->db(), error);
}

std::unique_ptr<SqlConnection> SqlSchema::open(const QString& path, Missing missing,
                                               QString* error) const {
    // A link to nothing is not made: the file would take the link's place.
    if (missing == Missing::Make && !path.isEmpty() && !FileFault::standsThere(path) &&
        !makeFile(path, error))
        return nullptr;
    // A missing file under Refuse and an empty path both get their error here. A file just made
    // goes through the same checks as an old one.
    auto connection = SqlConnection::open(path, error);
    if (!connection || !adopt(connection->db(), path, error)) return nullptr;
    return connection;
}

bool SqlSchema::makeFile(const QString& path, QString* error) const {
    const QFileInfo target(path);
    if (!OwnerOnly::makeFolder(target.absolutePath()))
        return fail(path, FileFault::whyNotWritten(path), error);
    // A name of its own beside the file, the user's alone like the file it becomes.
    const QString scratch =
        target.absoluteFilePath() + u'.' + QUuid::createUuid().toString(QUuid::Id128);
    // This text remains when only the rename fails; a failed open or create writes its own cause
    // over it.
    QString why = QStringLiteral("the file cannot be made");
    if (QFile made(scratch); !made.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(path, why + QStringLiteral(": ") + FileFault::whyNotWritten(scratch), error);
    OwnerOnly::restrict(scratch);
    bool built = false;
    {
        // The connection closes at the end of this block, so the file is no longer open when it is
        // renamed or removed.
        auto connection = SqlConnection::open(scratch, &why);
        built = connection && create(connection->db(), &why);
    }
    // Refuses to replace a file: one made meanwhile by another program is the one opened.
    if (built && QFile::rename(scratch, path)) return true;
    QFile::remove(scratch);
    // Another program's file counts as success here; open goes on to check it in adopt.
    if (built && QFileInfo::exists(path)) return true;
    return fail(path, why, error);
}

bool SqlSchema::adopt(QSqlDatabase& db, const QString& path, QString* error) const {
    QSqlQuery query(db);
    // SQLite reads the file only when a statement needs it, so a text file opens without error and
    // is first found out by this query.
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        const QSqlError e = query.lastError();
        return fail(path,
                    SqlFault::code(e) == SqlFault::kNotADatabase ? QStringLiteral("not a database")
                                                                 : SqlFault::cause(e),
                    error);
    }
    // SQLite ignores case in table names, so both sides are compared in lower case.
    QSet<QString> present;
    while (query.next()) present.insert(query.value(0).toString().toLower());
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return fail(path, SqlFault::cause(query.lastError()), error);
    const int32_t fileVersion = query.value(0).toInt();
    // Ends the read before complete starts its write transaction on the same connection.
    query.finish();
    // A file stamped 0 must hold the tables marked 1, while one marked 2 may be absent and is
    // added below. A file newer than the schema is accepted and not stamped down.
    const int32_t held = std::max(fileVersion, 1);
    for (const Table& t : m_tables)
        if (t.since <= held && !present.contains(t.name.toLower()))
            return fail(path, QStringLiteral("table ") + t.name + QStringLiteral(" missing"),
                        error);
    if (fileVersion >= m_version) return true;
    QString why;
    return complete(db, fileVersion, &why) || fail(path, why, error);
}

}  // namespace zeq
