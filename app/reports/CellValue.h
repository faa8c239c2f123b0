#pragma once

#include <QString>
#include <cstdint>
#include <variant>

namespace zeq {

// What a report cell holds: nothing, a text, a 32-bit integer or a double, each kept as given.
using CellValue = std::variant<std::monostate, QString, int32_t, double>;

}  // namespace zeq
