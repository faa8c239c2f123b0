#pragma once

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <memory>

#include "FakeTransport.h"
#include "ManualScheduler.h"
#include "tools/zeqsim/SimDevice.h"

namespace zeq::test {

// A simulated device behind a line on the manual clock. What the link writes reaches the device
// at once; every reply frame comes back after a turnaround of its own, in order, and the faults
// planned for it strike: lost on the way in or back, late, repeated (on its heels or a gap
// later), garbled, cut before its CR, or split into pieces. A line that goes silent or is cut at
// some reply frame passes nothing more.
class ScriptedLine {
public:
    enum class Fault { LoseRequest, LoseReply, Late, Repeat, Garble, Cut };
    // A fault on the request of that number (from 0), or on the reply frame of that number;
    // `lateMs` how late a late frame comes, or how long after a repeated one its copy.
    struct Strike {
        Fault fault;
        int at = 0;
        int lateMs = 0;
    };
    struct Plan {
        QList<Strike> strikes;
        uint32_t seed = 1;       // turnarounds and splits
        // The reply frame from which nothing passes (its request unheard, when it would be the
        // first of its answer), or at which the peer closes the connection instead.
        int silentFrom = -1;
        int cutFrom = -1;
        // The request (from 0) from which nothing reaches the device.
        int silentFromRequest = -1;
        // The device's own time before each answer, beside the line's.
        int turnaroundMs = 0;
        // A device that does not hear a request while it still owes an answer.
        bool busy = false;
        // Every n-th request is lost (0: none); every reply frame is repeated this much later
        // (-1: none).
        int loseEvery = 0;
        int repeatEveryMs = -1;
    };

    ScriptedLine(FakeTransport& link, ManualScheduler& clock, sim::SimDevice& device);

    void setPlan(const Plan& plan);
    // A plan of `strikes` faults, each on one of the first `span` requests or reply frames, with
    // the lateness a line gives (up to 600 ms).
    static Plan randomPlan(uint32_t seed, int strikes, int span);

    int requests() const { return m_requests; }
    int replyFrames() const { return m_replyFrames; }

private:
    struct Piece {
        int64_t due;
        QByteArray bytes;
        bool close = false;  // the peer closes the connection
    };
    void written(const QByteArray& bytes);
    void request(const QByteArray& frame);
    void queue(const QByteArray& frame, int64_t due);
    void schedule(Piece piece);
    void deliverDue();
    const Strike* strike(Fault fault, int at) const;

    FakeTransport& m_link;
    ManualScheduler& m_clock;
    sim::SimDevice& m_device;
    std::unique_ptr<LinkTimer> m_timer;
    Plan m_plan;
    uint32_t m_random = 1;
    QByteArray m_input;
    QList<Piece> m_pending;
    int64_t m_lineFree = 0;  // when the last reply queued has come
    int m_requests = 0;
    int m_replyFrames = 0;
    bool m_dead = false;
};

}  // namespace zeq::test
