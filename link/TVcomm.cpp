/*
 * Runs a request and answer link to a device over a serial port or a TCP connection, as m_rs232
 * selects. Requests become checked frames and pass through transmit; on the serial line they may
 * wait in one slot for the pause after a reply to end. Arriving bytes are gathered into frames,
 * checked for checksum, bus and meter, and split into items that raise signals or move a read-all
 * or write-all on. Both directions share m_lastSent, m_wait and the two guards, which settle what
 * is resent, how long an answer is awaited and which answers are stale.
 */
#include "link/TVcomm.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <utility>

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
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"

namespace zeq {

namespace {
// The bus id given with errors that belong to no known device: a refused token, a port that did
// not open, a reply too short to carry an id.
const QString NoDevice = QStringLiteral("0");
// The device's run poll among the meters asked: its reports name the meter whose rows they are.
const QByteArray kAnyMeter = "**";
// A request may be answered after the next ones went out: the meters of the last few are held.
constexpr qsizetype kAskedMetersKept = 4;

QString text(const QByteArray& bytes) {
    return Cp1252::decode(bytes);
}

// The bus id an event may name: the one given when it is one, else "0".
QString reportedBus(const QString& busId) {
    return LinkFrame::isBusId(busId) ? busId : NoDevice;
}

// Letter, parameter id and "=": the start of every item the control builds.
QString itemHead(char16_t letter, ProfileParameterID ipid) {
    return LinkFrame::itemHead(letter, int32_t(ipid));
}
// Whether a calibration item is the last of its answer; record items go into `record`.
bool endsCalAnswer(CalRecordAssembler& record, CalDataParamaterID ipid, const QString& value) {
    switch (ipid) {
        // These answers consist of a single item, so it ends them whatever its value is.
        case CalDataParamaterID::cpid_RetrieveRecord:
        case CalDataParamaterID::cpid_ClearAll:
        case CalDataParamaterID::cpid_ClearDataPoints:
            return true;
        case CalDataParamaterID::cpid_RetrieveData:
            return value == CalRecordAssembler::EndMark;
        default:
            return record.add(ipid, value, QDateTime::currentDateTime());
    }
}
}  // namespace

// Delegates to the constructor below. Both transports exist from the start, whichever of them
// m_rs232 selects later.
TVcomm::TVcomm(QObject* parent)
    : TVcomm(std::make_unique<SerialTransport>(), std::make_unique<TcpTransport>(),
             std::make_shared<PreciseScheduler>(), parent) {}

// The timers, sessions and guards are built from m_scheduler, so the class must declare it before
// them: members are initialised in the order of their declaration, not in the order of this list.
TVcomm::TVcomm(std::unique_ptr<LinkTransport> serial, std::unique_ptr<LinkTransport> tcp,
               std::shared_ptr<LinkScheduler> scheduler, QObject* parent)
    : QObject(parent),
      m_serial(std::move(serial)),
      m_tcp(std::move(tcp)),
      m_scheduler(std::move(scheduler)),
      m_sendDelay(m_scheduler->createTimer([this] { sendDelayTick(); })),
      m_noResponse(m_scheduler->createTimer([this] { noResponseTick(); })),
      m_read(*this, *m_scheduler),
      m_write(*this, *m_scheduler),
      m_transferGuard(*m_scheduler),
      m_calGuard(*m_scheduler) {
    m_transferWindow = m_scheduler->createTimer([this] { transferWindowTick(); });
    m_progressTimer = m_scheduler->createTimer([this] { progressTick(); });
    m_buildTimer = m_scheduler->createTimer([this] { buildProfileTick(); });
    m_byteSilence = m_scheduler->createTimer([this] { byteSilenceTick(); });
    connectTransport(*m_serial);
    connectTransport(*m_tcp);
    // Connected for TCP alone: a serial line has no peer that hangs up, and its loss arrives as
    // failed.
    connect(m_tcp.get(), &LinkTransport::closedByPeer, this, &TVcomm::peerClosed);
}

// The transports are disconnected before they are closed, so that nothing they emit while closing
// reaches an object that is being destroyed.
TVcomm::~TVcomm() {
    m_tcp->disconnect(this);
    m_serial->disconnect(this);
    m_tcp->close();
    m_serial->close();
}

void TVcomm::connectTransport(LinkTransport& transport) {
    connect(&transport, &LinkTransport::received, this, &TVcomm::bytesArrived);
    connect(&transport, &LinkTransport::failed, this, [this](const QString& description) {
        // A failure is told once: in a transfer by the sendError that endTransfer raises with the
        // transfer's end, otherwise directly below.
        if (transferRunning()) {
            endTransfer(description);
        } else {
            emit sendError(NoDevice, description);
        }
    });
}

QString TVcomm::sMsgToSend() const {
    return text(m_postponed.bytes);
}

// Fills the slot but starts no timer. The text goes out at the next sendDelayTick, unless a later
// request replaces it or the end of a transfer clears it first.
void TVcomm::setsMsgToSend(const QString& value) {
    m_postponed = {Cp1252::encode(value)};
}

QString TVcomm::sLastSent() const {
    return text(m_lastSent.bytes);
}

// This changes more than a text: m_lastSent is the frame that noResponseTick sends again, and its
// bus id is the one that replies are checked against.
void TVcomm::setsLastSent(const QString& value) {
    const QByteArray bytes = Cp1252::encode(value);
    m_lastSent = {bytes, resendFor(bytes)};
}

// ---- send path

bool TVcomm::Send(const QString& sText) {
    // The text goes as it is, with no frame built around it. The result is false also for a frame
    // that was postponed, though that one still goes out when the pause ends.
    return transmit({Cp1252::encode(sText)}) == Handed::Written;
}

// Goes through transmit and not sendRequest, so it enters no awaited answer and arms no answer
// timer. As with Send, false may also mean postponed.
bool TVcomm::SendTo(const QString& ReceiverAddress, const QString& meterID, const QString& Text_) {
    if (ReceiverAddress.isEmpty() || Text_.isEmpty()) return false;
    const auto frame = checkedFrame(ReceiverAddress, meterID, Text_, QString());
    return frame && transmit(*frame) == Handed::Written;
}

// A request id above 0 allows a limited number of resends, anything else none. Transfer frames do
// not depend on this mark: sendFrame takes their bytes and sets its own.
TVcomm::Resend TVcomm::resendFor(const QByteArray& frame) {
    return LinkFrame::requestId(frame) > 0 ? Resend::Counted : Resend::Never;
}

// Items and value are checked apart, then joined in one frame. `fault` is empty on success;
// otherwise it says why nothing is returned, and telling the user is left to the caller.
std::optional<TVcomm::Outgoing> TVcomm::buildFrame(const QString& busId, const QString& meterId,
                                                   const QString& items, const QString& value,
                                                   QString& fault) {
    fault = LinkFrame::requestFault(busId, meterId, items, value);
    if (!fault.isEmpty()) return std::nullopt;
    const QByteArray bytes = LinkFrame::request(busId, meterId, items + value);
    return Outgoing{bytes, resendFor(bytes)};
}

// Like buildFrame, but the fault has been reported when nothing is returned, so callers just stop
// and add no message of their own. A bus id that is itself the fault is replaced by "0" in the
// report.
std::optional<TVcomm::Outgoing> TVcomm::checkedFrame(const QString& busId, const QString& meterId,
                                                     const QString& items, const QString& value) {
    QString fault;
    auto built = buildFrame(busId, meterId, items, value, fault);
    if (!built) refuse(reportedBus(busId), fault);
    return built;
}

std::optional<QString> TVcomm::sendableToken() {
    QString fault;
    auto token = LinkSettings::sendableAccessToken(fault);
    if (!token) refuse(NoDevice, fault);
    return token;
}

// The one place that chooses the link. Postponed comes from the serial path alone: TCP frames are
// written at once, even during the pause after a reply.
TVcomm::Handed TVcomm::transmit(const Outgoing& frame) {
    return m_rs232 ? SendMScomm(frame) : SendTelnet(frame);
}

TVcomm::Handed TVcomm::SendMScomm(const Outgoing& frame) {
    if (!m_serial->isOpen() && !OpenMScomm(true)) return Handed::Failed;
    // m_okToSend goes false with each complete reply frame and true again in sendDelayTick, so the
    // line gets its pause before the next request.
    if (!m_okToSend) {
        m_postponed = frame;  // one slot: the latest request wins
        // The reply has normally started this timer already. It is started here when it is not
        // running, since a filled slot without a timer would not be emptied.
        if (!m_sendDelay->isActive()) m_sendDelay->start(LinkIntervals::SendPauseMs);
        return Handed::Postponed;
    }
    return writeTo(*m_serial, frame);
}

TVcomm::Handed TVcomm::SendTelnet(const Outgoing& frame) {
    if (!m_tcp->isOpen()) {
        m_tcp->close();
        if (!OpenTelnet(true)) {
            // In a request, byte 0 is the start byte, bytes 1 and 2 the bus id and bytes 3 and 4
            // the meter id. Offline therefore names the bus the frame was meant for.
            emit Offline(text(frame.bytes.mid(1, 2)));
            return Handed::Failed;
        }
    }
    return writeTo(*m_tcp, frame);
}

// The receive path judges replies by the state set here, so all of it is in place before the bytes
// are written: an answer or a failure raised from within the write already finds the new request.
TVcomm::Handed TVcomm::writeTo(LinkTransport& transport, const Outgoing& frame) {
    // Listeners see the access token masked, while the bytes written to the device keep it.
    emit WatchComm(LinkFrame::masked(text(frame.bytes), LinkSettings::accessToken()));
    m_lastSent = frame;
    // A resend keeps the count and the byte mark of the first copy. If the count were reset here,
    // noResponseTick would not reach its limit and would go on sending to a silent device.
    if (!frame.isResend) {
        m_noResponseCount = 0;
        m_writtenAfter = m_bytesReceived;
        noteAskedMeter(frame.bytes);
    }
    // A frame sent again waits longer each time, a transfer's or not: a slow device is asked
    // few times.
    m_wait.sent(m_scheduler->nowMs() + wireMs(frame), frame.isResend,
                frame.transfer || frame.resend == Resend::Counted, frame.mending);
    // From now on openFailed can no longer say that nothing was sent to the device.
    if (frame.transfer) {
        m_transferSent = true;
        m_write.went();
    }
    transport.write(frame.bytes);
    return Handed::Written;
}

// The time a frame takes at the set rate, rounded up: 20 bytes at 9600 baud are (200000 + 9599) /
// 9600 = 21 ms. It is 0 over TCP or without a valid rate.
int TVcomm::wireMs(const Outgoing& frame) const {
    if (!m_rs232 || m_baud <= 0) return 0;
    return int((frame.bytes.size() * 10000LL + m_baud - 1) / m_baud);  // ten bits a byte
}

QString TVcomm::checksum(const QString& sString) const {
    return text(LinkFrame::checksum(Cp1252::encode(sString)));
}

// Ends the resends and the guards' waiting, not a transfer: the sessions and the transfer window
// stay as they are. With m_okToSend set, the next serial request does not wait for the pause.
void TVcomm::StopRequesting() {
    m_noResponse->stop();
    m_postponed.timed = false;  // it goes, but is not resent
    m_calGuard.cancel();
    m_transferGuard.cancel();
    m_okToSend = true;
}

void TVcomm::sendDelayTick() {
    // Set before the slot is sent, or SendMScomm would postpone the frame again. The slot is
    // emptied before sending too, so that a frame postponed meanwhile is not wiped.
    m_okToSend = true;
    const Outgoing frame = std::exchange(m_postponed, {});
    if (frame.bytes.isEmpty()) return;
    // A timed frame had no answer timer while it waited in the slot; sendTimed arms it now that
    // the frame goes.
    if (frame.timed) {
        sendTimed(frame);
    } else {
        transmit(frame);
    }
}

// The answer timer has run out. The frame goes again unless its mark forbids it, the transfer it
// belongs to has ended, or a look at the port shows a reply coming. WhileTransfer frames are
// resent without a count, so the transfer window is what bounds them.
void TVcomm::noResponseTick() {
    if (m_lastSent.bytes.isEmpty() || m_lastSent.resend == Resend::Never) return;
    if (m_lastSent.resend == Resend::WhileTransfer && !transferRunning()) return;
    if (answerWaiting()) return;
    // The count rises before it is compared: the first MaxResends time-outs each send a copy, and
    // the next one gives the frame up.
    if (m_lastSent.resend == Resend::Counted && ++m_noResponseCount > LinkIntervals::MaxResends) {
        frameGivenUp();
        return;
    }
    Outgoing again = m_lastSent;
    // isResend keeps writeTo from counting this copy as a new request, and `timed` arms the timer
    // for it even if it has to wait in the slot first.
    again.isResend = true;
    again.timed = true;
    sendTimed(again);
    // Both guards are told, as the frame may belong to either. closeFrame later asks the transfer
    // guard whether its frame went more than once.
    m_calGuard.resent(again.bytes);
    m_transferGuard.resent(again.bytes);
}

// Bytes may lie unread in the port when the timer fires first. Reading them runs the whole receive
// path, which moves m_replyStart and stops the timer when a reply begins. True means that no
// resend is due.
bool TVcomm::answerWaiting() {
    LinkTransport& link = m_rs232 ? *m_serial : *m_tcp;
    if (!link.isOpen()) return false;
    const qint64 lastReply = m_replyStart;
    // Waiting still while it is read, so that a reply begun holds the resend as one come in time.
    m_noResponse->start(m_wait.ms());
    link.readWaiting();
    // A reply began (its path has the timer now), or the request ended meanwhile.
    if (m_replyStart != lastReply || !m_noResponse->isActive()) return true;
    // Nothing came. The timer was armed just for the look, and a resend arms its own.
    m_noResponse->stop();
    return false;
}

// ---- requests

void TVcomm::RequestProfileRead(const QString& BusID, const QString& sMeterID,
                                ProfileParameterID ipid) {
    // A read carries the access token behind its "?:". Without a sendable token the refusal has
    // been reported and nothing goes out.
    if (const auto token = sendableToken()) {
        request(BusID, sMeterID, itemHead(u'P', ipid) + QStringLiteral("?:"), *token);
    }
}

void TVcomm::RequestProfileWriteValue(const QString& BusID, const QString& meterID,
                                      ProfileParameterID ipid, const QString& sData) {
    request(BusID, meterID, itemHead(u'P', ipid), sData);
}

void TVcomm::RequestRunPoll(const QString& BusID, const QString& meterID, ProfileParameterID ipid) {
    request(BusID, meterID, itemHead(u'R', ipid), QStringLiteral("?"));
}

void TVcomm::RequestStatus(const QString& BusID, const QString& meterID, const QString& ReportMask,
                           bool once) {
    if (ReportMask.isEmpty()) return;
    auto frame = checkedFrame(BusID, meterID, QStringLiteral("R2F="), ReportMask);
    if (!frame) return;
    // Marked like this, the request is not repeated by the timer. sendRequest notes the time it
    // went instead, so that a late answer to it is still counted as owed.
    if (once) frame->resend = Resend::Never;
    sendRequest(*frame);
}

void TVcomm::RequestCal(const QString& BusID, const QString& meterID, ProfileParameterID ipid,
                        double setValue) {
    // An exception, from the conversion of the value for instance, is reported here and does not
    // reach the caller.
    try {
        request(BusID, meterID, itemHead(u'C', ipid), ValueText::fromDouble(setValue));
    } catch (const std::exception& e) {
        Notifier::reportError(QStringLiteral("TVComm : RequestCal"), e);
    }
}

void TVcomm::RequestSetRTC(const QString& BusID, const QString& meterID, const QString& setValue) {
    request(BusID, meterID, QStringLiteral("PE5="), setValue);
}

void TVcomm::RequestCalData(const QString& BusID, const QString& meterID, int16_t Index) {
    // Of the four record requests this one alone starts a new record; the others leave what
    // m_calRecord holds.
    requestCalRecord(BusID, meterID, "D02=", Index, true);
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

// The frame is checked now, but the sending is handed to m_calGuard as a function. The record and
// m_calIndex change inside that function and not before, so until it runs, signals carry the index
// of the earlier request. The function owns a copy of the frame, because the local one is gone if
// it runs later.
void TVcomm::requestCalRecord(const QString& busId, const QString& meterId, const char* head,
                              int16_t index, bool newRecord) {
    const auto frame = checkedFrame(busId, meterId, QLatin1String(head), QString::number(index));
    if (!frame) return;
    m_calGuard.request(frame->bytes, [this, frame = *frame, index, newRecord] {
        if (newRecord) m_calRecord.reset();
        m_calIndex = index;
        sendRequest(frame);
    });
}

void TVcomm::request(const QString& busId, const QString& meterId, const QString& head,
                     const QString& value) {
    if (const auto frame = checkedFrame(busId, meterId, head, value)) {
        sendRequest(*frame);
    }
}

// Sends a request and starts the wait for its answer. Within a transfer that is all, since the
// session keeps its own books. Outside one, a change of bus or of the set answer time first makes
// restartWait forget what was learnt; then the request is noted as awaited, so that
// requestAnswered can tell whether its answer may serve as a measure of the device's time.
void TVcomm::sendRequest(Outgoing frame) {
    // A transfer keeps what it learnt of the device's answers, and so do requests outside one to
    // the device last asked.
    if (transferRunning()) {
        frame.timed = true;
        sendTimed(frame);
        return;
    }
    const QByteArray bus = LinkFrame::addressedBus(frame.bytes);
    if (!LinkFrame::sameBus(bus, m_waitBus) || LinkSettings::answerTime() != m_wait.settingMs())
        restartWait(bus);
    // An answer tells nothing of which request it answers: only one to a request that went while
    // no answer was owed teaches the device's time (Karn).
    const bool owed = answersOwed() > 0;
    const bool clean = !m_requestAwaited && !owed;
    frame.timed = true;
    // A request that failed to go leaves the notes below untouched, as no answer is owed for it.
    // One that was postponed counts as sent.
    if (sendTimed(frame) == Handed::Failed) return;
    m_requestClean = clean;
    m_requestAwaited = true;
    // What follows concerns requests that the timer does not repeat. Their times queue in
    // m_onceSentAt, where each answer outside a transfer strikes off the oldest.
    if (frame.resend != Resend::Never) return;
    // Asked again for want of an answer, which may still come: the next waits longer.
    if (owed) m_wait.askedAgain();
    dropLostRequests();
    m_onceSentAt.append(m_scheduler->nowMs());
}

// Counts the requests still within the longest wait and removes none; dropLostRequests removes the
// others by the same limit.
int TVcomm::answersOwed() const {
    const int64_t since = lostBeforeMs();
    return int(std::count_if(m_onceSentAt.begin(), m_onceSentAt.end(),
                             [since](int64_t at) { return at >= since; }));
}

int64_t TVcomm::lostBeforeMs() const {
    // No answer comes later than the longest wait.
    return m_scheduler->nowMs() - LinkIntervals::MaxAnswerMs;
}

void TVcomm::dropLostRequests() {
    // Times are appended in the order of sending, so the lost requests stand at the front and the
    // loop may stop at the first that is recent enough.
    const int64_t since = lostBeforeMs();
    while (!m_onceSentAt.isEmpty() && m_onceSentAt.front() < since) m_onceSentAt.removeFirst();
}

// The timer is armed for a frame written now. A postponed frame keeps its `timed` mark in the slot
// and comes back here from sendDelayTick, so its wait starts when it really goes.
TVcomm::Handed TVcomm::sendTimed(const Outgoing& frame) {
    const Handed handed = transmit(frame);
    // A frame that never went is not waited for: its failure has been told once.
    if (handed == Handed::Written) armAnswerTimer(frame);
    return handed;
}

void TVcomm::armAnswerTimer(const Outgoing& frame) {
    // The time on the wire is added to the wait, so that a long frame at a low rate is not sent
    // again while it is still going out.
    m_noResponse->start(m_wait.ms() + wireMs(frame));
}

// Forgets what was learnt of the device asked before: its answer time, the answers it owes and its
// repeated replies. The answers are dropped from the count, not from the line.
void TVcomm::restartWait(const QByteArray& bus) {
    m_waitBus = bus;
    m_requestAwaited = false;
    m_onceSentAt.clear();
    m_wait.restart(LinkSettings::answerTime());
    m_repeats.restart();
    applyWait();
}

void TVcomm::requestAnswered() {
    // The oldest request still owed an answer has it.
    dropLostRequests();
    if (!m_onceSentAt.isEmpty()) m_onceSentAt.removeFirst();
    // Only an answer begun after the request went out is its answer: one of a copy sent again
    // cannot be told from the first's, and AnswerWait takes no sample of it.
    if (!std::exchange(m_requestAwaited, false) || !m_requestClean || !replyAfterSend()) return;
    m_wait.answerBegun(m_frameBegunAt);
    // Closed as answered, not given up. The owed answers that close returns are of use to a
    // transfer, so they are not looked at here.
    m_wait.close(false, m_scheduler->nowMs());
    applyWait();
}

void TVcomm::applyWait() {
    m_calGuard.setResendInterval(m_wait.firstMs());
    m_transferGuard.setResendInterval(m_wait.firstMs());
}

// ---- transports

void TVcomm::setbaud(int32_t value) {
    // The rate is kept even with the port closed, and OpenMScomm applies it later. It also feeds
    // wireMs and byteSilenceMs, so it lengthens or shortens the waits.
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
    // The old port is closed before the number changes. If the new one does not open, this is told
    // by sendError, and m_port keeps the new number for the next try.
    m_serial->close();
    m_port = ID;
    emit PropertyChanged(QStringLiteral("Port"));
    OpenMScomm();
}

bool TVcomm::PortOpen() const {
    return m_rs232 ? m_serial->isOpen() : m_tcp->isOpen();
}

// Opening an open serial port closes and reopens it, while an open TCP connection is left as it
// is. Closing also drops a half-received frame, so that its start is not joined to bytes of the
// next connection.
void TVcomm::setPortOpen(bool OpenCommPort) {
    if (!OpenCommPort) dropPartialFrame();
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

// Keeps a connection whose target stays the same and closes the others. Nothing is opened here:
// the next send does that.
void TVcomm::setConnection(bool rs232, const QString& remoteIP, int16_t port) {
    const bool samePort = port == m_port;
    const bool keepSerial = rs232 && samePort;
    const bool keepTcp = !rs232 && samePort && remoteIP == m_remoteIP;
    // Asked before the closes below, after which isOpen() could no longer tell that a connection
    // was cut.
    if ((!keepSerial && m_serial->isOpen()) || (!keepTcp && m_tcp->isOpen())) dropPartialFrame();
    if (!keepSerial) m_serial->close();
    if (!keepTcp) m_tcp->close();
    m_rs232 = rs232;
    m_remoteIP = remoteIP;
    m_port = port;
    if (!samePort) emit PropertyChanged(QStringLiteral("Port"));
}

void TVcomm::dropPartialFrame() {
    // The rest of a frame cut off with its connection never comes: the next answer starts clean.
    m_replies.clear();
    m_byteSilence->stop();
    m_resendHeld = false;
}

QStringList TVcomm::getValidPorts() const {
    return SerialPortResolver::validPorts();
}

// Closes first, so a call opens the port anew with the present number and rate even if it was
// open. `sending` changes nothing but the words of a failure.
bool TVcomm::OpenMScomm(bool sending) {
    m_serial->close();
    // A device given by its path is named by it alone (port 0).
    const bool byPath = !m_serialPath.isEmpty();
    const QString path = byPath ? m_serialPath : SerialPortResolver::devicePath(m_port);
    if (path.isEmpty()) {
        openFailed(SerialTransport::portName(m_port, QString()) +
                       QStringLiteral(" is not found: this computer has no serial port of that "
                                      "number"),
                   sending);
        return false;
    }
    QString error;
    if (!m_serial->open(path, byPath ? 0 : static_cast<uint16_t>(m_port), &error)) {
        openFailed(error, sending);
        return false;
    }
    // The rate needs an open port, so it comes last. A refused rate is reported by SetBaudRate,
    // and the port stays open.
    SetBaudRate(m_baud);
    return true;
}

bool TVcomm::OpenTelnet(bool sending) {
    // Returns false without a message when there is no address or the connection is open already,
    // so false does not by itself mean a failed attempt.
    if (m_remoteIP.isEmpty() || m_tcp->isOpen()) return false;
    QString error;
    // Port numbers above 32767 are held as negative values in the signed m_port, and the cast
    // restores them: -25536 becomes 40000.
    if (m_tcp->open(m_remoteIP, static_cast<uint16_t>(m_port), &error)) return true;
    openFailed(error, sending);
    return false;
}

// Three cases. With no transfer the failure is a refusal of what was asked. A transfer that has
// already sent a frame ends as a failure in progress, without the claim that nothing was sent. One
// that has sent nothing ends with that claim, and m_write.endNow is not asked, as no step of the
// write reached the device.
void TVcomm::openFailed(const QString& why, bool sending) {
    // Over a link that never opened the device was not asked, let alone erased.
    const QString told = sending ? why + QStringLiteral(". Nothing was sent to the ZEQ.") : why;
    if (!transferRunning()) {
        refuse(NoDevice, told);
    } else if (m_transferSent) {
        endTransfer(why);
    } else {
        const QScopedValueRollback refusing(m_refusing, true);
        endEarly(TransferEnd::of(TransferEnd::Outcome::Failed, m_write.running(), told));
    }
}

void TVcomm::refuse(const QString& busId, const QString& why) {
    // m_refusing is true just while the signal's handlers run. The rollback restores the earlier
    // value on the way out, also after an exception or in a nested refusal.
    const QScopedValueRollback refusing(m_refusing, true);
    emit sendError(busId, why);
}

void TVcomm::SetBaudRate(int32_t rate) {
    QString error;
    // A closed port is passed over without a message, since OpenMScomm sets the rate once it is
    // open.
    if (m_serial->isOpen() && !m_serial->setBaudRate(rate, &error)) {
        Notifier::reportError(QStringLiteral("TVcomm : SetBaudRate"), error);
    }
}

void TVcomm::peerClosed() {
    m_tcp->close();
    dropPartialFrame();
    // Sent while the transfer still runs, because transferBus reads the bus from its session.
    // Outside a transfer the bus is empty.
    emit Offline(transferRunning() ? transferBus() : QString());
    // Asked again, as a handler of Offline may have stopped the transfer itself.
    if (transferRunning()) endTransfer(QStringLiteral("Connection closed by ZEQ"));
}

// Missing entries give 115200 baud and port 1. Just the fields are set here: no port is opened or
// changed. If the port's text is bad, the new rate stays and the old port number is kept.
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
    // Two counts are kept: this one rises when bytes arrive, m_bytesSeen when they are worked
    // through. They differ while bytes wait in m_rawInput. writeTo notes this one as the mark of
    // where a request went out.
    m_bytesReceived += bytes.size();
    m_rawInput += bytes;
    if (m_draining) return;  // a handler yielded mid-frame: these wait for the current batch
    m_draining = true;
    while (!m_rawInput.isEmpty()) {
        // The batch is taken out before it is walked: a handler that runs an event loop can bring
        // this method in again, which appends to m_rawInput. The outer loop then takes those bytes
        // in its next turn, so frames are handled one at a time and in order.
        const QByteArray batch = m_rawInput;
        m_rawInput.clear();
        for (char byte : batch) receiveByte(byte);
    }
    m_draining = false;
    // A frame whose bytes stop coming before its CR will never end.
    if (m_replies.inFrame()) {
        m_byteSilence->start(byteSilenceMs());
    } else {
        m_byteSilence->stop();
    }
    // Asked after the loop, because the items just handled may have ended the read or begun a
    // settle time.
    if (ReadAllSession* read = reading(); read && !m_transferGuard.settling()) read->bytesTaken();
}

// A character takes ten bits, so 10000 / baud ms: a little over 1 ms at 9600 baud, about 33 ms at
// 300. Over TCP, or without a valid rate, the fixed minimum stands alone.
int TVcomm::byteSilenceMs() const {
    // On a serial line the next bytes may also be on their way at its rate.
    const int chars =
        m_rs232 && m_baud > 0 ? int(LinkIntervals::ByteSilenceChars * 10000LL / m_baud) : 0;
    return LinkIntervals::MinByteSilenceMs + chars;
}

// Treats the frame that fell silent as cut off. The mark of a held resend is passed on and cleared
// in one step, so it cannot restart the timer twice.
void TVcomm::byteSilenceTick() {
    cutReply(m_replies.cutOff(), std::exchange(m_resendHeld, false));
}

// Feeds one byte to the assembler and acts on the piece it returns. Console text and discarded
// bytes return early, so they neither stop the answer timer nor start the pause before the next
// request; bytes of a reply do the first, a complete frame also the second.
void TVcomm::receiveByte(char byte) {
    ++m_bytesSeen;
    emit WatchComm(text(QByteArray(1, byte)));
    const ReplyAssembler::Piece piece = m_replies.add(byte);
    switch (piece.kind) {
        case ReplyAssembler::Kind::Console:
            if (const auto line = m_console.append(piece.bytes))
                emit CommandReceived(line->header, line->text);
            return;
        case ReplyAssembler::Kind::Discarded:
            return;
        case ReplyAssembler::Kind::Cut:
            // A new frame began before the old one ended. Outside a transfer, cutReply starts the
            // answer timer again if it was held; the code after the switch then stops it once
            // more, now on behalf of the new frame, which is why the case falls through to Begun.
            cutReply(piece.bytes, std::exchange(m_resendHeld, false));
            [[fallthrough]];
        case ReplyAssembler::Kind::Begun:
            // A running count of bytes and not a time, so no two replies share it and a changed
            // value proves that another reply began.
            m_replyStart = m_bytesSeen;
            m_frameBegunAt = m_scheduler->nowMs();
            break;
        default:
            break;
    }
    // A reply has begun: no resend while it comes.
    if (m_noResponse->isActive()) {
        m_noResponse->stop();
        m_resendHeld = true;
        m_wait.answerBegun(m_frameBegunAt);
    }
    if (piece.kind == ReplyAssembler::Kind::TooLong) {
        discardLongFrame(piece.bytes);
    } else if (piece.kind == ReplyAssembler::Kind::Frame) {
        // Set before the frame is checked, since its handlers may send the next request at once,
        // and on the serial line that one has to wait out the pause.
        m_okToSend = false;
        m_sendDelay->start(LinkIntervals::SendPauseMs);
        checkFrame(piece.bytes, std::exchange(m_resendHeld, false));
    }
}

void TVcomm::discardLongFrame(const QByteArray& partial) {
    // The held resend is dropped. Outside a transfer the request ends with the error below and is
    // not sent again; in a transfer unreadableFrame decides what follows.
    m_resendHeld = false;
    const QString busId = text(partial.mid(1, 2));
    const QString discarded = QStringLiteral("Reply frame longer than %1 bytes discarded.")
                                  .arg(LinkIntervals::MaxFrameBytes);
    emit commReceivedBad(busId, text(partial));
    if (!transferRunning() && !m_transferGuard.settling()) {
        emit sendError(busId, discarded);
        return;
    }
    junkInTransfer(busId, discarded);
}

// commReceivedBad gets the whole fragment, the message a quote cut to QuotedFragmentBytes. Outside
// a transfer the request under way takes up its wait again, as its answer may have been lost with
// the fragment.
void TVcomm::cutReply(const QByteArray& fragment, bool resendHeld) {
    if (fragment.isEmpty()) return;
    const QString busId = text(fragment.mid(1, 2));
    QString quoted = text(fragment.left(LinkIntervals::QuotedFragmentBytes));
    if (fragment.size() > LinkIntervals::QuotedFragmentBytes) quoted += QStringLiteral("...");
    const QString cut =
        QStringLiteral("A reply frame cut off before its end was dropped: \"%1\".").arg(quoted);
    emit commReceivedBad(busId, text(fragment));
    if (transferRunning() || m_transferGuard.settling()) {
        junkInTransfer(busId, cut);
    } else {
        ignoreFrame(busId, cut, resendHeld);
    }
}

void TVcomm::junkInTransfer(const QString& busId, const QString& description) {
    // Dropped as a frame that fails its checksum is, and named once; the device's real answer
    // may follow right behind it.
    emit replyIgnored(busId, description);
    // The session first hears that a frame came, here with no content, and then that it was
    // unreadable: the same order as in checkFrame.
    if (ReadAllSession* read = reading(); read && !m_transferGuard.settling()) read->frameCame({});
    unreadableFrame(busId);
}

// Checks a frame in the order length, checksum, bus, meter, and sorts its items after that. The
// length comes first because the slices below count from the frame's end, the checksum before the
// ids because a garbled id proves nothing. A running read hears of the frame before the checksum
// is tested, so garbled frames count as arrivals too.
void TVcomm::checkFrame(const QByteArray& frame, bool resendHeld) {
    const qsizetype length = frame.size();
    if (length < LinkFrame::MinReplyBytes) {
        ignoreFrame(NoDevice, QStringLiteral("a frame too short to check; dropped"), resendHeld);
        return;
    }
    // Leaves out the start byte in front and the checksum and end byte behind. In a frame of 12
    // bytes the body is bytes 1 to 8, the checksum bytes 9 and 10, the end byte 11.
    const QByteArray body = frame.mid(1, length - 4);
    const QString busId = text(frame.mid(1, 2));
    if (ReadAllSession* read = reading(); read && !m_transferGuard.settling())
        read->frameCame(frame);
    if (LinkFrame::checksum(body) != frame.mid(length - 3, 2)) {
        emit commReceivedBad(busId, text(frame));
        unreadableFrame(busId);
        return;
    }
    // On the bus a frame from another address is another device's answer, or noise.
    if (QByteArray asked; !fromAskedBus(frame.mid(1, 2), asked)) {
        ignoreFrame(busId,
                    QStringLiteral("a frame from bus %1 while bus %2 was asked; ignored")
                        .arg(busId, text(asked)),
                    resendHeld);
        return;
    }
    const QString meterId = text(body.mid(2, 2));
    if (QByteArray asked; !fromAskedMeter(body.mid(2, 2), asked)) {
        ignoreFrame(busId,
                    QStringLiteral("a frame from bus %1 for meter %2 while meter %3 was asked; "
                                   "ignored")
                        .arg(busId, meterId, text(asked)),
                    resendHeld);
        return;
    }
    // Noted before the items are sorted, since an item can end the transfer or change whether
    // stale answers are awaited. An m_itemsTaken that has not moved afterwards means that no item
    // was accepted.
    const bool inTransfer = transferRunning();
    const bool staleBefore = m_transferGuard.settling();
    const qint64 takenBefore = m_itemsTaken;
    emit commReceived(busId, meterId, text(body));
    const bool whole = sortIncomingMessage(busId, meterId, body);
    // A stale transfer item counts as taken too, so staleBefore is asked as well: such a frame is
    // no answer for m_repeats, but it is not reported below as one that answers nothing.
    if (inTransfer && (staleBefore || m_itemsTaken == takenBefore)) {
        m_repeats.dropped(frame, m_frameBegunAt, !staleBefore && replyAfterSend());
    } else if (inTransfer) {
        m_repeats.answered(frame, m_frameBegunAt);
    }
    // A transfer takes only what answers its step: a repeated or late answer answers nothing.
    if (inTransfer && m_itemsTaken == takenBefore) {
        if (whole) {
            ignoreFrame(busId,
                        QStringLiteral("A reply that answers no request under way was dropped: a "
                                       "repeated or late answer (\"%1\").")
                            .arg(text(body)),
                        resendHeld);
        } else {
            // sortIncomingMessage has already named the fault. The empty description just puts the
            // held answer timer back.
            ignoreFrame(busId, QString(), resendHeld);
        }
        return;
    }
    m_noResponseCount = 0;  // answered: a garbled answer is counted as none
    // inTransfer is the state before the items were sorted, so the answer that ends a transfer is
    // not taken for that of a request outside one.
    if (!inTransfer) requestAnswered();
}

// One party takes the loss, in this order: the settle time, a read, a write, the user. The read
// stands before the write because reading() also gives the read-back of a write-all.
void TVcomm::unreadableFrame(const QString& busId) {
    if (m_transferGuard.settling()) {
        // Most likely a stale answer: the settle time starts anew for the others.
        m_transferGuard.staleItem(false);
    } else if (ReadAllSession* read = reading()) {
        read->unreadable();
    } else if (m_write.running()) {
        m_write.unreadable();
    } else {
        emit sendError(busId, unreadableReplyText());
    }
}

bool TVcomm::fromAskedBus(const QByteArray& busId, QByteArray& asked) const {
    // `asked` is filled for the caller's message. When the last frame names no bus, there is
    // nothing to compare with and the reply is accepted.
    asked = LinkFrame::addressedBus(m_lastSent.bytes);
    if (asked.isEmpty() || LinkFrame::sameBus(busId, asked)) return true;
    // A write at a new bus id: the device may answer at the id it is given.
    return m_write.running() && LinkFrame::sameBus(busId, Cp1252::encode(m_write.profileBus()));
}

bool TVcomm::fromAskedMeter(const QByteArray& meterId, QByteArray& asked) const {
    asked = LinkFrame::addressedMeter(m_lastSent.bytes);
    // Answers to copies of a request sent again may come after the next request went out.
    if (asked.isEmpty() || transferRunning() || m_lastSent.transfer || m_transferGuard.settling() ||
        m_calGuard.settling() || meterId == "00")
        return true;
    // A match with one of the meters held is enough, not just with the last. A run poll of the
    // device lets replies of other meters through until it has dropped out of the list.
    return std::any_of(m_askedMeters.begin(), m_askedMeters.end(), [&](const QByteArray& m) {
        return m == kAnyMeter || LinkFrame::sameBus(meterId, m);
    });
}

void TVcomm::noteAskedMeter(const QByteArray& sent) {
    const QByteArray meter =
        LinkFrame::isDeviceRunPoll(sent) ? kAnyMeter : LinkFrame::addressedMeter(sent);
    if (meter.isEmpty()) return;
    // Repeated meters are kept, so the list covers the last four requests and not four different
    // meters: four requests to one meter push out the meter asked before them.
    m_askedMeters.append(meter);
    if (m_askedMeters.size() > kAskedMetersKept) m_askedMeters.removeFirst();
}

// Puts back what receiveByte did when the frame began. It had stopped the answer timer, and
// without a new start here the request would not be sent again if its real answer stays away. An
// empty description means that the fault was told already.
void TVcomm::ignoreFrame(const QString& busId, const QString& description, bool resendHeld) {
    if (resendHeld) {
        m_noResponse->start(m_wait.ms());
        m_wait.notAnswer();
    }
    if (!description.isEmpty()) emit replyIgnored(busId, description);
}

QString TVcomm::unreadableReplyText() const {
    const QByteArray& sent = m_lastSent.bytes;
    // The item letter follows the start byte, two characters of bus id and two of meter id, hence
    // index 5.
    if (sent.startsWith(LinkFrame::RequestStart) && sent.mid(5, 1) == "R")
        return QStringLiteral("A status reply of the ZEQ failed its checksum");
    return QStringLiteral("A reply of the ZEQ failed its checksum");
}

// Drops the four id characters, splits the rest at "}" and hands on each item as letter, two
// hexadecimal digits and value. From "0102R2F=x}P10=OK}" come R, 47, "x" and P, 16, "OK"; the
// empty piece at the end is removed. A body without "}" yields no item. False means that an item
// was unreadable, though the items before it have already been handled.
bool TVcomm::sortIncomingMessage(const QString& sBusID, const QString& sMeterID,
                                 const QByteArray& sText) {
    QList<QByteArray> pieces = sText.mid(4).split(LinkFrame::ItemEnd);
    pieces.removeLast();  // after the last "}": not an item
    for (const QByteArray& piece : pieces) {
        const auto id = piece.size() < 4 ? std::nullopt : LinkFrame::hexValue(piece.mid(1, 2));
        if (!id) {
            const QString item = piece.size() < 4
                                     ? QStringLiteral("an item too short to read")
                                     : QStringLiteral("an item id that is not hexadecimal");
            emit replyIgnored(sBusID,
                              QStringLiteral("a frame from bus %1 with %2; the rest of the frame "
                                             "dropped")
                                  .arg(sBusID, item));
            return false;
        }
        dispatchItem(piece.at(0), sBusID, sMeterID, ProfileParameterID(*id), text(piece.mid(4)));
    }
    return true;
}

// m_itemsTaken shows checkFrame whether a frame meant something. C, R and D items count here as
// they come, P items in handleProfile once they are accepted. Other letters do not count, so in a
// transfer a frame of nothing else is ignored as no answer.
void TVcomm::dispatchItem(char letter, const QString& sBusID, const QString& sMeterID,
                          ProfileParameterID ipid, const QString& sValue) {
    switch (letter) {
        case 'C':
            ++m_itemsTaken;
            emit CalOk(sBusID, sMeterID, ipid);  // handleCal: the value is not looked at
            break;
        case 'P':
            handleProfile(sBusID, sMeterID, ipid, sValue);
            break;
        case 'R':
            ++m_itemsTaken;
            handleRun(sBusID, sMeterID, ipid, sValue);
            break;
        case 'D':
            ++m_itemsTaken;
            handleDataRetrieval(sBusID, sMeterID, CalDataParamaterID(int32_t(ipid)), sValue);
            break;
        default:
            break;  // other letters, lower case included, are not items of ours
    }
}

// ---- replies

void TVcomm::handleRun(const QString& sBusID, const QString& sMeterID, ProfileParameterID ipid,
                       QString sValue) {
    // ":::" would split into four empty fields and go out as a StatusReport. Shortened to "::" it
    // has three and goes out as a Status.
    if (sValue == QStringLiteral(":::")) sValue = QStringLiteral("::");
    if (sValue == QStringLiteral("OK")) {
        // 47 is hexadecimal 2F, the id under which RequestStatus sends its report mask.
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
    // The number of fields chooses the signal: "a:b:c" is a Status, "a:b:c:d" a StatusReport,
    // where fields after the fourth are left out. Fewer than three, including an "OK" for an id
    // not handled above, are reported as ignored.
    if (fields.size() == 3) {
        emit Status(sBusID, sMeterID, sValue, ipid);
    } else if (fields.size() >= 4) {
        emit StatusReport(sBusID, sMeterID, fields[0], fields[1], fields[2], int16_t(ipid),
                          fields[3]);
    } else {
        // Named in the host's list, not a box: a device may send such items with every poll.
        emit replyIgnored(sBusID, QStringLiteral("Error in TVComm : handleRun\r\n") +
                                      VbError::subscriptOutOfRange().description() +
                                      QStringLiteral("\r\nPID = ") +
                                      QString::number(int32_t(ipid)) +
                                      QStringLiteral("\tValue = ") + sValue);
    }
}

void TVcomm::handleDataRetrieval(const QString&, const QString&, CalDataParamaterID ipid,
                                 const QString& sValue) {
    if (m_calGuard.settling()) {
        // Stale items are gathered in a record of their own. That finds the end of the late answer
        // without mixing its data into m_calRecord.
        m_calGuard.staleItem(endsCalAnswer(m_staleRecord, ipid, sValue));
        return;
    }
    // This call also stores a record item in m_calRecord, so it is made once per item and its
    // result kept for the steps below.
    const bool ends = endsCalAnswer(m_calRecord, ipid, sValue);
    // The guard is told before the signals go out, because their handlers may ask for the next
    // record at once.
    if (ends) m_calGuard.answered();
    switch (ipid) {
        case CalDataParamaterID::cpid_RetrieveRecord:
            // Another text shorter than 15 characters raises no signal, although it has ended the
            // answer for the guard.
            if (sValue == CalRecordAssembler::EndMark || sValue.size() >= 15) {
                emit CalDataIDReceived(m_calIndex, sValue);
            }
            break;
        case CalDataParamaterID::cpid_RetrieveData:
            if (ends) emit CalDataEOF(m_calIndex);
            break;
        case CalDataParamaterID::cpid_ClearAll:
            emit CalDataClearedALL(m_calIndex);
            break;
        case CalDataParamaterID::cpid_ClearDataPoints:
            emit CalDataClearedDataPoints(m_calIndex);
            break;
        default:
            // Raised with the item that completes the record. The items before it are just
            // gathered.
            if (ends) emit CalDataReceived(m_calIndex, m_calRecord.record());
            break;
    }
}

void TVcomm::handleProfile(const QString& sBusID, const QString& sMeterID, ProfileParameterID ipid,
                           const QString& sValue) {
    if (!profileItem(sBusID, sMeterID, ipid, sValue)) return;
    ++m_itemsTaken;
    // Each accepted item starts the window anew, so it limits the silence between items and not
    // the length of a transfer. The transfer is asked for after the item, which may have ended it.
    if (transferRunning()) m_transferWindow->start(m_windowMs);
}

// Gives a profile item to whoever waits for it and returns whether it was taken. Stale answers
// come first, so that they cannot pass for the answer to the present step, and the read stands
// before the write for the sake of the read-back. "OK" is no profile data, so a read does not take
// it.
bool TVcomm::profileItem(const QString& sBusID, const QString& sMeterID, ProfileParameterID ipid,
                         const QString& sValue) {
    const bool ok = sValue == QStringLiteral("OK");
    if (m_transferGuard.settling()) {
        staleTransferItem(ipid);
    } else if (ReadAllSession* read = reading()) {
        return !ok && read->item(sBusID, sMeterID, ipid, sValue);
    } else if (m_write.running()) {
        // Only the answer of the frame outstanding moves the write-all on.
        if (!m_write.answers(ipid)) return false;
        if (ok) {
            m_write.answered();
        } else {
            m_write.refused(sValue);
        }
    } else if (ok) {
        emit ProfileOk(sBusID, sMeterID, ipid);
    } else {
        emit Profile(sBusID, sMeterID, sValue, ipid);
    }
    return true;
}

void TVcomm::staleTransferItem(ProfileParameterID ipid) {
    // A read-all's stale answer is a whole stream, which ends with the checksum item.
    const bool endsAnswer = m_staleOf != StaleOf::Opening || ipid == ProfileParameterID(255);
    // A stale stream may span many frames. The time of its first one is held until the item that
    // ends it, when m_wait is given it as the beginning of the late answer; -1 means that none has
    // begun.
    if (m_owedBegunAt < 0) m_owedBegunAt = m_frameBegunAt;
    if (endsAnswer) {
        if (m_wait.owedAnswer(std::exchange(m_owedBegunAt, -1))) applyWait();
        m_transferGuard.setStaleSettleMs(m_wait.settleMs());
    }
    if (m_staleOf == StaleOf::WriteStep) m_write.lateAnswer();
    m_transferGuard.staleItem(endsAnswer);
}

// ---- the line the transfer sessions run on

void TVcomm::sendFrame(const QByteArray& frame, bool counted, bool mending) {
    // A counted frame is given up after MaxResends copies, the other kind is repeated while the
    // transfer lasts. The `transfer` mark lets writeTo note that the transfer has reached the
    // device.
    const Outgoing marked{frame, counted ? Resend::Counted : Resend::WhileTransfer, false, false,
                          true, mending};
    m_transferGuard.request(frame, [this, marked] { sendRequest(marked); });
}

// Ends the wait for the session's outstanding frame and returns whether it was sent more than
// once; that is read before closeAwaited gives the guard new expectations. m_staleOf keeps what
// kind of answer may still come late, by which staleTransferItem knows where it ends.
bool TVcomm::closeFrame(bool givenUp, bool streams) {
    const bool resent = m_transferGuard.resends() > 0;
    closeAwaited(givenUp, streams);
    // A read's single reads, the read-back's among them, tell nothing of the write's steps.
    m_staleOf = streams ? StaleOf::Opening : reading() ? StaleOf::SingleRead : StaleOf::WriteStep;
    return resent;
}

// Tells the guard how many late answers to let pass before the next frame. With two answers owed
// it expects 2 on a line that does not repeat. On one that does, it expects 2 * 2 + 1 = 5 after an
// answer, whose own copy is still to come, and 4 after a frame given up. owesCopy counts its
// memory down, so it is asked once per frame and not for a stream.
void TVcomm::closeAwaited(bool givenUp, bool streams) {
    // On a line that repeats replies, which copy an answer is for is not certain.
    const bool repeating = !streams && m_repeats.owesCopy();
    if (repeating && m_transferGuard.resends() > 0) m_wait.unreadable();
    const AnswerWait::Owed owed = m_wait.close(givenUp, m_scheduler->nowMs());
    applyWait();  // a frame that went once taught the device's time
    m_owedBegunAt = -1;
    if (!repeating) {
        m_transferGuard.expect(owed.answers, owed.settleMs);
        return;
    }
    // Every answer owed comes twice, and so does the one taken.
    m_transferGuard.expect(2 * owed.answers + (givenUp ? 0 : 1),
                           std::max(owed.answers > 0 ? owed.settleMs : 0, m_repeats.settleMs()));
}

void TVcomm::dropStream() {
    m_transferGuard.givenUp();  // the rest of the stream is dropped as it comes
    m_staleOf = StaleOf::Opening;
}

// The garbled reply stopped the answer timer with its first byte, so it is started again here.
// When it runs out, noResponseTick sends the frame once more.
void TVcomm::frameUnreadable() {
    m_transferGuard.unreadable();
    m_wait.unreadable();
    m_noResponse->start(m_wait.firstMs());
}

void TVcomm::progress(int16_t id, const QString& message, bool later) {
    if (!later) {
        emit ProfileProgress(id, message);
        return;
    }
    // One slot: a newer message replaces the one still waiting, so the listener gets the latest
    // state.
    m_progress = {id, message};
    m_progressTimer->start(LinkIntervals::EventDelayMs);
}

void TVcomm::ignored(const QString& bus, const QString& description) {
    emit replyIgnored(bus, description);
}

// The finished profile is parked and delivered from buildProfileTick, not from within the handling
// of its last frame. The window stops, as no further item is due.
void TVcomm::handOver(const QString& bus, const QString& meter, const ProfilePtr& profile) {
    m_transferWindow->stop();
    m_okToSend = true;
    m_handover = {bus, meter, profile};
    m_buildTimer->start(LinkIntervals::EventDelayMs);
}

void TVcomm::writeFinished(const QString& bus, const QString& meter) {
    m_transferWindow->stop();
    // The read-back's progress still due would tell of a verification that is over.
    m_progressTimer->stop();
    m_progress = {};
    // Set before the signal: a handler may start the next transfer, which clears m_end, and a
    // later assignment would overwrite that.
    m_end = TransferEnd::of(TransferEnd::Outcome::Done, true);
    emit ProfileWriteAllFinished(bus, meter);
}

void TVcomm::endEarly(const TransferEnd& end) {
    // Read before dropTransfer stops the sessions, since transferBus asks which of them runs. The
    // sendError comes last, so its handlers find the transfer over and m_end set, and may start
    // another.
    const QString bus = transferBus();
    dropTransfer();
    m_end = end;
    emit sendError(bus, end.words());
}

// ---- profile read-all and write-all

bool TVcomm::RequestProfileReadAll(const QString& BusID) {
    // Without a token no frame is built. Whichever of the two is missing, its fault has been
    // reported by then.
    const auto token = sendableToken();
    const auto opening = token ? checkedFrame(BusID, QStringLiteral("00"), QStringLiteral("P00=?:"),
                                              *token)
                               : std::nullopt;
    if (!opening) return false;
    m_end = TransferEnd();
    m_transferSent = false;
    m_windowMs = m_windowSetMs > 0 ? m_windowSetMs : LinkIntervals::ReadAllWindowMs;
    // The window starts before the session. m_read.start may send at once, and if the port does
    // not open, the transfer ends there and stops the window; started afterwards, it would run for
    // a transfer already over.
    m_transferWindow->start(m_windowMs);
    restartWait(LinkFrame::addressedBus(opening->bytes));
    m_bytesAtTransferStart = m_bytesReceived;
    m_read.start(BusID, opening->bytes);
    return true;
}

// The read that takes items at present, be it a read-all or the read-back of a write-all; null
// when there is none.
ReadAllSession* TVcomm::reading() {
    return m_read.running() ? &m_read : m_write.readBack();
}

const QString& TVcomm::transferBus() const {
    return m_write.running() ? m_write.bus() : m_read.bus();
}

void TVcomm::progressTick() {
    // Copied and cleared before the signal, so that a progress message set by a handler is not
    // wiped.
    const Progress progress = m_progress;
    m_progress = {};
    if (!progress.message.isEmpty()) emit ProfileProgress(progress.id, progress.message);
}

void TVcomm::buildProfileTick() {
    const Handover done = std::exchange(m_handover, {});
    if (!done.profile) return;
    m_end = TransferEnd::of(TransferEnd::Outcome::Done, false);
    // True just while the handlers run. A write-all started by one of them to the same bus keeps
    // the answer times that the read has learnt.
    m_handingOver = true;
    emit ProfileReadAll(done.bus, done.meter, done.profile);
    m_handingOver = false;
}

// The first frame of a write erases the device's profile, so whatever can be refused is refused
// before it: the profile as a whole, the token, both openings and the frames to be written. The
// opening of the read-back is built here too, so that it cannot fail its check after the erasure.
// An empty BusID stands for the profile's own.
bool TVcomm::RequestProfileWriteAll(const ProfilePtr& ProfileToWrite, const QString& BusID) {
    m_end = TransferEnd();  // a refused write leaves nothing unwritten
    if (!ProfileToWrite) return false;
    const QString target = BusID.isEmpty() ? ProfileToWrite->BusID() : BusID;
    if (const QString refusal = WriteStream::unwritable(*ProfileToWrite); !refusal.isEmpty()) {
        refuse(reportedBus(target), refusal);
        return false;
    }
    const auto token = sendableToken();
    const auto opening =
        token ? checkedFrame(target, QStringLiteral("00"), QStringLiteral("P00=Erase All:"), *token)
              : std::nullopt;
    const auto readOpening =
        opening ? checkedFrame(target, QStringLiteral("00"), QStringLiteral("P00=?:"), *token)
                : std::nullopt;
    // It exists just when the token and the erase opening do, so this one test covers the three.
    if (!readOpening) return false;
    // Every frame is checked before the device's profile is erased.
    if (const QString fault = WriteAllSession::fault(*ProfileToWrite, target); !fault.isEmpty()) {
        refuse(target, fault);
        return false;
    }
    // A synch writes to the device it has just read: what the read learnt of it still holds.
    const bool sameDevice =
        m_handingOver && LinkFrame::sameBus(Cp1252::encode(target), Cp1252::encode(m_read.bus()));
    m_windowMs = m_windowSetMs > 0 ? m_windowSetMs : LinkIntervals::WriteAllWindowMs;
    m_transferSent = false;
    m_transferWindow->start(m_windowMs);
    if (!sameDevice) restartWait(LinkFrame::addressedBus(opening->bytes));
    m_bytesAtTransferStart = m_bytesReceived;
    m_write.start(ProfileToWrite, target, opening->bytes, readOpening->bytes);
    return true;
}

// Called when a counted frame has used up its resends. The read-back and single reads are left to
// their sessions, which may go on another way. Outside a transfer nothing more happens: the
// request is simply not sent again.
void TVcomm::frameGivenUp() {
    const auto id = ProfileParameterID(LinkFrame::requestId(m_lastSent.bytes));
    // The write's read-back, unanswered at the bus id the write moves the device from.
    if (id == ProfileParameterID(0) && m_write.readBackUnanswered()) {
        m_transferWindow->start(m_windowMs);
        return;
    }
    // A read's single read: the read takes what it lacks another way.
    if (ReadAllSession* read = reading()) {
        read->givenUp(id);
        return;
    }
    // Nothing is raised in the device's name.
    if (!m_write.running() || !m_write.ledger().awaits(id)) return;
    m_transferWindow->stop();
    // True means that the write goes on, so it gets a full window for its next step.
    if (m_write.givenUp(id)) m_transferWindow->start(m_windowMs);
}

// Ends a transfer at the caller's wish and returns how it ended. Unlike endEarly it raises no
// sendError. The write is asked for its state first, before dropTransfer stops it.
TransferEnd TVcomm::StopTransfer(const QString& cause) {
    if (!transferRunning()) return TransferEnd::of(TransferEnd::Outcome::None, false, cause);
    const TransferEnd end = m_write.running()
                                ? m_write.endNow(TransferEnd::Outcome::Stopped, cause)
                                : TransferEnd::of(TransferEnd::Outcome::Stopped, false, cause);
    dropTransfer();
    m_end = end;
    return end;
}

void TVcomm::transferWindowTick() {
    if (!transferRunning()) return;
    QString cause = m_write.running() ? QStringLiteral("Profile Write All timed out")
                                      : QStringLiteral("Profile Read All timed out");
    // Not a byte came since the transfer began: the device, or the line, never answered.
    if (m_bytesReceived == m_bytesAtTransferStart)
        cause += QStringLiteral(": the ZEQ never answered");
    endTransfer(cause);
}

void TVcomm::endTransfer(const QString& cause) {
    endEarly(m_write.running() ? m_write.endNow(TransferEnd::Outcome::Failed, cause)
                               : TransferEnd::of(TransferEnd::Outcome::Failed, false, cause));
}

// Stops what could still act for the transfer and raises no signal; the callers set m_end and tell
// of the end. m_handover and its timer are left alone, so a profile already handed over is still
// delivered.
void TVcomm::dropTransfer() {
    m_read.stop();
    m_write.stop();
    m_transferWindow->stop();
    m_noResponse->stop();
    m_transferGuard.cancel();
    // Its frame held back by the pause after a reply would still go out at the pause's end.
    m_postponed = {};
    // A progress event still due would tell of a transfer that has ended.
    m_progressTimer->stop();
    m_progress = {};
}

}  // namespace zeq
