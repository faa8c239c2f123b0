#include "app/settings/HistoryRecords.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "common/SqlConnection.h"
#include "common/SqlSteps.h"
#include "common/ValueText.h"
#include "common/VbError.h"
#include "profile/HistorySchema.h"

namespace zeq {

namespace {

QString cellText(const QVariant& value) {
    if (value.isNull()) return {};
    switch (value.typeId()) {
        case QMetaType::Double:
            return ValueText::fromDouble(value.toDouble());
        case QMetaType::LongLong:
        case QMetaType::Int:
            return ValueText::fromInt(value.toLongLong());
        default:
            return value.toString();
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
    QSqlQuery query(connection->db());
    query.setForwardOnly(true);
    SqlSteps::prepare(query, statement.sql);
    for (const QVariant& v : statement.values) query.addBindValue(v);
    SqlSteps::exec(query);

    HistoryRecords out;
    const QSqlRecord record = query.record();
    const int count = record.count();
    for (int i = 0; i < count; ++i) out.fields << record.fieldName(i);
    while (query.next()) {
        QStringList row;
        row.reserve(count);
        for (int i = 0; i < count; ++i) row << cellText(query.value(i));
        out.rows.append(std::move(row));
    }
    return out;
}

}  // namespace zeq
