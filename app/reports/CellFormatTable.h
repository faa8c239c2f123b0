#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>

#include "app/reports/CellFormat.h"

namespace zeq {

// The distinct cell formats of one sheet, each held once: a sheet's cells share a few dozen
// formats, so a cell holds the index of its format and copying cells copies indices.
class CellFormatTable {
public:
    using Index = uint32_t;
    // The index of no format: a cell never formatted, which shows the sheet's default.
    static constexpr Index None = 0;

    // The index of `format`, added when the table does not hold it yet; never None.
    Index intern(const CellFormat& format);
    // The format of an index intern gave; it stays valid while the table lives.
    const CellFormat& at(Index index) const { return m_formats[index - 1]; }

private:
    struct Hash {
        size_t operator()(const CellFormat& format) const;
    };

    std::deque<CellFormat> m_formats;
    std::unordered_map<CellFormat, Index, Hash> m_indexes;
};

}  // namespace zeq
