#pragma once

#include <QByteArray>
#include <functional>
#include <memory>

#include "link/LinkIntervals.h"
#include "link/LinkScheduler.h"

namespace zeq {

// A calibration-record answer carries no record index: the link pairs it with its last request.
// A slow device answers a resent request once more for every copy, and those late answers would
// be paired with the requests that follow. After an answer to a resent request the guard expects
// one stale answer per resend: the link drops them, and the next request waits until they are in
// or the device has stayed silent for the settle time.
class CalReplyGuard {
public:
    // A stale answer trails the one before it by about one resend interval. The wait is generous:
    // it only runs out when a copy goes unanswered, and a busy machine delays the answers.
    static constexpr int SettleMs = 5 * LinkIntervals::NoResponseMs;

    explicit CalReplyGuard(LinkScheduler& scheduler);

    // `send` puts `frame` on the wire: at once, or once the stale answers are in (a later request
    // replaces one still waiting).
    void request(const QByteArray& frame, std::function<void()> send);
    // `frame` went out again; counted when it is the request awaiting its answer.
    void resent(const QByteArray& frame);
    // The awaited answer is complete.
    void answered();
    // While true the link drops every calibration item, telling `staleItem` whether it ended an
    // answer.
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
    QByteArray m_awaited;  // the request whose answer is outstanding
    Request m_held;        // the next request, waiting for the stale answers
    int m_resends = 0;
    int m_stale = 0;
};

}  // namespace zeq
