#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

#include "link/AnswerWait.h"
#include "link/CalRecordAssembler.h"
#include "link/ConsoleLines.h"
#include "link/ParameterRef.h"
#include "link/ReadAllSession.h"
#include "link/ReplyAssembler.h"
#include "link/ReplyGuard.h"
#include "link/ReplyRepeats.h"
#include "link/TransferEnd.h"
#include "link/TransferLine.h"
#include "link/WriteAllSession.h"
#include "profile/CalDataParamaterID.h"
#include "profile/ProfileParameterID.h"
#include "profile/udtCalData.h"

namespace zeq {

class LinkScheduler;
class LinkTimer;
class LinkTransport;
class Profile;
using ProfilePtr = std::shared_ptr<Profile>;

// The device link control: owns the serial port and the TCP socket to the device bus, frames,
// paces and resends requests, assembles and checks replies and raises what arrives as signals.
// Every signal is emitted synchronously, after the state it reports is updated, so a handler
// may call back into the control.
class TVcomm : public QObject, private TransferLine {
    Q_OBJECT
public:
    // The real serial port, TCP socket and precise timers.
    explicit TVcomm(QObject* parent = nullptr);
    // Given transports and timers (unit tests pass fakes and a manual clock).
    TVcomm(std::unique_ptr<LinkTransport> serial, std::unique_ptr<LinkTransport> tcp,
           std::shared_ptr<LinkScheduler> scheduler, QObject* parent = nullptr);
    ~TVcomm() override;

    // Pacing and resend state, open to the host.
    bool bOKtoSend() const { return m_okToSend; }
    void setbOKtoSend(bool value) { m_okToSend = value; }
    QString sMsgToSend() const;
    void setsMsgToSend(const QString& value);
    QString sLastSent() const;
    void setsLastSent(const QString& value);
    int16_t iNoResponse() const { return m_noResponseCount; }
    void setiNoResponse(int16_t value) { m_noResponseCount = value; }
    bool RS232Connection() const { return m_rs232; }
    void setRS232Connection(bool value) { m_rs232 = value; }
    QString RemoteIP() const { return m_remoteIP; }
    void setRemoteIP(const QString& value) { m_remoteIP = value; }

    // One "D" reply item: calibration-record identifiers, clears and the record stream.
    void handleDataRetrieval(const QString& sBusID, const QString& sMeterID,
                             CalDataParamaterID ipid, const QString& sValue);
    // One "P" reply item.
    void handleProfile(const QString& sBusID, const QString& sMeterID, ProfileParameterID ipid,
                       const QString& sValue);

    // A ready text on the current transport, unchanged (the console's raw texts); never resent.
    bool Send(const QString& sText);
    // Frames `Text_` for a bus id and meter id and sends it.
    //
    // Every frame the control builds passes one check: the bus id is one or two hexadecimal
    // digits, the meter id two, and no item holds "{", "$" or a control character, nor any value
    // or the access token a "}". A request that fails it is refused: nothing is sent, no timer
    // or transfer window is armed, and sendError says why (never quoting the token). An access
    // token setting that fails it is reported as a settings fault.
    bool SendTo(const QString& ReceiverAddress, const QString& meterID, const QString& Text_);

    // Reads a whole profile into a new Profile, handed over by ProfileReadAll (ReadAllSession).
    // A read that ends early (a stream that will never end, a checksum failure on the last try)
    // ends with sendError. False when the request was refused.
    bool RequestProfileReadAll(const QString& BusID);
    static constexpr int MaxReadTries = ReadAllSession::MaxReadTries;
    // Why the profile last handed over by ProfileReadAll may not be all the device holds: on its
    // last try a parameter that every such read carries did not come, or a table came with other
    // than the rows its count announced, or the profile left out values that came (ReadAllCheck).
    // Empty when it came whole.
    const QString& ReadAllWarning() const { return m_read.verdict().warning; }
    // The same as a phrase, naming only what is wrong with it.
    const QString& ReadAllShortfall() const { return m_read.verdict().shortfall; }
    // Writes the caller's profile parameter by parameter and reads the device back until it
    // holds what was written (WriteAllSession); the bus id defaults to the profile's. A profile
    // without meters, or with a frame that fails the check (a value too long for one frame
    // included), is refused (false) with sendError before anything is sent.
    // A profile that gives the device another bus id is read back at that one once the device no
    // longer answers at the one written to; ProfileWriteAllFinished then names it.
    // ProfileWriteAllFinished is raised only once the device read back as written; a write-all
    // that ends early, or whose device kept other values, ends with sendError saying what was not
    // written, or what differs.
    bool RequestProfileWriteAll(const ProfilePtr& ProfileToWrite, const QString& BusID = {});
    // How the last read-all or write-all ended (None while one runs, or after a refused start):
    // the words of its end, what a write left on the device and did not write.
    const TransferEnd& LastTransferEnd() const { return m_end; }
    // What the last write-all left undone. Parameters passed over unacknowledged after every
    // resend; rows whose frame went out more than once in their table's last pass, so the device
    // may hold them twice whether or not it answered every copy; and, after a write-all that
    // ended early, every parameter not written, in write order.
    const QList<ParameterRef>& UnacknowledgedParameters() const {
        return m_write.ledger().unacknowledged();
    }
    const QList<ParameterRef>& DuplicatedRows() const { return m_write.ledger().duplicated(); }
    const QList<ParameterRef>& NotWrittenParameters() const { return m_end.notWritten; }
    // Ends a read-all or write-all under way at the user's word, `cause` saying why: nothing more
    // is sent for it and no event is raised. The end says, for a write-all, what it left on the
    // device and did not write; its outcome is None, and its words the cause, when none ran.
    TransferEnd StopTransfer(const QString& cause = QString());

