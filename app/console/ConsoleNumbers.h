#pragma once

#include <QString>

// The console's number texts: decimal and upper-case hexadecimal without leading zeros.
namespace zeq::ConsoleNumbers {

// The text read as a number, rounded to a whole 32-bit number, in hexadecimal (-1 is FFFFFFFF).
// A text that is no number raises Type mismatch; beyond 32 bits, Overflow.
QString hexForm(const QString& text);
QString hexForm(double value);
// hexForm, or the text as it stands when it is no number.
QString hexFormOrSame(const QString& text);

}  // namespace zeq::ConsoleNumbers
