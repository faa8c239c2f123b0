#include "link/TVcomm.h"

#include "common/Cp1252.h"
#include "common/Notifier.h"
#include "common/ValueText.h"
#include "common/VbError.h"
#include "link/LinkFrame.h"
#include "link/LinkIntervals.h"
#include "link/LinkScheduler.h"
#include "link/LinkSettings.h"
#include "link/LinkTransport.h"
#include "link/PreciseScheduler.h"
#include "link/SerialPortResolver.h"
#include "link/SerialTransport.h"
#include "link/TcpTransport.h"

namespace zeq {

namespace {
const QString NoDevice = QStringLiteral("0");
const QString BadChecksumText = QStringLiteral("Failed reading all profile values from ZEQ.");

QString text(const QByteArray& bytes) { return Cp1252::decode(bytes); }

void reportInvalidCall(const QString& where) {
    Notifier::reportError(where, QStringLiteral("Invalid procedure call or argument"));
}
}  // namespace

TVcomm::TVcomm(QObject* parent)
    : TVcomm(std::make_unique<SerialTransport>(), std::make_unique<TcpTransport>(),
             std::make_shared<PreciseScheduler>(), parent) {}

TVcomm::TVcomm(std::unique_ptr<LinkTransport> serial, std::unique_ptr<LinkTransport> tcp,
               std::shared_ptr<LinkScheduler> scheduler, QObject* parent)
    : QObject(parent),
      m_serial(std::move(serial)),
      m_tcp(std::move(tcp)),
      m_scheduler(std::move(scheduler)),
      m_sendDelay(m_scheduler->createTimer([this] { sendDelayTick(); })),
      m_noResponse(m_scheduler->createTimer([this] { noResponseTick(); })) {
    connectTransport(*m_serial);
    connectTransport(*m_tcp);
    connect(m_tcp.get(), &LinkTransport::closedByPeer, this, &TVcomm::peerClosed);
}

TVcomm::~TVcomm() {
    m_tcp->disconnect(this);
    m_serial->disconnect(this);
    m_tcp->close();
    m_serial->close();
}

void TVcomm::connectTransport(LinkTransport& transport) {
    connect(&transport, &LinkTransport::received, this, &TVcomm::bytesArrived);
    connect(&transport, &LinkTransport::failed, this,
            [this](const QString& description) { emit sendError(NoDevice, description); });
}

QString TVcomm::sMsgToSend() const { return text(m_postponed.bytes); }

void TVcomm::setsMsgToSend(const QString& value) { m_postponed = {Cp1252::encode(value)}; }

QString TVcomm::sLastSent() const { return text(m_lastSent.bytes); }

void TVcomm::setsLastSent(const QString& value) {
    const QByteArray bytes = Cp1252::encode(value);
    m_lastSent = {bytes, LinkFrame::leadingHex(bytes.mid(6, 2)) > 0 ? Resend::Counted : Resend::Never};
}

// ---- send path

bool TVcomm::Send(const QString& sText) { return transmit({Cp1252::encode(sText)}); }

bool TVcomm::SendTo(const QString& ReceiverAddress, const QString& meterID, const QString& Text_) {
    if (ReceiverAddress.isEmpty() || Text_.isEmpty()) return false;
    if (!LinkFrame::isBusId(ReceiverAddress)) {
        emit sendError(NoDevice, QStringLiteral("Bus id must be one or two hexadecimal digits"));
        return false;
    }
    if (!LinkFrame::isSafeItems(meterID) || !LinkFrame::isSafeItems(Text_)) {
        emit sendError(ReceiverAddress,
                       QStringLiteral("Request holds characters that cannot be sent"));
        return false;
    }
    const QByteArray frame = LinkFrame::request(ReceiverAddress, meterID, Text_);
    const bool counted = LinkFrame::leadingHex(frame.mid(6, 2)) > 0;
    return transmit({frame, counted ? Resend::Counted : Resend::Never});
}

bool TVcomm::transmit(const Outgoing& frame) {
    return m_rs232 ? SendMScomm(frame) : SendTelnet(frame);
}

bool TVcomm::SendMScomm(const Outgoing& frame) {
    if (!m_serial->isOpen() && !OpenMScomm()) return false;
    if (!m_okToSend) {
        m_postponed = frame;  // one slot: the latest request wins
        if (!m_sendDelay->isActive()) m_sendDelay->start(LinkIntervals::SendPauseMs);
        return false;
    }
    return writeTo(*m_serial, frame);
}

bool TVcomm::SendTelnet(const Outgoing& frame) {
    if (!m_tcp->isOpen()) {
        m_tcp->close();
        if (!OpenTelnet()) {
            emit Offline(text(frame.bytes.mid(1, 2)));
            return false;
        }
    }
    return writeTo(*m_tcp, frame);
}

bool TVcomm::writeTo(LinkTransport& transport, const Outgoing& frame) {
    emit WatchComm(LinkFrame::masked(text(frame.bytes), LinkSettings::accessToken()));
    m_lastSent = frame;
    if (!frame.isResend) m_noResponseCount = 0;
    transport.write(frame.bytes);
    return true;
}

QString TVcomm::checksum(const QString& sString) const {
    return text(LinkFrame::checksum(Cp1252::encode(sString)));
}

void TVcomm::StopRequesting() {
    m_noResponse->stop();
    m_okToSend = true;
}

void TVcomm::sendDelayTick() {
    m_okToSend = true;
    const Outgoing frame = m_postponed;
    m_postponed = {};
    if (!frame.bytes.isEmpty()) transmit(frame);
}

void TVcomm::noResponseTick() {
    if (m_lastSent.bytes.isEmpty() || m_lastSent.resend == Resend::Never) return;
    if (++m_noResponseCount > LinkIntervals::MaxResends) return;  // given up: nothing is faked
    Outgoing again = m_lastSent;
    again.isResend = true;
    transmit(again);
    m_noResponse->start(LinkIntervals::NoResponseMs);
}

// ---- requests

void TVcomm::RequestProfileRead(const QString& BusID, const QString& sMeterID, ProfileParameterID ipid) {
    sendRequest(BusID, sMeterID, QStringLiteral("P") + LinkFrame::HexPadded(int32_t(ipid)) + QStringLiteral("=?:"),
                LinkSettings::accessToken());
}

void TVcomm::RequestProfileWriteValue(const QString& BusID, const QString& meterID, ProfileParameterID ipid,
                                      const QString& sData) {
    sendRequest(BusID, meterID, QStringLiteral("P") + LinkFrame::HexPadded(int32_t(ipid)) + u'=', sData);
}

void TVcomm::RequestRunPoll(const QString& BusID, const QString& meterID, ProfileParameterID ipid) {
    sendRequest(BusID, meterID, QStringLiteral("R") + LinkFrame::HexPadded(int32_t(ipid)) + u'=',
                QStringLiteral("?"));
}

void TVcomm::RequestStatus(const QString& BusID, const QString& meterID,
                           const QString& ReportMask) {
    if (ReportMask.isEmpty()) return;
    sendRequest(BusID, meterID, QStringLiteral("R2F="), ReportMask);
}

void TVcomm::RequestCal(const QString& BusID, const QString& meterID, ProfileParameterID ipid,
                        double setValue) {
    try {
        sendRequest(BusID, meterID, QStringLiteral("C") + LinkFrame::HexPadded(int32_t(ipid)) + u'=',
                    ValueText::fromDouble(setValue));
    } catch (const std::exception& e) {
        Notifier::reportError(QStringLiteral("TVComm : RequestCal"), e);
    }
}

void TVcomm::RequestSetRTC(const QString& BusID, const QString& meterID, const QString& setValue) {
    sendRequest(BusID, meterID, QStringLiteral("PE5="), setValue);
}

void TVcomm::RequestCalData(const QString& BusID, const QString& meterID, int16_t Index) {
    m_calRecord.reset();
    requestCalRecord(BusID, meterID, "D02=", Index);
}

void TVcomm::RequestCalDataID(const QString& BusID, const QString& meterID, int16_t Index) {
    requestCalRecord(BusID, meterID, "D01=", Index);
}

void TVcomm::RequestClearCalDatapoints(const QString& BusID, const QString& meterID,
                                       int16_t Index) {
    requestCalRecord(BusID, meterID, "D04=", Index);
}

void TVcomm::RequestClearCal_ALL(const QString& BusID, const QString& meterID, int16_t Index) {
    requestCalRecord(BusID, meterID, "D03=", Index);
}

void TVcomm::requestCalRecord(const QString& busId, const QString& meterId, const char* head,
                              int16_t index) {
    m_calIndex = index;
    sendRequest(busId, meterId, QLatin1String(head), QString::number(index));
}

void TVcomm::sendRequest(const QString& busId, const QString& meterId, const QString& head,
                         const QString& value) {
    if (!LinkFrame::isSafeValue(value)) {
        emit sendError(NoDevice, QStringLiteral("Value holds characters that cannot be sent"));
        return;
    }
    SendTo(busId, meterId, head + value);
    setResponseTimeout();
}

void TVcomm::setResponseTimeout() { m_noResponse->start(LinkIntervals::NoResponseMs); }

// ---- transports

void TVcomm::setbaud(int32_t value) {
    m_baud = value;
    SetBaudRate(value);
    emit PropertyChanged(QStringLiteral("Baud"));
}

void TVcomm::setPort(int16_t ID) {
    if (!m_rs232) {  // the number is also the TCP port; no serial port is touched
        m_port = ID;
        emit PropertyChanged(QStringLiteral("Port"));
        return;
    }
    m_serial->close();
    m_port = ID;
    emit PropertyChanged(QStringLiteral("Port"));
    OpenMScomm();
}

bool TVcomm::PortOpen() const { return m_rs232 ? m_serial->isOpen() : m_tcp->isOpen(); }

void TVcomm::setPortOpen(bool OpenCommPort) {
    if (m_rs232) {
        if (OpenCommPort) {
            OpenMScomm();
        } else {
            m_serial->close();
        }
    } else if (OpenCommPort) {
        OpenTelnet();
    } else {
        m_tcp->close();
    }
}

QStringList TVcomm::getValidPorts() const { return SerialPortResolver::validPorts(); }

bool TVcomm::OpenMScomm() {
    m_serial->close();
    const QString path = SerialPortResolver::devicePath(m_port);
    if (path.isEmpty()) {
        emit sendError(NoDevice, QStringLiteral("Invalid Port Number"));
        return false;
    }
    QString error;
    if (!m_serial->open(path, 0, &error)) {
        emit sendError(NoDevice, error);
        return false;
    }
    SetBaudRate(m_baud);
    return true;
}

bool TVcomm::OpenTelnet() {
    if (m_remoteIP.isEmpty() || m_tcp->isOpen()) return false;
    QString error;  // a refused connection is reported by the socket's failure signal
    return m_tcp->open(m_remoteIP, static_cast<uint16_t>(m_port), &error);
}

void TVcomm::SetBaudRate(int32_t rate) {
    QString error;
    if (m_serial->isOpen() && !m_serial->setBaudRate(rate, &error)) {
        Notifier::reportError(QStringLiteral("TVcomm : SetBaudRate"), error);
    }
}

void TVcomm::peerClosed() {
    m_tcp->close();
    emit Offline(QString());
}

void TVcomm::ReadProperties(const QHash<QString, QString>& bag) {
    try {
        m_baud = ValueText::toInt32(bag.value(QStringLiteral("Baud"), QStringLiteral("115200")));
        m_port = ValueText::toInt16(bag.value(QStringLiteral("Port"), QStringLiteral("1")));
    } catch (const std::exception& e) {
        Notifier::reportError(QStringLiteral("TVComm : UserControl_ReadProperties"), e);
    }
}

QHash<QString, QString> TVcomm::WriteProperties() const {
    return {{QStringLiteral("Baud"), QString::number(m_baud)},
            {QStringLiteral("Port"), QString::number(m_port)}};
}

// ---- receive path

void TVcomm::bytesArrived(const QByteArray& bytes) {
    m_rawInput += bytes;
    if (m_draining) return;  // a handler yielded mid-frame: these wait for the current batch
    m_draining = true;
    while (!m_rawInput.isEmpty()) {
        const QByteArray batch = m_rawInput;
        m_rawInput.clear();
        for (char byte : batch) receiveByte(byte);
    }
    m_draining = false;
}

void TVcomm::receiveByte(char byte) {
    emit WatchComm(text(QByteArray(1, byte)));
    if (m_discardingFrame) {
        m_discardingFrame = byte != LinkFrame::FrameEnd;
        return;
    }
    m_incoming.append(byte);
    HandleIncoming();
}

void TVcomm::HandleIncoming() {
    if (!m_incoming.startsWith(LinkFrame::ReplyStart)) {
        const auto line = m_console.append(m_incoming);
        m_incoming.clear();
        if (line) emit CommandReceived(line->header, line->text);
        return;
    }
    m_noResponse->stop();
    if (m_incoming.size() == 1) m_noResponseCount = 0;
    if (!m_incoming.endsWith(LinkFrame::FrameEnd)) {
        if (m_incoming.size() > LinkIntervals::MaxFrameBytes) discardLongFrame();
        return;
    }
    const QByteArray frame = m_incoming;
    m_incoming.clear();
    m_okToSend = false;
    m_sendDelay->start(LinkIntervals::SendPauseMs);
    checkFrame(frame);
}

void TVcomm::discardLongFrame() {
    const QByteArray partial = m_incoming;
    m_incoming.clear();
    m_discardingFrame = true;
    const QString busId = text(partial.mid(1, 2));
    emit commReceivedBad(busId, text(partial));
    emit sendError(busId, QStringLiteral("Reply frame longer than %1 bytes discarded.")
                              .arg(LinkIntervals::MaxFrameBytes));
}

void TVcomm::checkFrame(const QByteArray& frame) {
    const qsizetype length = frame.size();
    if (length < 4) {
        reportInvalidCall(QStringLiteral("TVComm : HandleIncoming"));
        return;
    }
    const QByteArray body = frame.mid(1, length - 4);
    const QString busId = text(frame.mid(1, 2));
    if (LinkFrame::checksum(body) != frame.mid(length - 3, 2)) {
        emit commReceivedBad(busId, text(frame));
        emit sendError(busId, BadChecksumText);
        return;
    }
    const QString meterId = text(body.mid(2, 2));
    emit commReceived(busId, meterId, text(body));
    sortIncomingMessage(busId, meterId, body);
}

void TVcomm::sortIncomingMessage(const QString& sBusID, const QString& sMeterID,
                                 const QByteArray& sText) {
    const QString where = QStringLiteral("TVComm : sortIncomingMessage");
    if (sText.size() < 4) {
        reportInvalidCall(where);
        return;
    }
    QList<QByteArray> pieces = sText.mid(4).split(LinkFrame::ItemEnd);
    pieces.removeLast();  // after the last "}": not an item
    for (const QByteArray& piece : pieces) {
        if (piece.size() < 4) {
            reportInvalidCall(where);
            return;
        }
        const auto id = LinkFrame::hexValue(piece.mid(1, 2));
        if (!id) {
            Notifier::reportError(where, VbError::typeMismatch());
            return;
        }
        dispatchItem(piece.at(0), sBusID, sMeterID, ProfileParameterID(*id), text(piece.mid(4)));
    }
}

void TVcomm::dispatchItem(char letter, const QString& sBusID, const QString& sMeterID,
                          ProfileParameterID ipid, const QString& sValue) {
    switch (letter) {
    case 'C':
        emit CalOk(sBusID, sMeterID, ipid);  // handleCal: the value is not looked at
        break;
    case 'P':
        handleProfile(sBusID, sMeterID, ipid, sValue);
        break;
    case 'R':
        handleRun(sBusID, sMeterID, ipid, sValue);
        break;
    case 'D':
        handleDataRetrieval(sBusID, sMeterID, CalDataParamaterID(int32_t(ipid)), sValue);
        break;
    default:
        break;  // other letters, lower case included, are not items of ours
    }
}

// ---- replies

void TVcomm::handleRun(const QString& sBusID, const QString& sMeterID, ProfileParameterID ipid,
                       QString sValue) {
    if (sValue == QStringLiteral(":::")) sValue = QStringLiteral("::");
    if (sValue == QStringLiteral("OK")) {
        if (ipid == ProfileParameterID(47)) {
            emit DoNotUseReportMask();
            return;
        }
        if (ipid == ProfileParameterID(0)) {
            emit UseReportMask();
            return;
        }
    }
    const QStringList fields = sValue.split(u':');
    if (fields.size() == 3) {
        emit Status(sBusID, sMeterID, sValue, ipid);
    } else if (fields.size() >= 4) {
        emit StatusReport(sBusID, sMeterID, fields[0], fields[1], fields[2], int16_t(ipid),
                          fields[3]);
    } else {
        Notifier::reportError(QStringLiteral("TVComm : handleRun"),
                              VbError::subscriptOutOfRange().description() +
                                  QStringLiteral("\r\nPID = ") + QString::number(int32_t(ipid)) +
                                  QStringLiteral("\tValue = ") + sValue);
    }
}

void TVcomm::handleDataRetrieval(const QString&, const QString&, CalDataParamaterID ipid,
                                 const QString& sValue) {
    const QString& end = CalRecordAssembler::EndMark;
    switch (ipid) {
    case CalDataParamaterID::cpid_RetrieveRecord:
        if (sValue == end || sValue.size() >= 15) emit CalDataIDReceived(m_calIndex, sValue);
        break;
    case CalDataParamaterID::cpid_RetrieveData:
        if (sValue == end) emit CalDataEOF(m_calIndex);
        break;
    case CalDataParamaterID::cpid_ClearAll:
        emit CalDataClearedALL(m_calIndex);
        break;
    case CalDataParamaterID::cpid_ClearDataPoints:
        emit CalDataClearedDataPoints(m_calIndex);
        break;
    default:
        if (m_calRecord.add(ipid, sValue, QDateTime::currentDateTime())) {
            emit CalDataReceived(m_calIndex, m_calRecord.record());
        }
        break;
    }
}

void TVcomm::handleProfile(const QString& sBusID, const QString& sMeterID, ProfileParameterID ipid,
                           const QString& sValue) {
    if (sValue == QStringLiteral("OK")) {
        emit ProfileOk(sBusID, sMeterID, ipid);
    } else {
        emit Profile(sBusID, sMeterID, sValue, ipid);
    }
}

}  // namespace zeq
