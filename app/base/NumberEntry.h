#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "app/services/DialogService.h"

class QLineEdit;

// The number-entry routines of cCrypto (its cipher is app/settings/cCrypto.h): the key filters
// of the editor's number boxes (on ANSI key codes, see AnsiKeyFilter), the range checks run when
// a box loses the focus, and bus id padding.
namespace zeq::cCrypto {

// Digits, "-", ".", ",", ":", "E", "e", backspace, TAB and DEL pass, any other key becomes 0;
// Esc also puts `focusText` back into `activeControl`. KeyAscii is changed in place. The ","
// is a decimal point: the box's entry rule (DecimalText) shows it as ".".
int16_t FilterNumericKey(int16_t& KeyAscii, QLineEdit& activeControl, const QString& focusText);
// The same for the bus id box: hexadecimal digits and backspace pass.
int16_t FilterHexKey(int16_t& KeyAscii, QLineEdit& activeControl, const QString& focusText);

// An empty text, or a number from 0 to 65535; otherwise the range message (a message box with
// the exclamation icon) and False.
bool ValidUnsigned16(const QString& text, DialogService& dialogs);
// An empty text, or a number from 25000 to 65000; otherwise the range message and False.
bool ValidCarrierFrequency(const QString& text, DialogService& dialogs);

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

// A one-character text gets a "0" in front, in the caller's variable too.
QString PadTo2(QString& text);

}  // namespace zeq::cCrypto
