#pragma once

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>

class QSqlDatabase;
class QSqlQuery;

namespace zeq {

// The rows of one query, all fetched when it runs (as a client-side cursor did), so the row
// count is known before the first row is read. A cursor walks them forward.
class Recordset {
  public:
    // Runs `sql` with `values` bound in order; a failure raises VbError.
    static Recordset open(QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
    // Runs a statement with `values` bound in order and hands back the executed query; a
    // failure raises VbError.
    static QSqlQuery run(QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

    int RecordCount() const { return int(m_rows.size()); }
    bool atEnd() const { return m_position >= m_rows.size(); }
    void MoveNext() { ++m_position; }

    // The current row's column (any letter case). At the end: error 3021; an unknown column:
    // error 3265.
    QVariant value(const QString& column) const;
    bool isNull(const QString& column) const { return value(column).isNull(); }
    // Null raises Invalid use of Null, a text that is no number Type mismatch, a number outside
    // the type Overflow.
    double doubleValue(const QString& column) const;
    float singleValue(const QString& column) const;
    int32_t int32Value(const QString& column) const;
    int16_t int16Value(const QString& column) const;
    // Null reads as an empty text.
    QString textValue(const QString& column) const;

  private:
    QList<QSqlRecord> m_rows;
    qsizetype m_position = 0;
};

}  // namespace zeq
