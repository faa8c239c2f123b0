#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <array>
#include <cstdint>
#include <optional>

class QDate;

namespace zeq {

// The history window's search: which of the 29 listed columns are shown, the date range and the
// search criterion of the options dialog, and the remembered order. Builds one parameterised
// statement; table and column names come only from the fixed list, every value is bound.
class HistoryQuery {
public:
    static constexpr int kEntries = 29;
    // What the criterion list shows when no criterion is chosen.
    static inline const QString NoCriterion = QStringLiteral("- Search For -");

    struct Entry {
        QString caption;     // the text of the check-box list
        QString resultName;  // the field name of the result (and the grid's header)
        QString table;       // "profile", "meter", "technician" or "company"
        QString column;      // the schema's column; empty when the database has none
        QString sortColumn;  // the profile's column the entry orders by
        // An entry the database has no column for is left out of the list and the query.
        bool offered() const { return !column.isEmpty(); }
    };
    static const std::array<Entry, kEntries>& entries();
    static const std::array<int, 6>& defaultTicks();

    struct Statement {
        QString sql;  // empty when no entry is ticked
        QVariantList values;
    };

    // Public texts set by the window's creator.
    QString DateStart;
    QString DateEnd;
    QString CriteriaType;
    QString CriteriaData;

    std::array<bool, kEntries> ticked{};
    int16_t iSortBy = 1;
    bool bSortAscending = true;

    // The date boxes' captions, which a date that cannot be read is told by.
    static inline const QString StartDateBox = QStringLiteral("Start Date");
    static inline const QString EndDateBox = QStringLiteral("End Date");

    // A date as the date boxes show it: the locale's short form with a four-digit year.
    static QString dateText(const QDate& date);
    // A date box's text in that form (days and months of one digit too), or with a two-digit
    // year taken within the century around this year, or as "yyyy-MM-dd" or "M/d/yyyy";
    // nothing when it is none of them.
    static std::optional<QDate> readDate(const QString& text);
    // What a date box holding `text` is told when its text cannot be read; empty when it can.
    static QString dateFault(const QString& box, const QString& text);

    // Raises the date fault for a date text that is no date, Type mismatch for a number
    // criterion that is no number, and "Unknown search criterion" for a criterion the list does
    // not hold. When the sort entry is not ticked it becomes the first ticked one.
    Statement buildQuery();
    // The qualified column of the search condition; empty when there is no condition.
    QString criteriaColumn() const;
    // The search text, as a number for the numeric columns.
    QVariant criteriaValue() const;

    // The list entry the grid column shows (column 0, the profile id, orders as the date);
    // -1 past the last shown column.
    int entryOfGridColumn(int gridColumn) const;

    // The SQL of an entry's result column, as the statement selects it.
    static QString selectExpression(const Entry& entry);

private:
    // Ticked and offered: the entry's column is selected.
    bool shown(int i) const;
    bool hasCriterion() const;
    bool numericCriterion() const;
    static QVariant dateValue(const QString& box, const QString& text);
};

}  // namespace zeq
