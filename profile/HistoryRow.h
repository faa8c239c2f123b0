#pragma once

#include <QMap>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

namespace zeq {

// The row a save or a load stands on (a profile or meter row): its parts write their columns
// into it and read them from it; the owner stores it. Column names are matched without regard
// to case and only from the schema; values are always bound.
class HistoryRow {
public:
    HistoryRow(QString table, qint64 id);

    const QString& table() const { return m_table; }
    qint64 id() const { return m_id; }

    // A column the table lacks raises error 3265, as a recordset does.
    void setValue(const QString& column, const QVariant& value);
    // Nothing when the column holds no value.
    std::optional<QVariant> value(const QString& column) const;

    // Adds a row with the table's defaults and returns it with its new id.
    static HistoryRow insertNew(QSqlDatabase& db, const QString& table);
    // Writes the columns set since the row was made or loaded.
    void update(QSqlDatabase& db);
    static std::optional<HistoryRow> load(QSqlDatabase& db, const QString& table, qint64 id);
    // Rows whose `column` equals `value`, in insertion order.
    static QList<HistoryRow> selectWhere(QSqlDatabase& db, const QString& table,
                                         const QString& column, const QVariant& value);

private:
    QString checkedColumn(const QString& column) const;
    static QString checkedTable(const QString& table);

    QString m_table;
    qint64 m_id;
    QMap<QString, QVariant> m_values;  // keyed by the schema's spelling
    QSet<QString> m_changed;
};

}  // namespace zeq
