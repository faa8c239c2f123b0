#pragma once

#include "app/services/KeyboardService.h"

namespace zeq {

// Asks the window system for the keys held now, not the state of the last event.
class QtKeyboardService : public KeyboardService {
public:
    Qt::KeyboardModifiers modifiers() const override;
};

}  // namespace zeq
