#include "common/SqlSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <algorithm>

#include "common/SqlConnection.h"
#include "common/SqlTransaction.h"

namespace zeq {

namespace {

// SQLite's answer for a file that is no database (SQLITE_NOTADB).
const QString kNotADatabaseCode = QStringLiteral("26");

bool setError(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

}  // namespace

SqlSchema::SqlSchema(QString kind, QList<Table> tables, QStringList indexes)
    : m_kind(std::move(kind)), m_tables(std::move(tables)), m_indexes(std::move(indexes)) {
    for (const Table& t : m_tables) m_version = std::max(m_version, t.since);
}

bool SqlSchema::fail(const QString& path, const QString& what, QString* error) const {
    return setError(error, m_kind + u' ' + path + QStringLiteral(": ") + what);
}

bool SqlSchema::create(QSqlDatabase& db, QString* error) const {
    return complete(db, 0, error);
}

// One transaction: a file is never left with part of a version's tables.
bool SqlSchema::complete(QSqlDatabase& db, int32_t fileVersion, QString* error) const {
    SqlTransaction transaction(db);
    if (!transaction.active()) return setError(error, transaction.error());
    {
        QSqlQuery query(db);
        const auto run = [&](const QString& sql) {
            return query.exec(sql) || setError(error, query.lastError().text());
        };
        for (const Table& t : m_tables) {
            if (t.since <= fileVersion) continue;
            if (!run(QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (%2)")
                         .arg(t.name, t.columns)))
                return false;
        }
        for (const QString& sql : m_indexes)
            if (!run(sql)) return false;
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
    if (missing == Missing::Make && !path.isEmpty() && !QFileInfo::exists(path) &&
        !makeFile(path, error))
        return nullptr;
    auto connection = SqlConnection::open(path, error);
    if (!connection || !adopt(connection->db(), path, error)) return nullptr;
    return connection;
}

bool SqlSchema::makeFile(const QString& path, QString* error) const {
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        return fail(path, QStringLiteral("the folder cannot be made"), error);
    // A name of its own beside the file, made as any new file is (the user's mask applies).
    const QString scratch =
        target.absoluteFilePath() + u'.' + QUuid::createUuid().toString(QUuid::Id128);
    QString why = QStringLiteral("the file cannot be made");
    if (!QFile(scratch).open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(path, why, error);
    bool built = false;
    {
        auto connection = SqlConnection::open(scratch, &why);
        built = connection && create(connection->db(), &why);
    }
    // Refuses to replace a file: one made meanwhile by another program is the one opened.
    if (built && QFile::rename(scratch, path)) return true;
    QFile::remove(scratch);
    if (built && QFileInfo::exists(path)) return true;
    return fail(path, why, error);
}

bool SqlSchema::adopt(QSqlDatabase& db, const QString& path, QString* error) const {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        const QSqlError e = query.lastError();
        return fail(
            path,
            e.nativeErrorCode() == kNotADatabaseCode ? QStringLiteral("not a database") : e.text(),
            error);
    }
    QSet<QString> present;
    while (query.next()) present.insert(query.value(0).toString().toLower());
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return fail(path, query.lastError().text(), error);
    const int32_t fileVersion = query.value(0).toInt();
    query.finish();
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
