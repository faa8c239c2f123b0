#pragma once

#include <QDeadlineTimer>
#include <QTest>
#include <functional>

namespace zeq::test {

// Runs the event loop until `done` holds or `timeoutMs` has passed; whether it holds. The
// default is long enough for a simulated device on a loaded machine.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) QTest::qWait(5);
    return done();
}

}  // namespace zeq::test
