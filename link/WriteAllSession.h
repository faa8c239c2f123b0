#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

#include "link/ReadBackComparison.h"
#include "link/TransferEnd.h"
#include "link/WriteAllLedger.h"
#include "profile/ProfileParameterID.h"

namespace zeq {

class LinkScheduler;
class Profile;
class ReadAllSession;
class TransferLine;

// A write-all on the link: the caller's profile parameter by parameter, each after the previous
// one's "OK", as WriteAllLedger keeps account. After MaxGivenUpInRow frames in a row given up
// unanswered, or at a step the device answers with other than "OK" (its refusal, quoted), the
// write ends early, saying what it did not write.
//
// No "OK" tells which of two frames of one id it answers (a table's rows, a meter's comment
// lines), nor whether a row frame sent again was taken twice, so after the last one the device is
// read back (ReadAllSession) and compared with what was written (ReadBackComparison): what
// differs is written again (a table whole, from its count; a plain value by its step) and read
// back again, at most MaxReadBacks times. A table is sent again only when it reads back other
// than written: a row frame resent because its request was lost left it whole. What every try
// of a read-back shows is what the device holds (ReadAllSession::held), compared as such. The
// write finishes only when the device reads back as written; otherwise it ends with what is
// known last of each table and value (TransferEnd::ofVerifiedWrite).
class WriteAllSession {
public:
    static constexpr int MaxReadBacks = 3;

    WriteAllSession(TransferLine& line, LinkScheduler& scheduler);
    ~WriteAllSession();

    // Why some frame of a write-all of `profile` to `bus` would fail the request check; empty
    // when none.
    static QString fault(Profile& profile, const QString& bus);

    // Writes `profile` to the device at `bus`, the Erase All `opening` first, and reads it back
    // with the read-all `readOpening`.
    void start(const std::shared_ptr<Profile>& profile, const QString& bus,
               const QByteArray& opening, const QByteArray& readOpening);
    bool running() const { return m_running; }
    const QString& bus() const { return m_bus; }
    // The bus id the profile written gives the device: it may answer at it once it took it.
    QString profileBus() const;
    // The read-back's opening went unanswered after every resend. Where the profile written gives
    // the device another bus id, the device may have taken it: the read-back, and all that
    // follows of the write, goes to that one (true). False otherwise.
    bool readBackUnanswered();
    const WriteAllLedger& ledger() const { return m_ledger; }
    // The read-back under way; null while none is.
    ReadAllSession* readBack();

    // The frame of the step under way went out.
    void went();
    // Whether an item of `ipid` answers the step under way: its id, and a reply begun after the
    // frame went out (a line that repeats a reply sends the copy on its heels).
    bool answers(ProfileParameterID ipid) const;
    // The "OK" of the step under way.
    void answered();
    // The device answered the step under way with other than "OK".
    void refused(const QString& answer);
    // The frame of `id` went unanswered after every resend; false when the write-all ended.
    bool givenUp(ProfileParameterID id);
    // A reply that failed its checksum: taken as no reply to the step under way.
    void unreadable();
    // An answer to a copy of the frame last answered or given up came after it was closed.
    void lateAnswer() { m_ledger.lateAnswer(); }

    // The end of the write ending now by `cause`, with what it left on the device, `subject`
    // naming the device in those words.
    TransferEnd endNow(TransferEnd::Outcome outcome, const QString& cause,
                       const QString& subject = QStringLiteral("The ZEQ"));
    // The write ends here: nothing more is sent or read for it.
    void stop();

private:
    class ReadBackLine;
    enum class Phase { Writing, Verifying, Rewriting };
    using Step = WriteAllLedger::Step;

    // The step after the one `acked`, or the read-back after the last; false when the write
    // ended.
    bool step(ProfileParameterID acked);
    bool send(const Step& next);
    void verify();
    void readBackCame(const std::shared_ptr<Profile>& read);
    // The tables and values `differences` name, each with its differences.
    static QList<TransferEnd::Checked> checkedOf(
        const QList<ReadBackComparison::Difference>& differences);
    // The frames that write again what m_checked holds, in write order: a table whole. Each is
    // entered in its table's or value's rewrite.
    void planRewrite();
    // What became of the rewrite's frame under way, once it went.
    void rewriteSent(TransferEnd::Checked::Sent sent);
    // Whether `frame` is the read-back's opening to a device the write gives another bus id.
    bool movesAway(const QByteArray& frame) const;
    // What an end says of a device that stopped answering at its bus id; empty when none did.
    QString movedText() const;

    TransferLine& m_line;
    std::unique_ptr<ReadBackLine> m_readBackLine;
    std::unique_ptr<ReadAllSession> m_readBack;
    bool m_running = false;
    Phase m_phase = Phase::Writing;
    QString m_bus;
    // The bus id the device stopped answering at for the profile's, and whether it answered at
    // that one since.
    QString m_movedFrom;
    bool m_answeredMoved = false;
    QString m_lastMeter;  // the meter id of the write's last frame
    QByteArray m_readOpening;
    std::shared_ptr<Profile> m_profile;
    WriteAllLedger m_ledger;
    int m_readBacks = 0;
    bool m_readBackCame = false;
    // What the latest read-back found other than written, and the rewrite since.
    QList<TransferEnd::Checked> m_checked;
    // The rewrite's frames, each with where in m_checked it is entered; the next to send.
    struct Resend {
        Step step;
        qsizetype checked = 0;
        qsizetype entry = 0;
    };
    QList<Resend> m_rewrite;
    qsizetype m_rewriteNext = 0;
};

}  // namespace zeq
