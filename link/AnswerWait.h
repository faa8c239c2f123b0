#pragma once

#include <cstdint>

#include "link/LinkIntervals.h"

namespace zeq {

// How long the link waits for an answer to begin before it sends a frame again. A transfer, and
// a request outside one, starts from the answer time setting. When answers come for the copies
// of a frame sent again, the device answers later than that: the wait grows to half as much
// again as the device took, for the rest of the transfer, never past MaxAnswerMs, at which six
// sends of a frame still fit in the transfer's window.
class AnswerWait {
public:
    void restart(int settingMs) { m_settingMs = m_ms = settingMs; }
    int ms() const { return m_ms; }
    int settingMs() const { return m_settingMs; }
    // The device took `latencyMs` from a frame going out to the start of its answer, and answered
    // the frame's copies as well. True when the wait grew.
    bool learn(int64_t latencyMs);

private:
    int m_settingMs = LinkIntervals::NoResponseMs;
    int m_ms = LinkIntervals::NoResponseMs;
};

}  // namespace zeq
