#pragma once

#include <QWidget>
#include <functional>

namespace zeq {

// Runs `action` on the next modal dialog once it is shown, from inside its event loop: for
// testing the real dialogs that a call shows and waits for. Gives up after `timeoutMs`.
void whenModal(std::function<void(QWidget* dialog)> action, int timeoutMs = 5000);

}  // namespace zeq
