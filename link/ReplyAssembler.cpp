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
    m_incoming.append(byte);
    if (byte == LinkFrame::FrameEnd) return {Kind::Frame, std::exchange(m_incoming, {})};
    if (m_incoming.size() > LinkIntervals::MaxFrameBytes) {
        m_discarding = true;
        return {Kind::TooLong, std::exchange(m_incoming, {})};
    }
    return {m_incoming.size() == 1 ? Kind::Begun : Kind::Partial, {}};
}

void ReplyAssembler::clear() {
    m_incoming.clear();
    m_discarding = false;
}

}  // namespace zeq
