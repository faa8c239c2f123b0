#pragma once

#include <QByteArray>

namespace zeq {

// Gathers received bytes into reply frames: a frame runs from its "$" to the next CR; a byte
// outside a frame is console text. A frame that grows past the longest reply a device sends is
// given up, and its bytes are dropped up to its CR. A "$" inside a frame begins the next one: no
// value the link sends holds one, so the frame before it was cut off on the line.
class ReplyAssembler {
public:
    enum class Kind {
        Console,    // outside a frame: `bytes` is the byte
        Begun,      // the "$" of a frame
        Partial,    // a further byte of the frame
        Frame,      // the CR: `bytes` is the whole frame
        TooLong,    // the frame grew past MaxFrameBytes: `bytes` is what came of it
        Discarded,  // a byte of a frame given up as too long, its CR included
        Cut,        // a "$" inside a frame: `bytes` is the frame before it; the "$" begins anew
    };
    struct Piece {
        Kind kind = Kind::Console;
        QByteArray bytes;
    };

    Piece add(char byte);
    // A frame is under way (or being dropped up to its CR).
    bool inFrame() const { return !m_incoming.isEmpty() || m_discarding; }
    // The frame under way is given up: what came of it (empty while one is being dropped); the
    // next byte starts clean.
    QByteArray cutOff();
    // A frame cut off with its connection never ends: the next byte starts clean.
    void clear() { cutOff(); }

private:
    QByteArray m_incoming;  // the frame being assembled, from its "$"
    bool m_discarding = false;
};

}  // namespace zeq
