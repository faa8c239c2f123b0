#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

namespace zeq {

class Profile;
struct TransferEnd;

// The link as a read-all or write-all session sees it: its frames go out and are waited for,
// what comes of them is told to the host, and the transfer ends.
class TransferLine {
public:
    // `frame` goes out once the answers still owed to the copies of the frame before it are in,
    // and goes again while no answer begins; a `counted` one is given up after MaxResends misses.
    // A `mending` one mends what a frame taken twice left: it waits as long as the device ever
    // took to answer since the transfer began, so that it is not taken twice in turn.
    virtual void sendFrame(const QByteArray& frame, bool counted, bool mending) = 0;
    // The frame awaiting its answer is answered or `givenUp`: the answers still owed to its copies
    // are expected, read-all `streams` or single answers. True when the frame went more than once.
    virtual bool closeFrame(bool givenUp, bool streams) = 0;
    // The stream under way is given up: the rest of it and the streams its copies draw are dropped.
    virtual void dropStream() = 0;
    // An answer to the frame awaited came unreadable: it goes again after the first wait.
    virtual void frameUnreadable() = 0;
    // Whether the reply frame under way began after the frame awaited went out.
    virtual bool replyAfterSend() const = 0;
    // How long the stale answers are looked for; a stream that stops is given as long.
    virtual int settleMs() const = 0;
    // How long an answer is waited for to begin: a line quiet for as long carries no stream.
    virtual int waitMs() const = 0;
    // The answer time setting, which a device that answers late exceeds.
    virtual int answerTimeMs() const = 0;

    // ProfileProgress, at once or `later`, once the reply frame under way is processed.
    virtual void progress(int16_t id, const QString& message, bool later) = 0;
    // A reply item that changed nothing, named for the host's list.
    virtual void ignored(const QString& bus, const QString& description) = 0;
    // The read-all is whole: `profile` is handed over once the reply frame is processed.
    virtual void handOver(const QString& bus, const QString& meter,
                          const std::shared_ptr<Profile>& profile) = 0;
    // The write-all finished.
    virtual void writeFinished(const QString& bus, const QString& meter) = 0;
    // The transfer ended early: nothing of it is sent, timed or raised any more, and the host is
    // told `end`.
    virtual void endEarly(const TransferEnd& end) = 0;

protected:
    ~TransferLine() = default;
};

}  // namespace zeq
