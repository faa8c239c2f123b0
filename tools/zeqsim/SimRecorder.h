#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <optional>

#include "tools/zeqsim/SimCodec.h"

namespace zeq::sim {

// Every frame the simulator receives and every reply it writes, with time stamps from one
// clock (microseconds since the recorder started).
class SimRecorder {
public:
    struct Received {
        qint64 atUs = 0;
        QByteArray frame;
        // Nothing when malformed or badly summed; of a console line, the console request it is.
        std::optional<SimCodec::Request> request;
    };
    struct Written {
        qint64 atUs = 0;  // when its last byte was written
        QByteArray bytes;
    };

    SimRecorder() { m_clock.start(); }

    qint64 nowUs() const { return nowNs() / 1000; }
    qint64 nowNs() const { return m_clock.nsecsElapsed(); }
    void received(const QByteArray& frame, const std::optional<SimCodec::Request>& request) {
        m_received.append({nowUs(), frame, request});
    }
    void written(const QByteArray& bytes) { m_written.append({nowUs(), bytes}); }
    void clear() {
        m_received.clear();
        m_written.clear();
    }

    const QList<Received>& receivedFrames() const { return m_received; }
    const QList<Written>& writtenChunks() const { return m_written; }

private:
    QElapsedTimer m_clock;
    QList<Received> m_received;
    QList<Written> m_written;
};

}  // namespace zeq::sim
