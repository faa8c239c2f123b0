/*
 * Runs one statement on the SQLite profile database and gathers its result as text. The path goes
 * from opening the connection, through the raw SQLite handle inside the Qt driver, to compiling
 * the statement, binding its values and stepping over the rows. A refusal by SQLite on the way
 * becomes a VbError with SQLite's own message, so the caller gets the whole result or an
 * exception.
 */
#include "app/settings/HistoryRecords.h"

#include <sqlite3.h>

#include <QSqlDriver>
#include <memory>

#include "common/SqlConnection.h"
#include "common/ValueText.h"
#include "common/VbError.h"
#include "profile/HistorySchema.h"

namespace zeq {

namespace {

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// The connection's own SQLite handle: the rows are read straight from it, as the driver's
// variant per value and its UTF-16 copy of every text made a refresh of ten thousand profiles
// twice as slow as the statement itself.
sqlite3* handleOf(QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    // The cast below reads an untyped pointer, so it holds only when the variant carries exactly
    // this type.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw VbError::service(QStringLiteral("The profile database is not an SQLite database"));
    return *static_cast<sqlite3* const*>(handle.constData());
}

// SQLite keeps the message of the latest call on the connection, so this must be built before
// another call replaces it.
VbError failure(sqlite3* db) { return VbError::service(QString::fromUtf8(sqlite3_errmsg(db))); }

Statement prepared(sqlite3* db, const HistoryQuery::Statement& statement) {
    sqlite3_stmt* raw = nullptr;
    const QByteArray sql = statement.sql.toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &raw, nullptr) != SQLITE_OK)
        throw failure(db);
    // From here on the statement is finalized on every way out, also when a bind below throws.
    Statement query(raw, &sqlite3_finalize);
    for (int i = 0; i < statement.values.size(); ++i) {
        const QVariant& value = statement.values[i];
        // A value that is neither a double nor a string keeps this result and ends in the
        // exception below; skipping it would leave its parameter unbound, which SQLite treats as
        // NULL.
        int result = SQLITE_MISMATCH;
        if (value.typeId() == QMetaType::Double) {
            // SQLite numbers parameters from 1, so value 0 goes to parameter 1.
            result = sqlite3_bind_double(raw, i + 1, value.toDouble());
        } else if (value.typeId() == QMetaType::QString) {
            const QByteArray text = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy, as `text` is gone when this branch
            // ends, before the first step.
            result = sqlite3_bind_text(raw, i + 1, text.constData(), int(text.size()),
                                       SQLITE_TRANSIENT);
        }
        if (result != SQLITE_OK) throw failure(db);
    }
    return query;
}

QString utf8(const void* bytes, int size) {
    return QString::fromUtf8(static_cast<const char*>(bytes), size);
}

QString cellText(sqlite3_stmt* query, int column) {
    switch (sqlite3_column_type(query, column)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER:
            return ValueText::fromInt(qint64(sqlite3_column_int64(query, column)));
        case SQLITE_FLOAT:
            return ValueText::fromDouble(sqlite3_column_double(query, column));
        case SQLITE_BLOB:
            return utf8(sqlite3_column_blob(query, column), sqlite3_column_bytes(query, column));
        default:
            return utf8(sqlite3_column_text(query, column), sqlite3_column_bytes(query, column));
    }
}

}  // namespace

HistoryRecords HistoryRecords::read(const QString& location,
                                    const HistoryQuery::Statement& statement) {
    if (location.isEmpty()) throw VbError::service(QStringLiteral("Empty database location"));
    if (statement.sql.isEmpty()) throw VbError::service(QStringLiteral("No column is ticked"));
    QString error;
    const auto connection = HistorySchema::open(location, &error);
    if (!connection) throw VbError::service(error);
    sqlite3* db = handleOf(connection->db());
    // Declared after the connection and so destroyed before it: the statement is finalized while
    // the database is still open.
    const Statement query = prepared(db, statement);

    HistoryRecords out;
    const int count = sqlite3_column_count(query.get());
    for (int i = 0; i < count; ++i)
        out.fields << QString::fromUtf8(sqlite3_column_name(query.get(), i)).remove(u'"');
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(query.get())) == SQLITE_ROW) {
        QStringList row;
        row.reserve(count);
        for (int i = 0; i < count; ++i) row << cellText(query.get(), i);
        out.rows.append(std::move(row));
    }
    // The loop ends on any code but SQLITE_ROW. Only SQLITE_DONE means that the rows are complete;
    // after an error the rows read so far are dropped with the exception.
    if (step != SQLITE_DONE) throw failure(db);
    return out;
}

}  // namespace zeq
