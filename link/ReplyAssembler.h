#pragma once

#include <QByteArray>

namespace zeq {

// Gathers received bytes into reply frames: a frame runs from its "$" to the next CR; a byte
// outside a frame is console text. A frame that grows past the longest reply a device sends is
// given up, and its bytes are dropped up to its CR.
class ReplyAssembler {
public:
    enum class Kind {
        Console,    // outside a frame: `bytes` is the byte
        Begun,      // the "$" of a frame
        Partial,    // a further byte of the frame
        Frame,      // the CR: `bytes` is the whole frame
        TooLong,    // the frame grew past MaxFrameBytes: `bytes` is what came of it
        Discarded,  // a byte of a frame given up as too long, its CR included
    };
    struct Piece {
        Kind kind = Kind::Console;
        QByteArray bytes;
    };

    Piece add(char byte);
    // A frame cut off with its connection never ends: the next byte starts clean.
    void clear();

private:
    QByteArray m_incoming;  // the frame being assembled, from its "$"
    bool m_discarding = false;
};

}  // namespace zeq
