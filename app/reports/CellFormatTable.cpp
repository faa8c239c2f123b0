/*
 * Stores each distinct format once and gives equal formats the same index, found through a hash
 * map.
 */
#include "app/reports/CellFormatTable.h"

#include <QHashFunctions>

namespace zeq {

// Formats that compare equal must hash equal, so only fields that operator== compares may go in
// here.
size_t CellFormatTable::Hash::operator()(const CellFormat& f) const {
    const auto& b = f.borders;
    return qHashMulti(0, f.fontName, f.fontSize, f.bold, f.italic, int(f.hAlign), int(f.vAlign),
                      f.wrap, f.shrink, f.numberFormat, int(b[0]), int(b[1]), int(b[2]), int(b[3]),
                      f.interiorColorIndex);
}

CellFormatTable::Index CellFormatTable::intern(const CellFormat& format) {
    const auto found = m_indexes.find(format);
    if (found != m_indexes.end()) return found->second;
    m_formats.push_back(format);
    // Taken after the append, so the first index is 1 and 0 stays free for None.
    const Index index = Index(m_formats.size());
    m_indexes.emplace(format, index);
    return index;
}

}  // namespace zeq
