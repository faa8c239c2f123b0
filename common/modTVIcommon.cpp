/*
 * Numeric, path and hexadecimal helpers without shared state, together with a row sort and two
 * checksums. HexToDecimal and HexToString both parse through HexToLong and turn what it throws
 * into a reported message and an empty result. SumChecksum and CRC16 first encode their text to
 * code page 1252, so they work on bytes rather than UTF-16 units. QuickSort screens its range and
 * leaves the work to the recursive sortRange, which reaches cells through a bounds-checked
 * accessor.
 */
#include "common/modTVIcommon.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/Cp1252.h"
#include "common/Notifier.h"
#include "common/VbError.h"

namespace zeq::modTVIcommon {

double SignedLog10(double& x) {
    if (x == 0) throw VbError(5, QStringLiteral("Invalid procedure call or argument"));
    if (x > 0) return std::log10(x);
    // For x = -100 the caller's variable becomes 100 and the result is -2.
    x = -x;
    return -std::log10(x);
}

namespace {

double& cell(DoubleArray2D& values, int row, int column) {
    if (row < 0 || row >= int(values.size()) || column < 0 || column >= int(values[row].size()))
        throw VbError::subscriptOutOfRange();
    return values[row][column];
}

// Swaps the key column first, then the others, as the sort always did; both rows are checked
// first so a failing swap leaves them whole.
void swapRows(DoubleArray2D& values, int a, int b, int key, int lastCol) {
    cell(values, a, lastCol);
    cell(values, b, lastCol);
    std::swap(cell(values, a, key), cell(values, b, key));
    for (int c = 0; c <= lastCol; ++c)
        if (c != key) std::swap(cell(values, a, c), cell(values, b, c));
}

void sortRange(DoubleArray2D& values, int key, int lastCol, int lo, int hi, bool ascending) {
    int i = lo;
    int j = hi;
    try {
        // The middle row, an exact half going to the even row.
        const int middle = int(std::nearbyint((double(lo) + double(hi)) / 2));
        // Held by value, since the swaps below may move the pivot's row. Rows 2 to 5 have the
        // midpoint 3.5, so row 4 supplies it.
        const double pivot = cell(values, middle, key);
        auto before = [ascending](double a, double b) { return ascending ? a < b : a > b; };
        while (i <= j) {
            while (i < hi && before(cell(values, i, key), pivot)) ++i;
            while (j > lo && before(pivot, cell(values, j, key))) --j;
            // Rows equal to the pivot are swapped too, and i = j swaps a row with itself; stepping
            // both indexes afterwards is what makes the loop end.
            if (i <= j) {
                swapRows(values, i, j, key, lastCol);
                ++i;
                --j;
            }
        }
    } catch (const std::exception& e) {
        Notifier::show(errorDescription(e));
        // Only this range is given up: the calling level still goes on to its other part.
        return;
    }
    // By now no row in lo..j belongs after the pivot and none in i..hi before it, so the two parts
    // can be sorted independently.
    if (lo < j) sortRange(values, key, lastCol, lo, j, ascending);
    if (i < hi) sortRange(values, key, lastCol, i, hi, ascending);
}

}  // namespace

void QuickSort(DoubleArray2D& values, int key, int lastCol, int lo, int hi, bool ascending) {
    if (lo >= hi) return;  // nothing to order
    sortRange(values, key, lastCol, lo, hi, ascending);
}

DbPathRecord SplitPath(const QString& path) {
    DbPathRecord record;
    record.FullPath = path;
    const qsizetype lastSeparator = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    const qsizetype lastDot = path.lastIndexOf(u'.');
    // For "C:\data\a.mdb" this gives Ext ".mdb", Dir "C:\data\" and FileName "a.mdb", extension
    // included. Without a separator lastSeparator is -1, so Dir is empty and FileName is the whole
    // path.
    if (lastDot >= 0) {
        record.Ext = path.mid(lastDot);
        record.Dir = path.left(lastSeparator + 1);
        record.FileName = path.mid(lastSeparator + 1);
    } else {
        const bool slashes = lastSeparator >= 0 && path[lastSeparator] == u'/';
        record.Dir = path + (slashes ? u'/' : u'\\');
    }
    const qsizetype colon = path.indexOf(u':');
    if (colon >= 0) record.Drive = path.left(colon + 1);
    return record;
}

namespace {

VbError invalidProcedureCall() {
    return {5, QStringLiteral("Invalid procedure call or argument")};
}

bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

}  // namespace

QString PadRight(const QString& text, const QString& pad, int16_t length) {
    if (length < 0) throw invalidProcedureCall();
    // Tested before the pad, so an empty pad is accepted when nothing has to be filled.
    if (text.size() >= length) return text.left(length);
    if (pad.isEmpty()) throw invalidProcedureCall();
    return text + QString(length - text.size(), pad[0]);
}

bool IsHex(const QString& text) {
    if (text.isEmpty()) return false;
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c == u'\b' || isHexDigit(c); });
}

