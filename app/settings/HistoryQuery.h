#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <array>
#include <cstdint>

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

    // Raises Type mismatch for a date text that is no date or a number criterion that is no
    // number, and "Unknown search criterion" for a criterion the list does not hold. When the
    // sort entry is not ticked it becomes the first ticked one.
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
    static QVariant dateValue(const QString& text);
};

}  // namespace zeq
