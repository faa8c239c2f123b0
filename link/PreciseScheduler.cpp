/*
 * Makes each link timer a PreciseTimer and hands the handler on.
 */
#include "link/PreciseScheduler.h"

#include "link/PreciseTimer.h"

namespace zeq {

std::unique_ptr<LinkTimer> PreciseScheduler::createTimer(std::function<void()> onTimeout) {
    return std::make_unique<PreciseTimer>(std::move(onTimeout));
}

}  // namespace zeq