    // Single requests; each frames one item, sends it and arms the no-response timer, unless the
    // frame fails the check.
    void RequestProfileRead(const QString& BusID, const QString& sMeterID, ProfileParameterID ipid);
    void RequestProfileWriteValue(const QString& BusID, const QString& meterID,
                                  ProfileParameterID ipid, const QString& sData);
    void RequestRunPoll(const QString& BusID, const QString& meterID,
                        ProfileParameterID ipid = ProfileParameterID{0});
    // `once`: the status poll's request, never resent; the next poll is its retry.
    void RequestStatus(const QString& BusID, const QString& meterID, const QString& ReportMask,
                       bool once = false);
    // How long the status poll waits for its answer before it asks again.
    int pollWaitMs() const { return m_wait.patienceMs(); }
    // Answers owed to requests that went once (the poll's) within the longest wait.
    int answersOwed() const;
    void RequestCal(const QString& BusID, const QString& meterID, ProfileParameterID ipid,
                    double setValue);
    void RequestSetRTC(const QString& BusID, const QString& meterID, const QString& setValue);
    // Calibration records by index: the whole record, its identifier, clearing its points or all.
    void RequestCalData(const QString& BusID, const QString& meterID, int16_t Index);
    void RequestCalDataID(const QString& BusID, const QString& meterID, int16_t Index);
    void RequestClearCalDatapoints(const QString& BusID, const QString& meterID, int16_t Index);
    void RequestClearCal_ALL(const QString& BusID, const QString& meterID, int16_t Index);

    // How long a read-all or write-all may go without progress before it ends; 0: the link's own
    // windows (LinkIntervals::ReadAllWindowMs, WriteAllWindowMs). From the next transfer on.
    void setTransferWindow(int ms) { m_windowSetMs = ms; }
    // The serial device by its path rather than a port number (empty: by the number), named by
    // its path alone; from the next open of the port on.
    void setSerialPath(const QString& path) { m_serialPath = path; }

    int32_t baud() const { return m_baud; }
    void setbaud(int32_t value);
    int16_t Port() const { return m_port; }
    void setPort(int16_t ID);
    bool PortOpen() const;
    void setPortOpen(bool OpenCommPort);
    // The connection the host chose: serial port `port`, or the TCP socket to `remoteIP` on
    // `port`. A serial port or socket open for another connection is let go, so other programs
    // may use it; nothing is opened: the first send opens the connection chosen.
    void setConnection(bool rs232, const QString& remoteIP, int16_t port);
    // True while sendError is raised for a request refused before anything of it went on the
    // line: a frame that fails the check, a profile that cannot be written, a port or socket that
    // did not open. False while it is raised for an exchange that failed.
    bool refusing() const { return m_refusing; }

    QString checksum(const QString& sString) const;
    // Stops resending and allows sending at once; a postponed frame still goes at the pause end.
    void StopRequesting();
    void CommandHeader_Set(const QStringList& Headers) { m_console.setHeaders(Headers); }
    QStringList CommandHeader_Get() const { return m_console.headers(); }
    // Serial port numbers that exist, without opening any port.
    QStringList getValidPorts() const;

