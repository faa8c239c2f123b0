/*
 * The constructor sets the answer time and the destructor resets it.
 */
#include "AnswerTimeSetting.h"

#include "link/LinkIntervals.h"
#include "link/LinkSettings.h"

namespace zeq::test {

AnswerTimeSetting::AnswerTimeSetting(int ms) {
    LinkSettings::setAnswerTime(ms);
}

AnswerTimeSetting::~AnswerTimeSetting() {
    // The earlier value isn't saved, so a nested instance ends the outer one's setting too.
    LinkSettings::setAnswerTime(LinkIntervals::NoResponseMs);
}

}  // namespace zeq::test
