#include "FakeTransferLine.h"

namespace zeq::test {

void FakeTransferLine::sendFrame(const QByteArray& frame, bool isCounted, bool isMending) {
    sent.append(frame);
    counted.append(isCounted);
    mending.append(isMending);
}

bool FakeTransferLine::closeFrame(bool givenUp, bool streams) {
    closed.append(streams ? (givenUp ? "stream stopped short" : "stream")
                          : (givenUp ? "given up" : "answered"));
    return resent;
}

void FakeTransferLine::progress(int16_t id, const QString& message, bool later) {
    progressed.append((later ? "~" : "") + QString::number(id) + u'|' + message);
}

void FakeTransferLine::ignored(const QString& bus, const QString& description) {
    named.append(bus + u'|' + description);
}

void FakeTransferLine::handOver(const QString&, const QString&,
                                const std::shared_ptr<Profile>& profile) {
    handedOver.append(profile);
}

void FakeTransferLine::endEarly(const TransferEnd& end) {
    ends.append(end);
    if (onEnd) onEnd();
}

void FakeTransferLine::writeFinished(const QString& bus, const QString& meter) {
    finished.append(bus + u'|' + meter);
}

}  // namespace zeq::test
