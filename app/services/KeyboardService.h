#pragma once

#include <Qt>

namespace zeq {

// The keyboard's modifier state at the moment of the call (modKeyboard reads it). The program
// uses QtKeyboardService; tests FakeKeyboardService.
class KeyboardService {
public:
    virtual ~KeyboardService() = default;
    virtual Qt::KeyboardModifiers modifiers() const = 0;
};

}  // namespace zeq
