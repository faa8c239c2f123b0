#include "tools/zeqsim/SimWriter.h"

#include <QAbstractSocket>
#include <QSerialPort>
#include <algorithm>

namespace zeq::sim {

SimWriter::SimWriter(SimRecorder& recorder, QObject* parent)
    : QObject(parent), m_recorder(recorder) {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SimWriter::writeDue);
}

void SimWriter::setDevice(QIODevice* device) {
    m_device = device;
    m_pending.clear();
    m_lineFreeNs = 0;
    m_closeAfter = -1;
}

void SimWriter::queue(const QByteArray& bytes, int delayMs, int baud) {
    const qint64 now = m_recorder.nowNs();
    const qint64 byteNs = baud > 0 ? 10'000'000'000LL / baud : 0;
    const qint64 start = std::max(now + qint64(delayMs) * 1000000, m_lineFreeNs);
    // On a line a byte arrives once its ten bits are out.
    m_pending.append({start + byteNs, bytes, byteNs});
    m_lineFreeNs = start + byteNs * bytes.size();
    writeDue();
}

void SimWriter::writeDue() {
    const qint64 now = m_recorder.nowNs();
    while (!m_pending.isEmpty() && m_pending.front().dueNs <= now) {
        Piece& piece = m_pending.front();
        if (piece.byteNs == 0) {
            put(piece.bytes);
            m_pending.removeFirst();
            continue;
        }
        // Every byte whose time has come, then wait for the next one.
        const qint64 count =
            std::min<qint64>(piece.bytes.size(), (now - piece.dueNs) / piece.byteNs + 1);
        put(piece.bytes.left(count));
        piece.bytes.remove(0, count);
        piece.dueNs += count * piece.byteNs;
        if (piece.bytes.isEmpty()) m_pending.removeFirst();
    }
    if (!m_pending.isEmpty()) {
        const qint64 waitNs = m_pending.front().dueNs - m_recorder.nowNs();
        m_timer.start(int(std::max<qint64>(0, (waitNs + 999999) / 1000000)));
    }
}

void SimWriter::put(const QByteArray& bytes) {
    if (!m_device || !m_device->isOpen() || bytes.isEmpty()) return;
    QByteArray out = bytes;
    bool close = false;
    if (m_closeAfter >= 0) {
        out = bytes.left(m_closeAfter);
        m_closeAfter -= int(out.size());
        close = m_closeAfter == 0;
    }
    m_device->write(out);
    // Push the bytes out now, so separate pieces leave as separate writes.
    if (auto* socket = qobject_cast<QAbstractSocket*>(m_device.data())) socket->flush();
    if (auto* port = qobject_cast<QSerialPort*>(m_device.data())) port->flush();
    m_recorder.written(out);
    if (close) {
        // Nothing more leaves; the close itself runs after this write loop.
        m_device = nullptr;
        m_closeAfter = -1;
        QMetaObject::invokeMethod(this, &SimWriter::closeRequested, Qt::QueuedConnection);
    }
}

}  // namespace zeq::sim
