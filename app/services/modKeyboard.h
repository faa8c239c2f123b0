#pragma once

#include "app/services/KeyboardService.h"

// Keyboard-state tests of the shared routines.
namespace zeq::modKeyboard {

// True while the Shift / Ctrl key is held.
bool ShiftDown(const KeyboardService& keyboard);
bool CtrlDown(const KeyboardService& keyboard);

}  // namespace zeq::modKeyboard
