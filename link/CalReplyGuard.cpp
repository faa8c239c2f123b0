/*
 * Holds the next request back while late answers to resent copies are due. answered() turns the
 * counted resends into stale answers to expect; the last of them, or the timer running out, leads
 * to settle(), which sends what waits.
 */
#include "link/CalReplyGuard.h"

#include <utility>

namespace zeq {

CalReplyGuard::CalReplyGuard(LinkScheduler& scheduler)
    : m_timer(scheduler.createTimer([this] { settle(); })) {}

void CalReplyGuard::request(const QByteArray& frame, std::function<void()> send) {
    Request next{frame, std::move(send)};
    if (settling()) {
        m_held = std::move(next);
    } else {
        start(std::move(next));
    }
}

void CalReplyGuard::resent(const QByteArray& frame) {
    if (frame == m_awaited) ++m_resends;
}

void CalReplyGuard::answered() {
    m_awaited.clear();
    m_stale = std::exchange(m_resends, 0);
    if (settling()) m_timer->start(SettleMs);
}

void CalReplyGuard::staleItem(bool endsAnswer) {
    if (endsAnswer && --m_stale == 0) {
        settle();
        return;
    }
    m_timer->start(SettleMs);
}

void CalReplyGuard::start(Request request) {
    m_awaited = request.frame;
    m_resends = 0;
    request.send();
}

void CalReplyGuard::settle() {
    m_timer->stop();
    m_stale = 0;
    // m_held is emptied before the send runs, so a held request goes out once.
    if (m_held.send) start(std::exchange(m_held, {}));
}

}  // namespace zeq
