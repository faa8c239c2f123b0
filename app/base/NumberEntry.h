#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class QLineEdit;

// The number-entry routines of cCrypto (its cipher is app/settings/cCrypto.h): the key filters
// of the editor's number boxes (on ANSI key codes, see AnsiKeyFilter), the checks of what a box
// stores (run when it is left and when it is stored), their messages, and bus id padding.
namespace zeq::cCrypto {

// Digits, "-", ".", ",", ":", "E", "e", backspace, TAB and DEL pass, any other key becomes 0;
// Esc also puts `focusText` back into `activeControl`. KeyAscii is changed in place. The ","
// is a decimal point: the box's entry rule (DecimalText) shows it as ".".
int16_t FilterNumericKey(int16_t& KeyAscii, QLineEdit& activeControl, const QString& focusText);
// The same for the bus id box: hexadecimal digits and backspace pass.
int16_t FilterHexKey(int16_t& KeyAscii, QLineEdit& activeControl, const QString& focusText);

// Why a box's text cannot be stored as it stands, said after the text ("is not between 0 and
// 999"); empty when it can. A text beyond a double, a lone "-" or "," and an exponent without
// digits are no number.
QString NotBetween(double low, double high);
// A number; an empty text only where `emptyAllowed`.
QString NumberFault(const QString& text, bool emptyAllowed);
// A number from `low` to `high`; an empty text only where `emptyAllowed`.
QString RangeFault(const QString& text, double low, double high, bool emptyAllowed);
// A whole number, its digits alone (no point, exponent or separator), from `low` to `high`.
QString WholeNumberFault(const QString& text, double low, double high);
// One or two hexadecimal digits.
QString BusIdFault(const QString& text);

// What a decimal box keeps of an entered text: blanks around it gone and "," as the decimal
// point, shown "." ("12,5" is "12.5"); nothing when it cannot become one number as more is
// typed ("1.234,5", "1 234,5", "1.2.3", "e5"). A number's start ("", "-", "1.", "2.5E-")
// stands.
std::optional<QString> DecimalText(const QString& text);
// What a field is told when `text`, entered into it, is not one number and nothing of it was
// put in.
QString NotOneNumber(const QString& field, const QString& text);
// The same told by a box that went back to `kept` ("... so St Pres Ref keeps 7").
QString NotOneNumber(const QString& field, const QString& text, const QString& kept);
// What a whole-number box is told when `text`, entered into it, holds a decimal point, an
// exponent or a thousands separator, and the box went back to `kept`.
QString NotAWholeNumber(const QString& field, const QString& text, const QString& kept);
// What a box is told when `text`, entered into it, `why` (a fault above) and the box went back
// to `kept`: ""70000" is not between 0 and 999, so Output Average keeps 12."; `rule`, when given,
// closes the message.
QString NotTaken(const QString& field, const QString& text, const QString& why,
                 const QString& kept, const QString& rule = {});
// What a box is told, once, when it is left holding a text the program put in (a profile's
// value) that `why`: it stays as the profile holds it, and is saved and written so.
QString ShownAsHeld(const QString& field, const QString& text, const QString& why);

// Why a store stopped at a field (a box, a table cell) holding `text` that `why`: "Output
// Average holds "", which is not a whole number".
QString NotStored(const QString& field, const QString& text, const QString& why);

// A one-character text gets a "0" in front, in the caller's variable too.
QString PadTo2(QString& text);

}  // namespace zeq::cCrypto
