#pragma once

namespace zeq::test {

// The answer time setting (ms) for one test; the default again afterwards.
struct AnswerTimeSetting {
    explicit AnswerTimeSetting(int ms);
    ~AnswerTimeSetting();
};

}  // namespace zeq::test
