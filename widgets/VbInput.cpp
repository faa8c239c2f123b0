/*
 * Translates Qt's keys, modifiers and mouse buttons into the numbers that control events carry, by
 * plain lookup without state between calls.
 */
#include "widgets/VbInput.h"

#include <QHash>

namespace zeq::VbInput {

int16_t keyCode(int qtKey) {
    // Letters and digits share their codes with Qt's (their upper-case characters).
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<int16_t>(qtKey);
    // F1 gives 112 and F5 gives 116; this relies on Qt numbering its function keys consecutively.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<int16_t>(112 + (qtKey - Qt::Key_F1));
    // Some keys share a code: Return and the keypad's Enter both give 13, and Backtab, which Qt
    // reports for Shift+Tab, gives 9 like Tab.
    static const QHash<int, int16_t> codes = {
        {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},      {Qt::Key_Backtab, 9},
        {Qt::Key_Return, 13},   {Qt::Key_Enter, 13},   {Qt::Key_Shift, 16},
        {Qt::Key_Control, 17},  {Qt::Key_Alt, 18},     {Qt::Key_Pause, 19},
        {Qt::Key_CapsLock, 20}, {Qt::Key_Escape, 27},  {Qt::Key_Space, 32},
        {Qt::Key_PageUp, 33},   {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},
        {Qt::Key_Home, 36},     {Qt::Key_Left, 37},    {Qt::Key_Up, 38},
        {Qt::Key_Right, 39},    {Qt::Key_Down, 40},    {Qt::Key_Insert, 45},
        {Qt::Key_Delete, 46},
    };
    return codes.value(qtKey, 0);
}

int16_t shiftState(Qt::KeyboardModifiers modifiers) {
    // Each modifier sets its own bit, so Shift with Ctrl gives 3; other modifiers, such as Meta,
    // leave the state unchanged.
    int16_t state = 0;
    if (modifiers & Qt::ShiftModifier) state |= 1;
    if (modifiers & Qt::ControlModifier) state |= 2;
    if (modifiers & Qt::AltModifier) state |= 4;
    return state;
}

int16_t mouseButton(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton: return 1;
        case Qt::RightButton: return 2;
        case Qt::MiddleButton: return 4;
        default: return 0;
    }
}

}  // namespace zeq::VbInput
