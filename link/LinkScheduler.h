#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "link/LinkTimer.h"

namespace zeq {

// Makes the link's timers and tells the time they run by: real ones in the program, a manual
// clock in unit tests.
class LinkScheduler {
public:
    virtual ~LinkScheduler() = default;
    virtual std::unique_ptr<LinkTimer> createTimer(std::function<void()> onTimeout) = 0;
    // Milliseconds on this clock, from a start of its own.
    virtual int64_t nowMs() const = 0;
};

}  // namespace zeq
