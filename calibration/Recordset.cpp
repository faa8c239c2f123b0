/*
 * Runs SQL with bound values and turns the current row's columns into checked numbers or text.
 * Opening reads every row into memory, and each typed getter goes through the same column look-up,
 * so the end-of-rows and unknown-column errors arise in one place. The integer getters round first
 * and check the range afterwards.
 */
#include "calibration/Recordset.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <limits>

#include "common/SqlSteps.h"
#include "common/VbError.h"

namespace zeq {

namespace {

template <typename Int>
Int wholeNumber(double value) {
    // NaN needs its own test because both comparisons are false for it, and casting it to an
    // integer is undefined.
    if (std::isnan(value) || value < double(std::numeric_limits<Int>::min()) ||
        value > double(std::numeric_limits<Int>::max()))
        throw VbError::overflow();
    return Int(value);
}

}  // namespace

QSqlQuery Recordset::run(QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    SqlSteps::prepare(query, sql);
    for (const QVariant& v : values) query.addBindValue(v);
    SqlSteps::exec(query);
    return query;
}

Recordset Recordset::open(QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    QSqlQuery query = run(db, sql, values);
    Recordset rs;
    while (query.next()) rs.m_rows.append(query.record());
    // next() returns false at the end and on a failure alike; without this check a broken read
    // would pass for a short result.
    if (query.lastError().isValid()) throw VbError::service(query.lastError().text());
    return rs;
}

QVariant Recordset::value(const QString& column) const {
    if (atEnd())
        throw VbError(3021, QStringLiteral("Either BOF or EOF is True, or the current record has "
                                           "been deleted. Requested operation requires a current "
                                           "record."));
    const QSqlRecord& row = m_rows[m_position];
    const int index = row.indexOf(column);
    if (index < 0)
        throw VbError(3265, QStringLiteral("Item cannot be found in the collection corresponding "
                                           "to the requested name or ordinal."));
    return row.value(index);
}

double Recordset::doubleValue(const QString& column) const {
    const QVariant v = value(column);
    // Tested before the conversion, which could turn a typed Null into 0.
    if (v.isNull()) throw VbError::invalidUseOfNull();
    bool ok = false;
    const double number = v.toDouble(&ok);
    if (!ok) throw VbError::typeMismatch();
    return number;
}

float Recordset::singleValue(const QString& column) const {
    const double number = doubleValue(column);
    // Only finite values can overflow here: 1e39 raises, while an infinity or NaN passes through.
    if (std::isfinite(number) && std::abs(number) > double(std::numeric_limits<float>::max()))
        throw VbError::overflow();
    return float(number);
}

int32_t Recordset::int32Value(const QString& column) const {
    return wholeNumber<int32_t>(std::nearbyint(doubleValue(column)));
}

int16_t Recordset::int16Value(const QString& column) const {
    // In the default rounding mode halves go to the even number: 2.5 gives 2 and 3.5 gives 4,
    // while 32767.5 becomes 32768 and overflows.
    return wholeNumber<int16_t>(std::nearbyint(doubleValue(column)));
}

QString Recordset::textValue(const QString& column) const {
    return value(column).toString();
}

}  // namespace zeq
