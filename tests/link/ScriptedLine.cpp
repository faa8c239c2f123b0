/*
 * Stands between a fake transport and a simulated device, and damages the traffic as a plan says.
 * Written bytes are cut into requests; the device's replies are lost, altered, delayed or
 * repeated, then queued in pieces that a timer on the manual clock delivers. Requests and reply
 * frames are numbered from 0 since the last setPlan, and strikes refer to those numbers. One seed
 * gives the same run each time.
 */
#include "ScriptedLine.h"

#include <algorithm>

#include "tools/zeqsim/SimCodec.h"

namespace zeq::test {

namespace {

// xorshift32: the same draws on every platform, unlike the standard distributions.
uint32_t draw(uint32_t& state, uint32_t below) {
    // A state of 0 would stay 0 for good, so callers must seed with something else; `below` must
    // not be 0 either.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state % below;
}

}  // namespace

ScriptedLine::ScriptedLine(FakeTransport& link, ManualScheduler& clock, sim::SimDevice& device)
    : m_link(link),
      m_clock(clock),
      m_device(device),
      m_timer(clock.createTimer([this] { deliverDue(); })) {
    m_link.onWrite = [this](const QByteArray& bytes) { written(bytes); };
}

// Starts the numbering and the draws afresh, but pieces already queued are still delivered.
void ScriptedLine::setPlan(const Plan& plan) {
    m_plan = plan;
    m_random = plan.seed ? plan.seed : 1;
    m_requests = 0;
    m_replyFrames = 0;
    m_dead = false;
}

ScriptedLine::Plan ScriptedLine::randomPlan(uint32_t seed, int strikes, int span) {
    Plan plan;
    plan.seed = seed;
    uint32_t state = seed * 2654435761u + 1;
    for (int i = 0; i < strikes; ++i) {
        const auto fault = Fault(draw(state, 5));
        const int at = int(draw(state, uint32_t(span)));
        // Only a late strike draws a delay, from 100 to 600 ms.
        plan.strikes.append({fault, at, fault == Fault::Late ? 100 + int(draw(state, 501)) : 0});
    }
    return plan;
}

// The pointer leads into m_plan and holds until the plan is replaced.
const ScriptedLine::Strike* ScriptedLine::strike(Fault fault, int at) const {
    for (const Strike& s : m_plan.strikes)
        if (s.fault == fault && s.at == at) return &s;
    return nullptr;
}

void ScriptedLine::written(const QByteArray& bytes) {
    m_input += bytes;
    for (qsizetype end = m_input.indexOf('\r'); end >= 0; end = m_input.indexOf('\r')) {
        const QByteArray frame = m_input.left(end + 1);
        m_input.remove(0, end + 1);
        request(frame);
    }
}

void ScriptedLine::request(const QByteArray& frame) {
    const int number = m_requests++;
    if (m_plan.silentFrom >= 0 && m_replyFrames >= m_plan.silentFrom) m_dead = true;
    if (m_plan.silentFromRequest >= 0 && number >= m_plan.silentFromRequest) m_dead = true;
    // With loseEvery 3, requests 2, 5 and 8 are lost.
    const bool lost = m_plan.loseEvery > 0 && (number + 1) % m_plan.loseEvery == 0;
    if (m_dead || lost || strike(Fault::LoseRequest, number)) return;
    if (m_plan.busy && m_lineFree > m_clock.nowMs()) return;
    const auto parsed = sim::SimCodec::parseRequest(frame);
    if (!parsed || parsed->bus != m_device.bus()) return;
    int64_t due = m_clock.nowMs() + m_plan.turnaroundMs + 1 + int64_t(draw(m_random, 30));
    for (const sim::SimDevice::Reply& reply : m_device.answer(*parsed)) {
        const int at = m_replyFrames++;
        // The close is queued behind earlier replies, so those still arrive first.
        if (at == m_plan.cutFrom) {
            m_dead = true;
            schedule({std::max(due, m_lineFree), {}, true});
        }
        if (m_plan.silentFrom >= 0 && at >= m_plan.silentFrom) m_dead = true;
        if (m_dead || strike(Fault::LoseReply, at)) continue;
        const auto style = strike(Fault::Garble, at) ? sim::SimCodec::ChecksumStyle::Wrong
                                                     : sim::SimCodec::ChecksumStyle::Correct;
        QByteArray bytes = sim::SimCodec::reply(m_device.bus(), reply.meter, reply.items, style);
        if (strike(Fault::Cut, at)) bytes.truncate(bytes.size() / 2);
        // The delay stays in `due`, so later replies to this request shift too.
        if (const Strike* late = strike(Fault::Late, at)) due += late->lateMs;
        const Strike* repeat = strike(Fault::Repeat, at);
        if (repeat && repeat->lateMs == 0) bytes += bytes;
        queue(bytes, due);
        const int gapMs = repeat ? repeat->lateMs : m_plan.repeatEveryMs;
        // A repeat strike of 0 ms was already doubled in one piece above; a plan-wide gap of 0
        // queues a separate second copy, and a negative one none.
        if (gapMs > 0 || (!repeat && gapMs == 0)) queue(bytes, due + gapMs);
    }
}

void ScriptedLine::queue(const QByteArray& frame, int64_t due) {
    // In order: a reply never overtakes the one before it.
    const int64_t start = std::max(due, m_lineFree);
    const int pieces = draw(m_random, 8) == 0 ? 2 + int(draw(m_random, 3)) : 1;
    // Rounded up so no byte is left over: 10 bytes in 3 pieces go as 4, 4 and 2.
    const qsizetype size = (frame.size() + pieces - 1) / pieces;
    for (int i = 0; i < pieces; ++i) schedule({start + i, frame.mid(i * size, size), false});
    m_lineFree = start + pieces - 1;
}

void ScriptedLine::schedule(Piece piece) {
    m_pending.append(std::move(piece));
    if (!m_timer->isActive()) m_timer->start(int(m_pending.front().due - m_clock.nowMs()));
}

void ScriptedLine::deliverDue() {
    while (!m_pending.isEmpty() && m_pending.front().due <= m_clock.nowMs()) {
        // Taken off the list before feeding, since feeding may cause a write that queues more
        // pieces.
        const Piece piece = m_pending.takeFirst();
        if (piece.close) {
            m_link.closeByPeer();
        } else {
            m_link.feed(piece.bytes);
        }
    }
    if (!m_pending.isEmpty()) m_timer->start(int(m_pending.front().due - m_clock.nowMs()));
}

}  // namespace zeq::test
