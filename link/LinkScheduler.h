#pragma once

#include <functional>
#include <memory>

#include "link/LinkTimer.h"

namespace zeq {

// Makes the link's timers: real ones in the program, a manual clock in unit tests.
class LinkScheduler {
public:
    virtual ~LinkScheduler() = default;
    virtual std::unique_ptr<LinkTimer> createTimer(std::function<void()> onTimeout) = 0;
};

}  // namespace zeq
