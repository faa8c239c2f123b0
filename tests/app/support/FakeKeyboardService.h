#pragma once

#include "app/services/KeyboardService.h"

namespace zeq {

// Holds the modifier keys the test says are down.
class FakeKeyboardService : public KeyboardService {
public:
    Qt::KeyboardModifiers modifiers() const override { return m_modifiers; }
    void setModifiers(Qt::KeyboardModifiers modifiers) { m_modifiers = modifiers; }

private:
    Qt::KeyboardModifiers m_modifiers = Qt::NoModifier;
};

}  // namespace zeq
