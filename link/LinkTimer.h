#pragma once

namespace zeq {

// One timer of the link: a one-shot that calls its handler once when it runs out.
class LinkTimer {
public:
    virtual ~LinkTimer() = default;
    // (Re)starts the timer; it runs out no sooner than `intervalMs` from now.
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

}  // namespace zeq
