#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace zeq::modCommon {

// Left-pads with "0" to `width`; a text of that length or longer comes back uncut.
QString ZeroPad(QString text, int16_t width);

// Number of dimensions of an array, 0 when it holds nothing.
template <typename T>
int16_t ArrayDimensionCount(const std::vector<T>& array) {
    return array.empty() ? 0 : 1;
}
template <typename T>
int16_t ArrayDimensionCount(const std::vector<std::vector<T>>& array) {
    return array.empty() ? 0 : 2;
}
inline int16_t ArrayDimensionCount(const QStringList& array) { return array.isEmpty() ? 0 : 1; }

// A number text with an exponent of magnitude 8 or more rewritten in fixed-point form, so that
// very small table values leave without an exponent; smaller exponents are only normalised.
// A text that cannot be read comes back unchanged.
QString Exp2Normal(const QString& text);

}  // namespace zeq::modCommon
