/*
 * Checks how Qt keys, modifiers and mouse buttons become Visual Basic's numbers. A key or button
 * without a number there, such as the letter é or the Back button, gives 0.
 */
#include "widgets/VbInput.h"

#include <gtest/gtest.h>

using namespace zeq;

TEST(VbInput, KeyCodes) {
    // Return and the keypad's Enter share code 13.
    const std::vector<std::pair<int, int16_t>> cases = {
        {Qt::Key_Delete, 46}, {Qt::Key_Return, 13}, {Qt::Key_Enter, 13}, {Qt::Key_Escape, 27},
        {Qt::Key_Up, 38},     {Qt::Key_Down, 40},   {Qt::Key_Left, 37},  {Qt::Key_Right, 39},
        {Qt::Key_A, 65},      {Qt::Key_Z, 90},      {Qt::Key_0, 48},     {Qt::Key_F1, 112},
        {Qt::Key_F12, 123},   {Qt::Key_Tab, 9},     {Qt::Key_Backspace, 8},
        {Qt::Key_Eacute, 0},
    };
    for (const auto& [key, code] : cases) EXPECT_EQ(VbInput::keyCode(key), code) << key;
}

TEST(VbInput, ShiftStatesAndButtons) {
    EXPECT_EQ(VbInput::shiftState({}), 0);
    EXPECT_EQ(VbInput::shiftState(Qt::ShiftModifier), 1);
    // The states are bits that add up: Control 2 + Alt 4 = 6.
    EXPECT_EQ(VbInput::shiftState(Qt::ControlModifier | Qt::AltModifier), 6);
    EXPECT_EQ(VbInput::mouseButton(Qt::LeftButton), 1);
    EXPECT_EQ(VbInput::mouseButton(Qt::RightButton), 2);
    EXPECT_EQ(VbInput::mouseButton(Qt::MiddleButton), 4);
    EXPECT_EQ(VbInput::mouseButton(Qt::BackButton), 0);
}
