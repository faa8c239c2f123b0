/*
 * Tests one modifier bit of the service's current key state; other held modifiers do not matter.
 */
#include "app/services/modKeyboard.h"

namespace zeq::modKeyboard {

bool ShiftDown(const KeyboardService& keyboard) {
    return keyboard.modifiers().testFlag(Qt::ShiftModifier);
}

bool CtrlDown(const KeyboardService& keyboard) {
    return keyboard.modifiers().testFlag(Qt::ControlModifier);
}

}  // namespace zeq::modKeyboard
