#pragma once

#include <QDeadlineTimer>
#include <QTest>
#include <functional>

namespace zeq::test {

// Runs the event loop until `done` holds or `timeoutMs` has passed; whether it holds.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) QTest::qWait(5);
    return done();
}

}  // namespace zeq::test
