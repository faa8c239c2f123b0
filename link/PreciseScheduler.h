#pragma once

#include "link/LinkScheduler.h"

namespace zeq {

// Timers on the Qt event loop (Qt::PreciseTimer), never running out early.
class PreciseScheduler : public LinkScheduler {
public:
    std::unique_ptr<LinkTimer> createTimer(std::function<void()> onTimeout) override;
};

}  // namespace zeq
