#pragma once

#include <QByteArray>
#include <functional>
#include <memory>

#include "link/LinkIntervals.h"
#include "link/LinkScheduler.h"

namespace zeq {

// An answer carries no sequence number: the link pairs it with the request it awaits. A slow
// device answers a resent request once more for every copy, and those late answers would be
// paired with the requests that follow. The guard counts the copies of the awaited request that
// are out; once it is answered (or given up) it expects one stale answer per copy still
// unanswered (or as many as it is told): the link drops them, and the next request waits until
// they are in or the device has stayed silent for the settle time.
class ReplyGuard {
public:
    // A stale answer trails the one before it by about one resend interval. The wait is generous:
    // it only runs out when a copy goes unanswered, and a busy machine delays the answers.
    static constexpr int SettleResends = 5;

    explicit ReplyGuard(LinkScheduler& scheduler);

    // The resend interval the settle time follows, unless it is told one.
    void setResendInterval(int ms) { m_settleMs = SettleResends * ms; }
    int settleMs() const { return m_settleMs; }

    // `send` puts `frame` on the wire: at once, or once the stale answers are in (a later request
    // replaces one still waiting).
    void request(const QByteArray& frame, std::function<void()> send);
    // `frame` went out again; counted when it is the request awaiting its answer.
    void resent(const QByteArray& frame);
    // How often the request awaiting its answer went out again.
    int resends() const { return m_resends; }
    // An answer to the awaited request came unreadable: one copy fewer owes its answer.
    void unreadable() { ++m_unreadable; }
    // The awaited answer is complete: an answer is due for every resend still.
    void answered();
    // The awaited request was given up unanswered: an answer may still come for every copy.
    void givenUp();
    // The awaited request is done with: `stale` answers are still due for its copies, each within
    // `settleMs` of the one before (until told another time).
    void expect(int stale, int settleMs);
    void setStaleSettleMs(int ms) { m_staleSettleMs = ms; }
    // While true the link drops the answers this guard watches, telling `staleItem` whether one
    // ended an answer.
    bool settling() const { return m_stale > 0; }
    void staleItem(bool endsAnswer);
    // Forgets a request still waiting.
    void cancel() { m_held = {}; }

private:
    struct Request {
        QByteArray frame;
        std::function<void()> send;
    };

    void start(Request request);
    void settle();

    std::unique_ptr<LinkTimer> m_timer;
    int m_settleMs = SettleResends * LinkIntervals::NoResponseMs;
    int m_staleSettleMs = m_settleMs;  // the settle time of the answers due now
    QByteArray m_awaited;              // the request whose answer is outstanding
    Request m_held;                    // the next request, waiting for the stale answers
    int m_resends = 0;
    int m_unreadable = 0;  // answers to the awaited request that failed their checksum
    int m_stale = 0;
};

}  // namespace zeq
