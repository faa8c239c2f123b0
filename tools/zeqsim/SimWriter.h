#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "tools/zeqsim/SimRecorder.h"

namespace zeq::sim {

// Writes reply bytes to the connection at the times they are due: after a delay, in separate
// pieces, or byte by byte at a line rate.
class SimWriter : public QObject {
    Q_OBJECT
public:
    explicit SimWriter(SimRecorder& recorder, QObject* parent = nullptr);

    void setDevice(QIODevice* device);
    // Queues `bytes` to leave no sooner than `delayMs` from now, as one write (or one byte at a
    // time, each 10 bits long, when `baud` is above 0). Pieces queued later follow in order.
    void queue(const QByteArray& bytes, int delayMs, int baud);
    // Closes the connection once `count` more bytes are out (negative: never).
    void closeAfter(int count) { m_closeAfter = count; }
    bool idle() const { return m_pending.isEmpty(); }

signals:
    void closeRequested();

private:
    struct Piece {
        qint64 dueNs;
        QByteArray bytes;
        qint64 byteNs;  // 0: the piece goes in one write
    };
    void writeDue();
    void put(const QByteArray& bytes);

    SimRecorder& m_recorder;
    QPointer<QIODevice> m_device;
    QList<Piece> m_pending;
    qint64 m_lineFreeNs = 0;  // when the simulated line has sent its last queued byte
    int m_closeAfter = -1;
    QTimer m_timer;
};

}  // namespace zeq::sim
