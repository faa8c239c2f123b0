#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <functional>

#include "link/LinkTransport.h"

namespace zeq::test {

// A transport that writes into a list and receives what a test feeds it. `log`, when given,
// gets "write:" + bytes for every write, so tests see writes among the control's events.
class FakeTransport : public LinkTransport {
    Q_OBJECT
public:
    explicit FakeTransport(QStringList* log = nullptr) : m_log(log) {}

    bool open(const QString& address, uint16_t port, QString* error) override;
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    bool write(const QByteArray& bytes) override;
    bool setBaudRate(int32_t baud, QString* error) override;

    void feed(const QByteArray& bytes) { emit received(bytes); }
    void closeByPeer() {
        m_open = false;
        emit closedByPeer();
    }

    bool refuseOpen = false;
    bool refuseBaud = false;
    QList<QByteArray> written;
    std::function<void(const QByteArray&)> onWrite;  // a peer that takes every write
    QStringList opened;  // address:port of every open
    int32_t baudRate = 0;

private:
    QStringList* m_log;
    bool m_open = false;
};

}  // namespace zeq::test
