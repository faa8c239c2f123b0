#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <map>
#include <memory>
#include <optional>

#include "tools/zeqsim/SimDevice.h"
#include "tools/zeqsim/SimFaults.h"
#include "tools/zeqsim/SimRecorder.h"
#include "tools/zeqsim/SimWriter.h"

namespace zeq::sim {

// The simulated bus: devices by bus id behind one connection (a TCP client on 127.0.0.1 or a
// serial line). Requests with a wrong checksum or for an unknown bus id get no answer.
class SimServer : public QObject {
    Q_OBJECT
public:
    explicit SimServer(QObject* parent = nullptr);
    ~SimServer() override;

    // Listens on 127.0.0.1 (port 0: any free one); the latest client is the connection.
    bool listenTcp(quint16 port, QString* error);
    quint16 tcpPort() const { return m_server.serverPort(); }
    bool openSerial(const QString& device, QString* error);

    SimDevice& addDevice(const QByteArray& bus);
    SimDevice* device(const QByteArray& bus);
    SimFaults& faults() { return m_faults; }
    SimRecorder& recorder() { return m_recorder; }

    // An unframed line (its text up to CR) that the simulator answers with `reply`, sent raw.
    // Other unframed lines that read as console requests are answered by their device, each
    // reply item on a console line of its own.
    void setConsoleReply(const QByteArray& line, const QByteArray& reply) {
        m_console[line] = reply;
    }
    // Bytes to the connection now, as they are.
    void sendRaw(const QByteArray& bytes);
    void closeConnection();
    bool connected() const;

private:
    void attach(QIODevice* connection);
    void bytesIn();
    void frameIn(const QByteArray& frame);
    void consoleLineIn(const QByteArray& line);
    // `readAll`: the replies answer a read-all, and the faults of every read strike them.
    void answer(const QByteArray& bus, const QList<SimDevice::Reply>& replies,
                bool readAll = false);
    bool dropped(const SimCodec::Request& request);
    // Whether the answer to `request` is lost (SimFaults::muteFirst).
    bool muted(const SimCodec::Request& request);
    // The device hosted at `from` took another bus id: it is found at that one now.
    void moveDevice(const QByteArray& from);
    // The frame of one reply, the `index`-th sent, as the faults make it, `inRead` its place in a
    // read-all answer (-1 outside one); empty when it is left out.
    QByteArray replyFrame(const QByteArray& bus, const SimDevice::Reply& reply, int index,
                          int inRead) const;
    // Whether that frame goes twice.
    bool repeated(int index, int inRead) const;
    // The refusal of a write step, when the faults ask for one.
    std::optional<SimDevice::Reply> refusalOf(const SimCodec::Request& request) const;
    void queueFrame(const QByteArray& frame, int delayMs);
    // Another pass of an endless read-all answer, once the last has gone out.
    void streamOn();
    void stopStreaming();

    QTcpServer m_server;
    QPointer<QTcpSocket> m_socket;
    std::unique_ptr<QSerialPort> m_serial;
    QPointer<QIODevice> m_connection;
    std::map<QByteArray, std::unique_ptr<SimDevice>> m_devices;
    SimFaults m_faults;
    SimRecorder m_recorder;
    SimWriter m_writer;
    QByteArray m_input;
    QHash<QByteArray, QByteArray> m_console;
    int m_framesSent = 0;
    int m_requestsSeen = 0;
    int m_readBacksSeen = 0;
    bool m_writtenSinceRead = false;  // a write step came since the last read-all
    // The frames of one pass of an endless read-all answer under way.
    QList<QByteArray> m_endlessPass;
    QTimer m_endlessTimer;
};

}  // namespace zeq::sim
