#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// The one conversion between numbers and their texts: device values, documents, fingerprints and
// database text columns all go through it, so a value is written the same way everywhere.
namespace zeq::ValueText {

// At most 15 significant digits, no trailing zeros, "." as decimal separator, exponent form
// ("1E-05", "1.5E+15") below 0.0001 and from 1E15 on; minus zero is "0".
// A value that is not finite raises Overflow.
QString fromDouble(double value);
QString fromInt(qint64 value);
// "True" / "False".
QString fromBool(bool value);

// Surrounding blanks and a sign allowed, decimal and exponent forms; "," is read as the decimal
// separator when the text has no ".". No number: Type mismatch; beyond a double: Overflow.
double toDouble(const QString& text);
std::optional<double> tryDouble(const QString& text);
// As tryDouble, but a text beyond a double is no number either: for entries and outside texts
// that take any text, where an overflow must not escape.
std::optional<double> tryFiniteDouble(const QString& text);

// Integer conversions round an exact half to even; out of range is Overflow.
int32_t toInt32(const QString& text);
int16_t toInt16(const QString& text);
int32_t roundToInt32(double value);
int16_t roundToInt16(double value);

// "True"/"False" in any case, or a number (0 False, else True); anything else Type mismatch.
bool toBool(const QString& text);

}  // namespace zeq::ValueText
