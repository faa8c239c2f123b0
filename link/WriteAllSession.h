#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

#include "link/TransferEnd.h"
#include "link/WriteAllLedger.h"
#include "profile/ProfileParameterID.h"

namespace zeq {

class Profile;
class TransferLine;

// A write-all on the link: the caller's profile parameter by parameter, each after the previous
// one's "OK", as WriteAllLedger keeps account. A table whose row frame the device may have taken
// other than once is sent again whole (TableRewrite). After MaxGivenUpInRow frames in a row given
// up unanswered, or at a step the device answers with other than "OK" (its refusal, quoted), the
// write ends early, saying what it did not write.
class WriteAllSession {
public:
    explicit WriteAllSession(TransferLine& line);

    // Why some frame of a write-all of `profile` to `bus` would fail the request check; empty
    // when none.
    static QString fault(Profile& profile, const QString& bus);

    // Writes `profile` to the device at `bus`, the Erase All `opening` first.
    void start(const std::shared_ptr<Profile>& profile, const QString& bus,
               const QByteArray& opening);
    bool running() const { return m_running; }
    const QString& bus() const { return m_bus; }
    // The bus id the profile written gives the device: it may answer at it once it took it.
    QString profileBus() const;
    const WriteAllLedger& ledger() const { return m_ledger; }

    // The frame of the step under way went out.
    void went();
    // Whether an item of `ipid` answers the step under way: its id, and a reply begun after the
    // frame went out (a line that repeats a reply sends the copy on its heels).
    bool answers(ProfileParameterID ipid) const;
    // The "OK" of the step under way; false when the write-all ended with it.
    bool answered();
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
    // The write ends here: nothing more is sent for it.
    void stop();

private:
    bool step(ProfileParameterID acked);

    TransferLine& m_line;
    bool m_running = false;
    QString m_bus;
    std::shared_ptr<Profile> m_profile;
    WriteAllLedger m_ledger;
};

}  // namespace zeq
