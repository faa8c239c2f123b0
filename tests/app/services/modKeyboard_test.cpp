/*
 * Checks that ShiftDown and CtrlDown each report their own key from the keyboard service's state,
 * whether it is held alone or with others.
 */
#include "app/services/modKeyboard.h"

#include <gtest/gtest.h>

#include "tests/app/support/FakeKeyboardService.h"

using namespace zeq;

TEST(modKeyboard, ShiftAndCtrlReadTheKeyboardState) {
    struct Case {
        Qt::KeyboardModifiers held;
        bool shift;
        bool ctrl;
    };
    const Case cases[] = {
        {Qt::NoModifier, false, false},
        {Qt::ShiftModifier, true, false},
        {Qt::ControlModifier, false, true},
        {Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, true, true},
        {Qt::AltModifier | Qt::MetaModifier, false, false},
    };
    FakeKeyboardService keyboard;
    for (const Case& c : cases) {
        // One keyboard serves all cases, so the new keys have to replace those of the case before.
        keyboard.setModifiers(c.held);
        EXPECT_EQ(modKeyboard::ShiftDown(keyboard), c.shift);
        EXPECT_EQ(modKeyboard::CtrlDown(keyboard), c.ctrl);
    }
}
