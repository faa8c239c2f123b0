#pragma once

#include <QString>
#include <exception>

#include "common/Notifier.h"

namespace zeq {

// Runs `body` the way a trapping member does: a failure is reported as "Error in " + where,
// CR LF and its description, and the result is false; true when `body` ran through.
template <typename Body>
bool trapErrors(const QString& where, Body&& body) {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        Notifier::reportError(where, e);
        return false;
    }
}

}  // namespace zeq
