/*
 * Reads, inserts and updates single rows of the history database, keeping each row as values by
 * column name plus the set of columns changed since it was loaded. Table and column names cannot
 * be bound as SQL parameters, so they are looked up in HistorySchema before they enter a
 * statement, while values are bound. Rows come in through selectWhere, which load and insertNew
 * build on, and go out through update.
 */
#include "profile/HistoryRow.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "common/SqlSteps.h"
#include "common/VbError.h"
#include "profile/HistorySchema.h"

namespace zeq {

namespace {

constexpr int kItemNotFound = 3265;

// Does not escape a quote inside the name, so it is meant for names that came back from the schema
// lookup.
QString quoted(const QString& name) { return u'"' + name + u'"'; }

// The query has to stand on a row that includes an id column. Filling through setValue marks each
// column as changed, which selectWhere undoes; otherwise the next update would write them all
// back.
HistoryRow rowFrom(const QString& table, const QSqlQuery& query) {
    const QSqlRecord record = query.record();
    HistoryRow row(table, query.value(QStringLiteral("id")).toLongLong());
    for (int i = 0; i < record.count(); ++i) row.setValue(record.fieldName(i), query.value(i));
    return row;
}

}  // namespace

HistoryRow::HistoryRow(QString table, qint64 id) : m_table(checkedTable(table)), m_id(id) {}

QString HistoryRow::checkedTable(const QString& table) {
    const QString name = HistorySchema::tableName(table);
    if (name.isEmpty())
        throw VbError(kItemNotFound, QStringLiteral("Table not in the history database: ") + table);
    return name;
}

QString HistoryRow::checkedColumn(const QString& column) const {
    const QString name = HistorySchema::columnName(m_table, column);
    if (name.isEmpty())
        throw VbError(kItemNotFound,
                      QStringLiteral("Item cannot be found in the collection corresponding to "
                                     "the requested name or ordinal."));
    return name;
}

void HistoryRow::setValue(const QString& column, const QVariant& value) {
    const QString name = checkedColumn(column);
    m_values.insert(name, value);
    m_changed.insert(name);
}

// A column that was not loaded and one holding NULL both give nothing, but a name the schema does
// not know raises.
std::optional<QVariant> HistoryRow::value(const QString& column) const {
    const QVariant v = m_values.value(checkedColumn(column));
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v;
}

HistoryRow HistoryRow::insertNew(QSqlDatabase& db, const QString& table) {
    const QString name = checkedTable(table);
    QSqlQuery query(db);
    SqlSteps::prepare(query, QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(name)));
    SqlSteps::exec(query);
    // Read back by its new id so that the row holds the defaults the database filled in.
    const auto loaded = load(db, name, query.lastInsertId().toLongLong());
    if (!loaded) throw VbError::service(QStringLiteral("New row not found in ") + name);
    return *loaded;
}

void HistoryRow::update(QSqlDatabase& db) {
    if (m_changed.isEmpty()) return;
    QStringList assignments;
    QList<QVariant> values;
    for (const QString& column : m_changed) {
        // The id is the key of the WHERE clause, so it is not assigned.
        if (column == QStringLiteral("id")) continue;
        assignments << quoted(column) + QStringLiteral(" = ?");
        values << m_values.value(column);
    }
    QSqlQuery query(db);
    SqlSteps::prepare(query, QStringLiteral("UPDATE %1 SET %2 WHERE id = ?")
                                 .arg(quoted(m_table), assignments.join(QStringLiteral(", "))));
    // Bound in the order the assignments were built, with the id last for the WHERE clause.
    for (const QVariant& v : values) query.addBindValue(v);
    query.addBindValue(m_id);
    SqlSteps::exec(query);
    // Reached only when the statement has run, so after an error the columns stay marked for
    // another update.
    m_changed.clear();
}

std::optional<HistoryRow> HistoryRow::load(QSqlDatabase& db, const QString& table, qint64 id) {
    const QList<HistoryRow> rows = selectWhere(db, table, QStringLiteral("id"), id);
    if (rows.isEmpty()) return std::nullopt;
    return rows.first();
}

QList<HistoryRow> HistoryRow::selectWhere(QSqlDatabase& db, const QString& table,
                                          const QString& column, const QVariant& value) {
    const QString name = checkedTable(table);
    // The temporary row with id 0 serves only to check the column name against this table.
    const QString key = HistoryRow(name, 0).checkedColumn(column);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    SqlSteps::prepare(query, QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY rowid")
                                 .arg(quoted(name), quoted(key)));
    // A NULL value finds no rows, as "= NULL" is not true in SQL.
    query.addBindValue(value);
    SqlSteps::exec(query);
    QList<HistoryRow> rows;
    while (query.next()) {
        HistoryRow row = rowFrom(name, query);
        row.m_changed.clear();
        rows.append(std::move(row));
    }
    return rows;
}

}  // namespace zeq
