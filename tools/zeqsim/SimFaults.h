#pragma once

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QSet>

#include "tools/zeqsim/SimCodec.h"

namespace zeq::sim {

// What the simulator does wrong on purpose; everything off by default.
struct SimFaults {
    // Answers not sent: the first k requests whose first item has this letter and id.
    QHash<QPair<char, int>, int> dropFirst;
    int replyDelayMs = 0;                    // wait before answering
    QHash<QByteArray, int> replyDelayOfBus;  // more wait for one device's answers, by bus id
    SimCodec::ChecksumStyle checksum = SimCodec::ChecksumStyle::Correct;  // every reply frame
    int wrongChecksumAtFrame = -1;   // only the n-th reply frame sent (from 0)
    int dropReplyFrameAt = -1;       // the n-th reply frame (from 0) is never sent
    int silentAfterRequests = -1;    // requests after the first n get no answer
    int splitInto = 1;               // each frame in this many writes
    int splitGapMs = 1;              // this long apart
    bool oneWritePerAnswer = false;  // all frames of one answer in a single write
    bool lfAfterCr = false;          // LF after every frame's CR
    int closeAfterBytes = -1;        // close the connection once this many reply bytes are out
    QByteArray answerAsBus;          // answer with this bus id instead of the device's
    QByteArray answerAsMeter;        // every reply frame names this meter id
    int lineRateBaud = 0;            // every byte takes 10 bits at this rate

    // The n-th reply frame (from 0), or every one, is sent twice, as a gateway that repeats a
    // frame does: the copy repeatGapMs after it (0: on its heels).
    int repeatReplyFrameAt = -1;
    bool repeatEveryReply = false;
    int repeatGapMs = 0;
    // Requests after the first n are acted on, but their answers are lost on the way back.
    int muteAfterRequests = -1;
    // The n-th frame (from 0) of every read-all answer is never sent, or sent twice: a device
    // whose every read comes incomplete.
    int dropFrameOfEveryRead = -1;
    int repeatFrameOfEveryRead = -1;
    // Not empty: the Erase All is answered "OK", every other write step with this text, and the
    // device keeps nothing of it (a device that refuses what it is sent).
    QByteArray refusal;
    // Every read-all answer sends the values of these parameter ids with control bytes in them.
    QSet<int> controlBytesIn;
    // The first n request frames never reach the device: a line or a gateway that comes up late.
    int loseFirstRequests = 0;
    // Request frames (from 0) that never reach the device, and every n-th of them (the n-th, the
    // 2n-th ...): a noisy line.
    QSet<int> loseRequests;
    int loseEveryRequest = 0;
    // Every n-th reply frame is never sent.
    int dropEveryReply = 0;
    // A request that comes while the device still owes an answer is not heard (a device, or a
    // gateway, that takes one request at a time).
    bool busy = false;
    // The n-th reply frame (from 0) stops after its first cutKeepBytes bytes, before its CR; the
    // rest of it is lost.
    int cutReplyAt = -1;
    int cutKeepBytes = 9;
    // A read-all is answered with the profile over and over, never with its checksum item, until
    // the next request comes or the connection goes.
    bool endlessReadAll = false;
    // Before the n-th reply frame (from 0), junk: "$", the bus id and junkBytes bytes in all, up
    // to a CR, longer than any reply.
    int junkBeforeReplyAt = -1;
    int junkBytes = 64 * 1024;
    // Acted on, their answers lost on the way back: the first k requests whose first item has
    // this letter and id (a row taken, its OK lost).
    QHash<QPair<char, int>, int> muteFirst;
    // From the n-th read-back (from 1: the first read-all after a write step) on, no request
    // gets an answer.
    int silentFromReadBack = -1;
};

}  // namespace zeq::sim