    // The persisted properties "Baud" and "Port" of the host's property bag.
    void ReadProperties(const QHash<QString, QString>& bag);
    QHash<QString, QString> WriteProperties() const;

signals:
    void commReceived(const QString& BusID, const QString& meterID, const QString& sText);
    void commReceivedBad(const QString& BusID, const QString& FullMessage);
    void sendError(const QString& BusID, const QString& Description);
    void Offline(const QString& BusID);
    void CalOk(const QString& BusID, const QString& meterID, ProfileParameterID ipid);
    void Profile(const QString& BusID, const QString& meterID, const QString& Profile,
                 ProfileParameterID ipid);
    void ProfileReadAll(const QString& BusID, const QString& meterID,
                        const zeq::ProfilePtr& oZEQProfile);
    void ProfileOk(const QString& BusID, const QString& meterID, ProfileParameterID ipid);
    void ProfileWriteAllFinished(const QString& BusID, const QString& meterID);
    void Status(const QString& BusID, const QString& meterID, const QString& Status,
                ProfileParameterID ipid);
    void StatusReport(const QString& BusID, const QString& meterID, const QString& Value,
                      const QString& EU, const QString& Count, int16_t ReportBlock,
                      const QString& BitMask);
    void ProfileProgress(int16_t iCurrent, const QString& sMessage);
    void CommandReceived(const QString& sCommand, const QString& sMessage);
    void WatchComm(const QString& sData);
    void UseReportMask();
    void DoNotUseReportMask();
    void CalDataReceived(int16_t Index, const zeq::udtCalData& uCalData);
    void CalDataIDReceived(int16_t Index, const QString& sID);
    void CalDataClearedDataPoints(int16_t Index);
    void CalDataClearedALL(int16_t Index);
    void CalDataEOF(int16_t Index);
    // A reply that changed nothing, named for the host's error list: a frame from another bus
    // id or for another meter than the last request went to, or too short to check (nothing
    // else is raised for it, and a request it did not answer is still resent), the rest of a
    // frame from an item that cannot be read, a status item that is neither a status nor a
    // report, a read-all item whose value the profile left out (Profile::valuesLeftOut), or,
    // during a transfer, a frame too long for any reply (which ends no transfer).
    void replyIgnored(const QString& BusID, const QString& Description);
    // "Baud" or "Port" changed, for the host's property bag.
    void PropertyChanged(const QString& name);

private:
    // How the no-response timer treats a frame that draws no reply.
    enum class Resend { Never, Counted, WhileTransfer };
    struct Progress {
        int16_t id = 0;
        QString message;
    };
    struct Outgoing {
        QByteArray bytes;
        Resend resend = Resend::Never;
        bool isResend = false;
        bool timed = false;     // a request: the no-response timer runs once it has gone out
        bool transfer = false;  // a read-all or write-all frame
        bool mending = false;   // see TransferLine::sendFrame
    };
    enum class Handed { Written, Postponed, Failed };

