#pragma once

#include <QString>

#include "app/reports/CellValue.h"

namespace zeq {

// The text a report cell shows for its value under its number format: texts as they are;
// numbers by "General" (at most `digits` significant digits, exponent form as the value texts
// write it), "0" and "0.00" (fixed decimals) or "0.00E+00" (exponent form). An unknown format
// shows numbers as General.
namespace CellText {

QString display(const CellValue& value, const QString& numberFormat, int digits = 15);
// True for the integer and double values, which General aligns right.
bool isNumber(const CellValue& value);

}  // namespace CellText

}  // namespace zeq