int32_t HexToLong(const QString& digits) {
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isHexDigit))
        throw VbError::typeMismatch();
    qsizetype first = 0;
    while (first < digits.size() - 1 && digits[first] == u'0') ++first;
    // Only digits after the leading zeros count: "00000000FF" leaves "FF" and gives 255. The loop
    // above stops at the last digit, so "000" still leaves one "0" to convert.
    if (digits.size() - first > 8) throw VbError::overflow();
    return int32_t(digits.mid(first).toUInt(nullptr, 16));
}

QString HexToDecimal(const QString& text) {
    if (text.isEmpty()) return {};
    try {
        return QString::number(HexToLong(text));
    } catch (const std::exception& e) {
        Notifier::reportError(QStringLiteral("modTVIcommon:HexToDecimal"), e);
        return {};
    }
}

QString HexToString(const QString& text) {
    if (text.isEmpty()) return {};
    try {
        QByteArray codes;
        for (qsizetype i = 0; i < text.size(); i += 2)
            codes.append(char(HexToLong(text.mid(i, 2))));
        return Cp1252::decode(codes);
    } catch (const std::exception& e) {
        Notifier::reportError(QStringLiteral("modTVIcommon:HexToString"), e);
        return {};
    }
}

QString SumChecksum(const QString& text) {
    uint32_t sum = 0;
    // The cast keeps bytes from 0x80 up positive where char is signed: 0xE9 adds 233, not -23.
    for (const char byte : Cp1252::encode(text)) sum += uint8_t(byte);
    return HexByte(int32_t(sum % 256));
}

QString HexByte(int32_t value) {
    const QString hex = QString::number(uint32_t(value), 16).toUpper();
    return hex.size() == 1 ? u'0' + hex : hex;
}

QString CRC16(const QString& text) {
    if (text.isEmpty()) throw VbError::subscriptOutOfRange();
    return QString::number(CRC16Bytes(Cp1252::encode(text)), 16).toUpper();
}

int32_t CRC16Bytes(const QByteArray& bytes) {
    uint32_t reg = 0xFFFF;
    // Moves one message bit into the low end of the 16-bit register; the polynomial is applied
    // when the bit pushed out at the top was 1, so that bit is read before the shift.
    const auto shiftIn = [&reg](bool bit) {
        const bool top = reg & 0x8000;
        reg = ((reg << 1) & 0xFFFF) | (bit ? 1 : 0);
        if (top) reg ^= 0x1021;
    };
    for (const char c : bytes) {
        const auto byte = uint8_t(c);
        if (byte == 0) break;  // a zero byte ends the message
        for (int bit = 7; bit >= 0; --bit) shiftIn((byte >> bit) & 1);
    }
    // Sixteen zero bits push the last message bits right through the register; without them those
    // bits would not have their full effect on the result.
    for (int i = 0; i < 16; ++i) shiftIn(false);  // the augmentation
    return int32_t(reg);
}

}  // namespace zeq::modTVIcommon