    void connectTransport(LinkTransport& transport);
    // The resend rule of a frame by its first item's id: ids above 0 are counted.
    static Resend resendFor(const QByteArray& frame);
    // Every frame the control builds comes from here: `items` then `value`, when they pass the
    // request check; nothing otherwise, with `fault` saying why.
    static std::optional<Outgoing> buildFrame(const QString& busId, const QString& meterId,
                                              const QString& items, const QString& value,
                                              QString& fault);
    // buildFrame(), raising sendError with the fault.
    std::optional<Outgoing> checkedFrame(const QString& busId, const QString& meterId,
                                         const QString& items, const QString& value);
    // The access token to send; nothing, with sendError raised, when the setting fails the check.
    std::optional<QString> sendableToken();
    bool transferRunning() const { return m_read.running() || m_write.running(); }
    // The read-all under way, or the write-all's read-back; null while none is.
    ReadAllSession* reading();
    // The bus id of the transfer under way.
    const QString& transferBus() const;
    // A "P" item while the transfer guard waits for the answers to a frame's copies.
    void staleTransferItem(ProfileParameterID ipid);
    // The request awaiting its answer is answered or given up: the guard expects the answers
    // still owed to its copies, and what they teach of the device's time is learnt as they come.
    // On a line that repeats replies, each answer owed comes twice, and the one taken too
    // (`streams` aside).
    void closeAwaited(bool givenUp, bool streams);
    // The answer time setting, and nothing learnt of repeated replies, from a transfer's start,
    // or a request's to another bus than the last or after the setting changed.
    void restartWait(const QByteArray& bus);
    // The answer to the request awaited came: a request that went once teaches the device's time.
    void requestAnswered();
    // Requests that went once before this time are owed no answer: they are lost.
    int64_t lostBeforeMs() const;
    void dropLostRequests();
    void applyWait();
    // A transfer ends early by `cause`, with what a write-all left.
    void endTransfer(const QString& cause);
    // Nothing of the transfer under way is left to send, time or raise.
    void dropTransfer();
    void progressTick();
    void buildProfileTick();
    void transferWindowTick();
    void frameGivenUp();
    // A single request: checked, sent, and the no-response timer armed.
    void request(const QString& busId, const QString& meterId, const QString& head,
                 const QString& value);
    void sendRequest(Outgoing frame);
    // A request or its copy sent, the no-response timer armed as it goes out.
    Handed sendTimed(const Outgoing& frame);
    // From the frame's last byte leaving: a serial line sends it at its rate.
    void armAnswerTimer(const Outgoing& frame);
    int wireMs(const Outgoing& frame) const;
    // An answer the system holds but has not handed over yet is no missing answer: read first.
    bool answerWaiting();
    Handed transmit(const Outgoing& frame);
    Handed SendMScomm(const Outgoing& frame);
    Handed SendTelnet(const Outgoing& frame);
    Handed writeTo(LinkTransport& transport, const Outgoing& frame);
    // `sending`: a frame waits for the port or socket to open.
    bool OpenMScomm(bool sending = false);
    bool OpenTelnet(bool sending = false);
    // The port or socket did not open, for `why`.
    void openFailed(const QString& why, bool sending);
    // sendError, raised with refusing() true.
    void refuse(const QString& busId, const QString& why);
    void SetBaudRate(int32_t rate);
    void sendDelayTick();
    void noResponseTick();
    void peerClosed();
    void dropPartialFrame();

    // TransferLine: what the sessions ask of the link.
    void sendFrame(const QByteArray& frame, bool counted, bool mending) override;
    bool closeFrame(bool givenUp, bool streams) override;
    void dropStream() override;
    void frameUnreadable() override;
    bool replyAfterSend() const override { return m_replyStart > m_writtenAfter; }
    int settleMs() const override { return m_transferGuard.settleMs(); }
    int waitMs() const override { return m_wait.firstMs(); }
    int answerTimeMs() const override { return m_wait.settingMs(); }
    void progress(int16_t id, const QString& message, bool later) override;
    void ignored(const QString& bus, const QString& description) override;
    void handOver(const QString& bus, const QString& meter, const ProfilePtr& profile) override;
    void writeFinished(const QString& bus, const QString& meter) override;
    void endEarly(const TransferEnd& end) override;

    void bytesArrived(const QByteArray& bytes);
    // How long a frame under way may go without a byte before it is taken as cut off: long enough
    // for a segment the network resends, or a few characters' time on a slower serial line.
    int byteSilenceMs() const;
    void byteSilenceTick();
    void receiveByte(char byte);
    void discardLongFrame(const QByteArray& partial);
    // A reply frame that stopped before its CR, `fragment` what came of it: dropped and named
    // once, and what it may have answered is sent again.
    void cutReply(const QByteArray& fragment, bool resendHeld);
    // Junk in a frame's place during a transfer, `description` naming it.
    void junkInTransfer(const QString& busId, const QString& description);
    // `resendHeld`: the frame's start stopped the no-response timer of a request.
    void checkFrame(const QByteArray& frame, bool resendHeld);
    // A reply frame that cannot be read: dropped, and what it may have answered is taken as
    // unanswered.
    void unreadableFrame(const QString& busId);
    // Whether a frame from `busId` may answer the last text sent: the bus id that text went to
    // or, during a write-all, the one the profile written gives the device. `asked` is set to
    // the bus id the last text went to (empty when that text names none).
    bool fromAskedBus(const QByteArray& busId, QByteArray& asked) const;
    // Whether a frame for `meterId` may answer a text sent: the meter one of the last few texts
    // went to (a request may be answered after the next went out), or the device level ("00").
    // Not compared for a transfer's frames (a read-all's items name each meter, a write-all's
    // acknowledgement is taken by its id), while late answers to the copies of a transfer's or
    // a calibration record's request are due, nor after the device's run poll (its reports name
    // the meter whose rows they are). `asked` is set to the meter of the last text sent (empty
    // when it names none: nothing is compared).
    bool fromAskedMeter(const QByteArray& meterId, QByteArray& asked) const;
    void noteAskedMeter(const QByteArray& sent);
    // A frame that answered nothing: named (unless `description` is empty), and the request it
    // held up is resent as if it had not come.
    void ignoreFrame(const QString& busId, const QString& description, bool resendHeld);
    // The words of a reply that failed its checksum outside a transfer, by the request it
    // answered.
    QString unreadableReplyText() const;
    // False when an item could not be read and the rest of the frame was dropped.
    bool sortIncomingMessage(const QString& sBusID, const QString& sMeterID,
                             const QByteArray& sText);
    // One "P" item; false when it answers nothing under way (a transfer's step or stream).
    bool profileItem(const QString& sBusID, const QString& sMeterID, ProfileParameterID ipid,
                     const QString& sValue);
    void handleRun(const QString& sBusID, const QString& sMeterID, ProfileParameterID ipid,
                   QString sValue);
    // A "D" request; `newRecord` empties the record being received once the frame is checked.
    void requestCalRecord(const QString& busId, const QString& meterId, const char* head,
                          int16_t index, bool newRecord = false);
    void dispatchItem(char letter, const QString& sBusID, const QString& sMeterID,
                      ProfileParameterID ipid, const QString& sValue);

