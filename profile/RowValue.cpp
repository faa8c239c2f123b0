/*
 * Converts history row values to typed fields by way of their text; a column without a value
 * leaves the field unchanged, so callers set defaults first.
 */
#include "profile/RowValue.h"

#include "common/ValueText.h"

namespace zeq::RowValue {

void read(const HistoryRow& row, const QString& column, QString& field) {
    if (const auto v = row.value(column)) field = v->toString();
}

void read(const HistoryRow& row, const QString& column, double& field) {
    if (const auto v = row.value(column)) field = ValueText::toDouble(v->toString());
}

void read(const HistoryRow& row, const QString& column, int32_t& field) {
    if (const auto v = row.value(column)) field = ValueText::toInt32(v->toString());
}

void read(const HistoryRow& row, const QString& column, bool& field) {
    if (const auto v = row.value(column)) field = ValueText::toBool(v->toString());
}

// Passing through text gives the number that reading the same text back yields.
double asStored(double value) { return ValueText::toDouble(ValueText::fromDouble(value)); }

}  // namespace zeq::RowValue
