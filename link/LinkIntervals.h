#pragma once

// The link's timing and size limits, together so they are read and tuned in one place.
namespace zeq::LinkIntervals {

inline constexpr int SendPauseMs = 15;          // no serial send after a reply frame
inline constexpr int NoResponseMs = 100;        // resend when no reply has begun (the default)
inline constexpr int MinAnswerMs = 50;          // the no-response time a setting may give
inline constexpr int MaxAnswerMs = 5000;        // six sends of a frame stay inside its window
// The longest a transfer's copy backs off to (unless the wait itself is longer): a silent device
// gets about 24 copies of a frame in the write's window, and a line that loses its first 20
// requests is caught 32 s into it.
inline constexpr int BackOffCapMs = 1800;
inline constexpr int ReadAllWindowMs = 20000;   // read-all ends without a "P" item for this long
inline constexpr int WriteAllWindowMs = 40000;  // write-all likewise
inline constexpr int EventDelayMs = 1;          // one-shot events after the reply is processed
inline constexpr int TcpConnectWaitMs = 2000;   // the TCP connect wait
inline constexpr int MaxResends = 5;            // counted misses before a frame is given up
inline constexpr int MaxGivenUpInRow = 3;       // a write-all ends after so many frames given up
inline constexpr int MaxFrameBytes = 4096;      // a longer reply frame is discarded
// A reply frame that goes this long without a byte before its CR is cut off: long enough for a
// lost segment to be sent again on TCP and on a serial port that is a network's (a terminal
// server, a USB adapter under load), which takes 200 ms at least; on a serial line a few
// characters' time more.
inline constexpr int ByteSilenceChars = 4;
inline constexpr int MinByteSilenceMs = 500;
inline constexpr int QuotedFragmentBytes = 60;  // of a cut-off frame, named

}  // namespace zeq::LinkIntervals