    std::unique_ptr<LinkTransport> m_serial;
    std::unique_ptr<LinkTransport> m_tcp;
    std::shared_ptr<LinkScheduler> m_scheduler;
    std::unique_ptr<LinkTimer> m_sendDelay;
    std::unique_ptr<LinkTimer> m_noResponse;

    bool m_okToSend = true;
    Outgoing m_postponed;
    Outgoing m_lastSent;
    QList<QByteArray> m_askedMeters;  // of the last texts sent, oldest first
    int16_t m_noResponseCount = 0;
    bool m_refusing = false;
    bool m_rs232 = false;
    QString m_remoteIP;
    int16_t m_port = 0;
    QString m_serialPath;
    int32_t m_baud = 0;

    QByteArray m_rawInput;    // received, not yet processed
    bool m_draining = false;  // bytes are being processed; later arrivals wait their turn
    ReplyAssembler m_replies;
    // Bytes received and bytes processed since the start; where the last reply frame began, and
    // how many had been received when the frame awaiting its answer went out.
    qint64 m_bytesReceived = 0;
    qint64 m_bytesAtTransferStart = 0;
    qint64 m_bytesSeen = 0;
    qint64 m_replyStart = 0;
    qint64 m_writtenAfter = 0;
    bool m_resendHeld = false;  // the frame being assembled stopped the no-response timer
    std::unique_ptr<LinkTimer> m_byteSilence;
    qint64 m_itemsTaken = 0;  // reply items that answered what they were for
    ConsoleLines m_console;

    ReadAllSession m_read;
    WriteAllSession m_write;
    TransferEnd m_end;
    AnswerWait m_wait;
    QByteArray m_waitBus;         // the bus id whose answers m_wait learnt
    bool m_requestAwaited = false;  // a request outside a transfer awaits its first answer
    bool m_requestClean = false;    // and went while no answer was owed
    QList<int64_t> m_onceSentAt;    // when each request that went once and is owed an answer went
    // When the reply frame last begun came, and when the stale answer under way began (-1:
    // none is under way).
    int64_t m_frameBegunAt = 0;
    int64_t m_owedBegunAt = -1;
    // The openings and write-all steps, and what the stale answers it expects answer: read-all
    // openings (each a stream ending with the checksum item), a write-all's step or a read's
    // single read (one item each).
    ReplyGuard m_transferGuard;
    enum class StaleOf { WriteStep, SingleRead, Opening };
    StaleOf m_staleOf = StaleOf::WriteStep;
    ReplyRepeats m_repeats;  // a line that sends reply frames twice
    int m_windowMs = 0;
    int m_windowSetMs = 0;
    std::unique_ptr<LinkTimer> m_transferWindow;
    std::unique_ptr<LinkTimer> m_progressTimer;
    std::unique_ptr<LinkTimer> m_buildTimer;
    Progress m_progress;
    bool m_handingOver = false;  // ProfileReadAll is being raised
    bool m_transferSent = false;  // a frame of the transfer under way reached the port or socket
    // A read-all profile complete and waiting for its event, with the last item's bus and meter.
    struct Handover {
        QString bus, meter;
        ProfilePtr profile;
    } m_handover;

    int16_t m_calIndex = 0;  // the Index of the last "D" request
    CalRecordAssembler m_calRecord;
    ReplyGuard m_calGuard;
    CalRecordAssembler m_staleRecord;  // tells where a dropped record answer ends
};

}  // namespace zeq
