#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QLineEdit;

// Shared routines of the program's windows: number texts while they are typed, the wide-number
// conversions of the status report masks, and the small conversions of the editor.
namespace zeq::modCommonRoutines {

// The value of a text that is a number, or nothing (no number, or beyond a double).
std::optional<double> NumericValue(const QString& text);

// What a number box holds: a decimal value kept to 7 significant digits while it is typed, or a
// whole number stored as an integer, which keeps every digit typed.
enum class NumberKind { Decimal, WholeNumber };

// A number text as it is typed, cut to 7 significant digits (6 below 1 when all 7 are used).
// A text that is no number yet, or ends in ".", "e", "E", "-" or "+", comes back unchanged.
// Leading zeros go; trailing zeros typed after "." stay unless `flag` is set. What the text
// becomes never changes with the form: a plain text stays plain and an exponent stays as typed
// (its sign added), so every key typed next extends the number typed. "1.2345678" shows
// "1.2345680", "1.5e3" "1.5E+3", "2.5e-0" "2.5E-0", "0.00001" "0.00001", "05" "5".
QString FormatNumericText(const QString& text, bool flag = false,
                          NumberKind kind = NumberKind::Decimal);
// Formats the box's text in place, keeping the caret where it was as seen from the text's end.
void FormatNumericTextBox(QLineEdit& box, NumberKind kind = NumberKind::Decimal);

// The value of hexadecimal text, taken in chunks of up to 7 digits, so any length converts.
// Empty: Division by zero; not hexadecimal: Type mismatch.
double HexToDouble(const QString& text);

// The binary digits of a number's integer part ("0" for 0); a negative number, or one whose
// integer part is 0 without being 0, gives "". Beyond 79228162514264337593543950335:
// Overflow; a text that is no number: Type mismatch.
QString DecimalToBinary(double number);
QString DecimalToBinary(const QString& number);

// Upper-case hexadecimal of binary digits (blanks ignored, padded to whole groups of four);
// "Error - Argument not a binary string" for any other character.
QString BinaryToHex(const QString& text);

// Hexadecimal of a decimal text of any size up to the 28-digit range (beyond: Overflow); a
// text that is no number gives "".
QString DecimalToHex(const QString& text);

// Receives the report text of a routine that traps its errors (the program's LogError).
using ErrorReport = std::function<void(const QString& text)>;

// True when the two values have a bit in common, also beyond 32 bits. A failure is reported as
// "Error in modCommonRoutines:AndForLarge" and gives False.
bool AndForLarge(double a, double b, const ErrorReport& logError);

// (value - 32) x 5 / 9 of a numeric text, else 0.
double FahrenheitToCelsius(const QString& text);

// A user's text as a menu entry or a frame's caption shows it as it stands: those take "&" as
// the mark of a shortcut key, so each "&" is doubled ("Set & Co" as "Set && Co").
QString CaptionText(const QString& text);

// Names of the analogue signal types 1 (0 to 5 V), 2 (4 to 20 mA) and 3 (0 to 10 V); "" else.
QString SignalName(int16_t type);
QString DesiredSignalCaption(int16_t type);
QString SignalUnitName(int16_t type);

}  // namespace zeq::modCommonRoutines
