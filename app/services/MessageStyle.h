#pragma once

#include <QList>
#include <cstdint>

// The style numbers and answer numbers of the desktop's standard message box, which the program's
// own box takes too: style = button set (0 to 5) + icon (16, 32, 48, 64) + default button (0, 256,
// 512) + 4096 for a system-modal box.
namespace zeq::MessageStyle {

// The answers, one per button.
constexpr int32_t vbOK = 1;
constexpr int32_t vbCancel = 2;
constexpr int32_t vbAbort = 3;
constexpr int32_t vbRetry = 4;
constexpr int32_t vbIgnore = 5;
constexpr int32_t vbYes = 6;
constexpr int32_t vbNo = 7;

// The button sets.
constexpr int32_t vbOKOnly = 0;
constexpr int32_t vbOKCancel = 1;
constexpr int32_t vbAbortRetryIgnore = 2;
constexpr int32_t vbYesNoCancel = 3;
constexpr int32_t vbYesNo = 4;
constexpr int32_t vbRetryCancel = 5;

// The default button, when it is not the first.
constexpr int32_t vbDefaultButton2 = 256;

// The icons.
constexpr int32_t vbCritical = 16;
constexpr int32_t vbQuestion = 32;
constexpr int32_t vbExclamation = 48;
constexpr int32_t vbInformation = 64;

// The answers of a button set's buttons, left to right; empty for a number outside 0 to 5.
QList<int32_t> Buttons(int32_t buttonSet);

// What a standard box makes of a style: its button set (the low three bits), its icon (16 to 64,
// 0 for none) and the position of its default button among its buttons (0, 1 or 2).
int32_t ButtonSet(int32_t style);
int32_t Icon(int32_t style);
int32_t DefaultButton(int32_t style);

// The answer a standard box gives when Enter is pressed: its default button's, or the last
// button's when the style names a position past it.
int32_t DefaultAnswer(int32_t style);

}  // namespace zeq::MessageStyle
