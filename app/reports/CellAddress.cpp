/*
 * Converts between cell names such as "C2" and numbers, treating the column letters as base 26
 * with digits 1 to 26 and no zero.
 */
#include "app/reports/CellAddress.h"

namespace zeq {

std::optional<CellAddress> CellAddress::parse(const QString& text) {
    qsizetype i = 0;
    int64_t column = 0;
    for (; i < text.size(); ++i) {
        const char16_t letter = text[i].toUpper().unicode();
        if (letter < u'A' || letter > u'Z') break;
        // At most three letters and seven digits keep both numbers well within int32_t.
        if (i >= 3) return std::nullopt;
        // "AB" gives 1, then 1 * 26 + 2 = 28.
        column = column * 26 + (letter - u'A' + 1);
    }
    if (i == 0 || i == text.size()) return std::nullopt;
    int64_t row = 0;
    for (qsizetype j = i; j < text.size(); ++j) {
        if (text[j] < QLatin1Char('0') || text[j] > QLatin1Char('9') || j - i >= 7)
            return std::nullopt;
        row = row * 10 + (text[j].unicode() - '0');
    }
    if (row < 1) return std::nullopt;
    return CellAddress{int32_t(row), int32_t(column)};
}

QString CellAddress::columnName(int32_t column) {
    QString name;
    while (column > 0) {
        // Taking 1 off first makes 26 a single "Z"; 28 gives "B", then 27 / 26 = 1 gives "A".
        const int32_t digit = (column - 1) % 26;
        name.prepend(QLatin1Char(char('A' + digit)));
        column = (column - 1) / 26;
    }
    return name;
}

}  // namespace zeq
