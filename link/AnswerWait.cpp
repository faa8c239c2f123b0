/*
 * Keeps the waits that decide when an unanswered frame goes again. sent() records each copy and
 * sets its wait, answerBegun() notes the first answer, and close() works out what is still owed
 * and samples a frame that went once. Later answers go to owedAnswer(), which needs the copy times
 * that close() leaves in place. sample() turns a latency into the learnt wait.
 */
#include "link/AnswerWait.h"

#include <algorithm>
#include <cmath>

namespace zeq {

namespace {

// How many times the wait the copy of a transfer's frame numbered `copy` (from 2) waits, at
// most: 3, 9, then doubling.
int64_t backOffFactor(qsizetype copy) {
    if (copy <= 2) return 3;
    // Copy 3 gives 9, copy 4 gives 18, copy 5 gives 36; the shift stops at 20 so that a long run
    // of copies cannot overflow.
    return int64_t(9) << std::min<qsizetype>(copy - 3, 20);
}

}  // namespace

void AnswerWait::restart(int settingMs) {
    m_settingMs = m_learntMs = m_longestMs = m_gapMs = settingMs;
    m_retainedMs = m_patienceBackOffMs = 0;
    m_smoothed.reset();
    m_variation = 0;
    m_copies.clear();
    m_answers.clear();
}

int AnswerWait::ms() const {
    return std::min(m_gapMs, LinkIntervals::MaxAnswerMs);
}

int AnswerWait::patienceMs() const {
    if (m_smoothed) return std::max(m_learntMs, m_patienceBackOffMs);
    // The factors add up to 1 + 3 + 9, so a setting of 100 ms gives 1300 ms before the cap.
    const int64_t firstCopies = int64_t(m_settingMs) * (1 + backOffFactor(2) + backOffFactor(3));
    return int(std::max<int64_t>({m_settingMs, m_patienceBackOffMs,
                                  std::min<int64_t>(firstCopies, LinkIntervals::MaxAnswerMs)}));
}

void AnswerWait::askedAgain() {
    m_patienceBackOffMs = std::min(2 * patienceMs(), LinkIntervals::MaxAnswerMs);
}

void AnswerWait::sent(int64_t atMs, bool again, bool backOff, bool longest) {
    if (!again) {
        m_copies.clear();
        m_answers.clear();
        m_givenUp = false;
        m_paired = true;
        m_backOff = backOff;
        m_gapMs = backOff ? std::max(m_learntMs, m_retainedMs) : m_learntMs;
        if (longest) m_gapMs = std::max(m_gapMs, m_longestMs);
    } else if (m_backOff) {
        // The copy being sent is not in m_copies yet, hence the + 1: with one copy out, this is
        // the second.
        const int64_t grown = std::min<int64_t>(m_learntMs * backOffFactor(m_copies.size() + 1),
                                                LinkIntervals::BackOffCapMs);
        m_gapMs = int(std::max<int64_t>(m_gapMs, grown));
    }
    m_copies.append(atMs);
}

void AnswerWait::answerBegun(int64_t atMs) {
    if (m_answers.isEmpty()) m_answers.append(atMs);
}

AnswerWait::Owed AnswerWait::close(bool givenUp, int64_t nowMs) {
    m_givenUp = givenUp;
    if (givenUp) {
        m_answers.clear();
    } else if (m_answers.isEmpty()) {
        // Answered before its wait began: when is not known.
        m_answers.append(nowMs);
        m_paired = false;
    }
    // Taken before sample() can change m_learntMs, which settleMs() reads; three copies and one
    // answer leave two owed.
    const Owed owed{int(std::max<qsizetype>(0, m_copies.size() - m_answers.size())), settleMs()};
    if (m_copies.size() == 1 && m_answers.size() == 1 && m_paired) {
        sample(m_answers.front() - m_copies.front());
    } else if (m_backOff && m_copies.size() > 1 && m_paired) {
        // Copies that went for want of an answer, not for a garbled one.
        m_retainedMs = m_gapMs;
    }
    return owed;
}

bool AnswerWait::owedAnswer(int64_t atMs) {
    m_answers.append(atMs);
    if (m_answers.size() != m_copies.size() || !m_paired) return false;
    // Every copy was answered, in order: the first answer was the first copy's. (A later one may
    // have waited behind the answers before it.)
    const int before = m_learntMs;
    sample(m_answers.front() - m_copies.front());
    return m_learntMs != before;
}

int AnswerWait::settleMs() const {
    // After a normal close the first entry is the answer that closed the frame; giving up emptied
    // the list, so there the first entry is already an owed one.
    const bool owedCame = m_answers.size() > (m_givenUp ? 0 : 1);
    int64_t trail = m_learntMs;
    const qsizetype upTo = owedCame ? m_copies.size() : std::min<qsizetype>(2, m_copies.size());
    for (qsizetype i = 1; i < upTo; ++i) trail = std::max(trail, m_copies[i] - m_copies[i - 1]);
    if (!m_givenUp && !m_answers.isEmpty() && !m_copies.isEmpty())
        trail = std::max(trail, m_answers.front() - m_copies.back());
    return int(2 * std::min<int64_t>(trail, LinkIntervals::MaxAnswerMs));
}

void AnswerWait::sample(int64_t latencyMs) {
    const double r = double(std::max<int64_t>(0, latencyMs));
    if (!m_smoothed) {
        m_smoothed = r;
        m_variation = r / 2;
    } else {
        // Needs the old smoothed time, so it comes before the next line. With a setting of 100 ms,
        // two samples of 200 ms give waits of 600 and then 500 ms, if MaxAnswerMs allows.
        m_variation = 0.75 * m_variation + 0.25 * std::abs(*m_smoothed - r);
        m_smoothed = 0.875 * *m_smoothed + 0.125 * r;
    }
    const double wait = *m_smoothed + std::max(*m_smoothed / 2, 4 * m_variation);
    m_learntMs = int(std::clamp<double>(std::ceil(wait), m_settingMs, LinkIntervals::MaxAnswerMs));
    m_longestMs = std::max(m_longestMs, m_learntMs);
    m_retainedMs = m_patienceBackOffMs = 0;
}

}  // namespace zeq
