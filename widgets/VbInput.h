#pragma once

#include <Qt>
#include <cstdint>

// The key codes, shift states and mouse buttons that control events hand to their forms: the
// desktop's virtual-key numbers (Delete 46, Up 38, Enter 13...), Shift 1 + Ctrl 2 + Alt 4, and
// buttons left 1, right 2, middle 4.
namespace zeq::VbInput {

// 0 for a key that has no code of its own.
int16_t keyCode(int qtKey);
int16_t shiftState(Qt::KeyboardModifiers modifiers);
int16_t mouseButton(Qt::MouseButton button);

// The shift state of Shift alone, and the right mouse button.
constexpr int16_t ShiftAlone = 1;
constexpr int16_t RightButton = 2;

}  // namespace zeq::VbInput
