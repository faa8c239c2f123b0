/*
 * Holds the next request back while answers to copies of the last are still due. Closing a request
 * sets m_stale; staleItem counts it down, and at zero or on a timeout settle sends what m_held
 * keeps.
 */
#include "link/ReplyGuard.h"

#include <algorithm>
#include <utility>

namespace zeq {

ReplyGuard::ReplyGuard(LinkScheduler& scheduler)
    : m_timer(scheduler.createTimer([this] { settle(); })) {}

void ReplyGuard::request(const QByteArray& frame, std::function<void()> send) {
    Request next{frame, std::move(send)};
    if (settling()) {
        m_held = std::move(next);
    } else {
        start(std::move(next));
    }
}

void ReplyGuard::resent(const QByteArray& frame) {
    if (frame == m_awaited) ++m_resends;
}

void ReplyGuard::answered() {
    expect(m_resends, m_settleMs);
}

void ReplyGuard::givenUp() {
    // The first sending went unanswered too, hence one more than the resends.
    expect(m_resends + 1, m_settleMs);
}

void ReplyGuard::expect(int stale, int settleMs) {
    m_awaited.clear();
    // Two resends and one unreadable answer leave one stale answer due; the clamp keeps surplus
    // unreadable answers from making the count negative.
    m_stale = std::max(0, stale - m_unreadable);
    m_staleSettleMs = settleMs;
    m_resends = 0;
    m_unreadable = 0;
    if (settling()) m_timer->start(m_staleSettleMs);
}

void ReplyGuard::staleItem(bool endsAnswer) {
    if (endsAnswer && --m_stale == 0) {
        settle();
        return;
    }
    m_timer->start(m_staleSettleMs);
}

void ReplyGuard::start(Request request) {
    m_awaited = request.frame;
    m_resends = 0;
    m_unreadable = 0;
    request.send();
}

void ReplyGuard::settle() {
    m_timer->stop();
    m_stale = 0;
    if (m_held.send) start(std::exchange(m_held, {}));
}

}  // namespace zeq
