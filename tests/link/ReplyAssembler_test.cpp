#include "link/ReplyAssembler.h"

#include <gtest/gtest.h>

#include <QList>

#include "link/LinkIntervals.h"

namespace zeq::test {
namespace {

using Kind = ReplyAssembler::Kind;

// What the bytes of `bytes` made, a letter and a count for each run: c console, b begun,
// p partial, F a whole frame, T too long, d discarded, x cut off by a "$" ("c2b1F1"); the frames,
// too-long and cut-off parts in `out`.
std::string kinds(ReplyAssembler& assembler, const QByteArray& bytes, QList<QByteArray>& out) {
    std::string made;
    char last = 0;
    int run = 0;
    const auto endRun = [&] {
        if (run > 0) made += last + std::to_string(run);
    };
    for (char byte : bytes) {
        const ReplyAssembler::Piece piece = assembler.add(byte);
        static const char letters[] = {'c', 'b', 'p', 'F', 'T', 'd', 'x'};
        const char letter = letters[int(piece.kind)];
        if (letter != last) {
            endRun();
            last = letter;
            run = 0;
        }
        ++run;
        if (piece.kind == Kind::Frame || piece.kind == Kind::TooLong || piece.kind == Kind::Cut)
            out.append(piece.bytes);
        if (piece.kind == Kind::Console) {
            EXPECT_EQ(piece.bytes, QByteArray(1, byte));
        }
    }
    endRun();
    return made;
}

TEST(ReplyAssembler, BytesBecomeFramesConsoleTextAndDiscardedParts) {
    const int longest = LinkIntervals::MaxFrameBytes;
    const QByteArray tooLong = "$" + QByteArray(longest, '9');
    const struct {
        const char* name;
        QByteArray bytes;
        std::string kinds;
        QList<QByteArray> out;
    } cases[] = {
        {"a frame", "$0100}5D\r", "b1p7F1", {"$0100}5D\r"}},
        {"console text, then a frame", "OK\r\n$\r", "c4b1F1", {"$\r"}},
        // The frame before it was cut off on the line: the "$" begins the next.
        {"a \"$\" inside a frame", "$0$1\r", "b1p1x1p1F1", {"$0", "$1\r"}},
        {"a frame of the longest size",
         "$" + QByteArray(longest - 2, '7') + "\r",
         "b1p" + std::to_string(longest - 2) + "F1",
         {"$" + QByteArray(longest - 2, '7') + "\r"}},
        // Given up at the byte past the longest, dropped up to its CR; the next frame is whole.
        {"a frame too long",
         tooLong + "$77\r$1\r",
         "b1p" + std::to_string(longest - 1) + "T1d4b1p1F1",
         {tooLong, "$1\r"}},
    };
    for (const auto& c : cases) {
        ReplyAssembler assembler;
        QList<QByteArray> out;
        EXPECT_EQ(kinds(assembler, c.bytes, out), c.kinds) << c.name;
        EXPECT_EQ(out, c.out) << c.name;
    }
}

TEST(ReplyAssembler, ClearStartsAfreshMidFrameOrMidDiscard) {
    for (const QByteArray& cut : {QByteArray("$0100P"), "$" + QByteArray(5000, '1')}) {
        ReplyAssembler assembler;
        QList<QByteArray> out;
        kinds(assembler, cut, out);
        assembler.clear();
        EXPECT_EQ(kinds(assembler, "x$1\r", out), "c1b1p1F1");
        EXPECT_EQ(out.back(), "$1\r");
    }
}

}  // namespace
}  // namespace zeq::test
