#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "common/DbPathRecord.h"
#include "common/DoubleArray2D.h"

// Shared routines of the program that the calibration and band-test libraries compile in too.
namespace zeq::modTVIcommon {

// log10 of |x|, negated when x is below 0; a negative x is replaced by its magnitude in the
// caller's variable. x = 0 raises Invalid procedure call or argument (5).
double SignedLog10(double& x);

// Sorts rows lo..hi of `values` in place by column `key`, moving columns 0 to `lastCol` of each
// row. Equal keys may change order; columns beyond lastCol and rows outside lo..hi stay. A
// failure (an index outside the array) is shown by message and ends that part of the sort.
void QuickSort(DoubleArray2D& values, int key, int lastCol, int lo, int hi, bool ascending);

// Splits a path at its separators ("\" or "/"). A path without "." is taken for a folder: its
// Dir is the path with a separator added and it has no file name or extension. Never fails.
DbPathRecord SplitPath(const QString& path);

// `text` filled on the right with the first character of `pad` up to `length`, or cut to it.
// An empty pad that is needed, or a negative length, raises Invalid procedure call (5).
QString PadRight(const QString& text, const QString& pad, int16_t length);

// True when the text is not empty and every character is a hexadecimal digit or backspace.
bool IsHex(const QString& text);

// The value of hexadecimal digits read as a 32-bit integer (FFFFFFFF is -1); leading zeros
// allowed. Not hexadecimal or empty: Type mismatch; more than 8 digits of value: Overflow.
int32_t HexToLong(const QString& digits);

// The decimal text of the digits' 32-bit value; an empty text gives an empty text. Digits that
// can't be read are shown by message ("Error in modTVIcommon:HexToDecimal") and give "".
QString HexToDecimal(const QString& text);

// Each pair of hexadecimal digits, from the first, becomes the character of that code page
// 1252 code; an odd last digit converts alone. A failure is shown by message and gives "".
QString HexToString(const QString& text);

// The code-page-1252 byte sum of the text modulo 256, as two upper-case hexadecimal digits.
QString SumChecksum(const QString& text);

// Upper-case hexadecimal (negatives as 32 bits) with a "0" in front of a single digit.
QString HexByte(int32_t value);

// CRC16Bytes of the text's code-page-1252 bytes in upper-case hexadecimal without leading
// zeros. An empty text raises Subscript out of range.
QString CRC16(const QString& text);

// CRC-16/AUG-CCITT (polynomial 0x1021, check value 0xE5CC for "123456789") of the bytes up to
// the first zero byte, computed in the augmented form from 0xFFFF; 0 to 65535.
int32_t CRC16Bytes(const QByteArray& bytes);

}  // namespace zeq::modTVIcommon
