/*
 * Splits received bytes into console bytes and frames, one add call per byte, with m_incoming and
 * m_discarding as the only state kept between calls.
 */
#include "link/ReplyAssembler.h"

#include <utility>

#include "link/LinkFrame.h"
#include "link/LinkIntervals.h"

namespace zeq {

ReplyAssembler::Piece ReplyAssembler::add(char byte) {
    if (m_discarding) {
        m_discarding = byte != LinkFrame::FrameEnd;
        return {Kind::Discarded, {}};
    }
    if (m_incoming.isEmpty() && byte != LinkFrame::ReplyStart)
        return {Kind::Console, QByteArray(1, byte)};
    // The new "$" stays in the buffer, so "$01$" returns Cut with "$01" and leaves "$" as the next
    // frame's start.
    if (byte == LinkFrame::ReplyStart && !m_incoming.isEmpty())
        return {Kind::Cut, std::exchange(m_incoming, QByteArray(1, byte))};
    m_incoming.append(byte);
    if (byte == LinkFrame::FrameEnd) return {Kind::Frame, std::exchange(m_incoming, {})};
    // Tested after the CR, so a frame whose CR is the first byte past the limit still comes out
    // whole.
    if (m_incoming.size() > LinkIntervals::MaxFrameBytes) {
        m_discarding = true;
        return {Kind::TooLong, std::exchange(m_incoming, {})};
    }
    return {m_incoming.size() == 1 ? Kind::Begun : Kind::Partial, {}};
}

QByteArray ReplyAssembler::cutOff() {
    m_discarding = false;
    return std::exchange(m_incoming, {});
}

}  // namespace zeq
