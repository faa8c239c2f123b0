#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

#include "link/TransferEnd.h"
#include "link/TransferLine.h"

namespace zeq::test {

// A line that records what a transfer session asks of it: the frames it sends (with whether
// they are counted), the frames it closes, what it tells the host and how it ends.
class FakeTransferLine : public TransferLine {
public:
    void sendFrame(const QByteArray& frame, bool counted, bool mending) override;
    bool closeFrame(bool givenUp, bool streams) override;
    void dropStream() override { ++dropped; }
    void frameUnreadable() override { ++unreadable; }
    bool replyAfterSend() const override { return replyBegunAfterSend; }
    int settleMs() const override { return 500; }
    int waitMs() const override { return 100; }
    int answerTimeMs() const override { return 100; }
    void progress(int16_t id, const QString& message, bool later) override;
    void ignored(const QString& bus, const QString& description) override;
    void handOver(const QString& bus, const QString& meter,
                  const std::shared_ptr<Profile>& profile) override;
    void writeFinished(const QString& bus, const QString& meter) override;
    void endEarly(const TransferEnd& end) override;

    // What closeFrame answers: whether the frame went more than once.
    bool resent = false;
    bool replyBegunAfterSend = true;
    // What the link does to end the transfer: the session is stopped.
    std::function<void()> onEnd;

    QList<QByteArray> sent;
    QList<bool> counted;
    QList<bool> mending;
    // "answered", "given up", "stream", "stream stopped short", in order.
    QStringList closed;
    int dropped = 0;
    int unreadable = 0;
    QStringList progressed;  // "id|message", "later" ones marked with a leading "~"
    QStringList named;
    QList<std::shared_ptr<Profile>> handedOver;
    QStringList finished;  // "bus|meter"
    QList<TransferEnd> ends;
};

}  // namespace zeq::test
