#pragma once

#include <QString>
#include <cstdint>
#include <type_traits>

#include "profile/HistoryRow.h"

// Reading a parent row's columns into a class's fields: a column holding no value leaves the
// field as it was; a value that does not convert raises (Type mismatch, Overflow).
namespace zeq::RowValue {

void read(const HistoryRow& row, const QString& column, QString& field);
void read(const HistoryRow& row, const QString& column, double& field);
void read(const HistoryRow& row, const QString& column, int32_t& field);
void read(const HistoryRow& row, const QString& column, bool& field);

template <typename E>
    requires std::is_enum_v<E>
void read(const HistoryRow& row, const QString& column, E& field) {
    auto value = static_cast<int32_t>(field);
    read(row, column, value);
    field = static_cast<E>(value);
}

// A double as the database receives it: through its value text (15 significant digits).
double asStored(double value);

}  // namespace zeq::RowValue
