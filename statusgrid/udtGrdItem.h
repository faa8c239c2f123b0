#pragma once

#include <QString>
#include <cstdint>

namespace zeq {

// One status item of the status grid.
struct udtGrdItem {
    QString Name;
    // Grid row that shows the item (1 = first row under the header); 0 = hidden.
    int16_t Row = 0;
    // 0 or more: decimals of the value; negative: the compact scientific form.
    int16_t Format = 0;
    QString Value;
    QString Counts;
    QString EU;
    // Position in the item list, from 0.
    int16_t Index = 0;

    bool operator==(const udtGrdItem&) const = default;
};

}  // namespace zeq
