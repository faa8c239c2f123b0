#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "link/ReadAllCheck.h"
#include "link/ReadAllTries.h"
#include "profile/ProfileParameterID.h"

namespace zeq {

class LinkScheduler;
class LinkTimer;
class Profile;
class TransferLine;

// A read-all on the link: the opening frame, the stream of "P" items it draws, stored into a new
// profile, and the checks that decide whether the stream came whole. A stream that comes
// incomplete (ReadAllCheck), stops short of its end or, but on the last try, holds a frame that
// fails its checksum is read again, up to MaxReadTries in all, once the line has been quiet for
// the answer wait (what still comes of the stream before, a repeated frame among it, is no part
// of the next); one that will never end (ReadAllCheck::endless) ends the read at once.
//
// A line that repeats frames brings a frame again on its heels: a stream that holds more rows
// than its tables announced is taken without the frames that repeat the one before them, when
// that makes it whole (two frames of equal rows, which a table may hold, would leave it short).
//
// A stream that ended lacking only values a single read brings as the stream would have
// (ReadAllCheck::Verdict::readSingly) is not read again whole: each of them is asked for with a
// single read, one after the other, and stored as the stream would have stored it. Only an item
// of the id and meter asked for, begun after the request went out, answers it; the link drops
// anything else. A single read given up after its resends reads the whole stream again, and so
// does every later try of the read. Each single read costs the device's turnaround: when they
// would take longer than reading again (the quiet wait, one turnaround and the stream, as this
// try took them), the stream is read again.
//
// Each single read asks with the meter id the stream named the item by, in any try of the read
// that carried it (a device may key the first meter's items by "00" or by its own id); where none
// did, the one the streams named all items of its kind by (device-level values, the flags the
// profile keeps itself, the meter's own items), and where they did not agree, the write order's.
//
// A try that does not come whole is laid over the tries before it (ReadAllTries): when what they
// brought together is whole, with its end, that is the profile read, and the read ends there. A
// plain value this try lacks is not taken from an earlier try, which may be of another moment:
// it is read singly, as the device holds it now, unless that takes longer than reading again.
// Tries of different moments (an item both hold differs) are not laid over one another: the
// gathering starts again from the latest try, and a read that ends incomplete names what changed.
//
// An item the profile cannot take (a number field given "abc", "ERR" or nothing) is no value
// of its try: it is named in the host's error list, and the read lacks it (ReadAllCheck) until a
// single read, another try or the gathering brings a value.
class ReadAllSession {
public:
    static constexpr int MaxReadTries = 3;

    ReadAllSession(TransferLine& line, LinkScheduler& scheduler);
    ~ReadAllSession();

    // Reads the device at `bus`, whose opening frame is `opening`.
    void start(const QString& bus, const QByteArray& opening);
    bool running() const { return m_running; }
    // The device's bus id, as the profile read pads it.
    const QString& bus() const { return m_bus; }

    // A reply frame of this try's stream, or junk in its place (empty), has come.
    void frameCame(const QByteArray& frame);
    // Received bytes were processed: a stream that stops before its end is not waited for to the
    // window's end, and the line is not quiet.
    void bytesTaken();
    // One item, its value not "OK"; false when it is no item of this try's stream (one still
    // coming of the stream before, or an end, parameter 255, before any item once a try brought
    // items), nor, while a single read is owed, its answer.
    bool item(const QString& bus, const QString& meter, ProfileParameterID ipid,
              const QString& value);
    // A reply frame of the stream, or the answer to a single read, failed its checksum.
    void unreadable();
    // The frame of `id` went unanswered after every resend.
    void givenUp(ProfileParameterID id);
    // The read ends here: nothing more is read or timed.
    void stop();

    // Why the profile last handed over may not be all the device holds; whole when empty.
    const ReadAllCheck::Verdict& verdict() const { return m_verdict; }

    // What the device holds, with the items it sent for it in the stream's order.
    struct Held {
        std::shared_ptr<Profile> profile;
        QList<ReadAllTries::Item> items;
    };
    // What the device holds as the read last handed over, `read`, shows it: `read` itself when it
    // came whole; when it did not but every try agrees on what it lacks or holds twice (each try
    // fits the tries laid over one another, or each try ended showing the same), the device
    // holds it so. Nothing when the tries differ: what they lack is the line's.
    std::optional<Held> held(const std::shared_ptr<Profile>& read) const;

private:
    // `held` with the device's text of each value this read did not take that its items lack:
    // what the device holds in its place is that text.
    Held withUntaken(Held held) const;
    void readAgain();
    // What one try gathers, emptied for the next.
    void clearTry();
    void quietTick();
    void stallTick();
    // This try's stream is over, whole or `stoppedShort`.
    void endStream(bool stoppedShort);
    // This try brought what `verdict` tells: the profile is handed over, or what it lacks is
    // read again, singly when `mayAskSingly` (once a try: what its single reads brought is no
    // more read singly).
    void conclude(const ReadAllCheck::Verdict& verdict, bool mayAskSingly);
    // `refs` with the meter ids the streams of this read named each by (streamedMeter).
    QList<ParameterRef> asStreamed(QList<ParameterRef> refs) const;
    QString streamedMeter(const ParameterRef& ref) const;
    // Whether `reads` single reads take less time than reading the stream again.
    bool singlyFaster(qsizetype reads) const;
    void askSingly();
    // The answer to the single read owed, or false when the item is no answer to it.
    bool singleAnswer(const QString& bus, const QString& meter, ProfileParameterID ipid,
                      const QString& value);
    // The item told to the host, as its frame went, once the frame is processed.
    void tell(const QString& bus, const QString& meter, ProfileParameterID ipid,
              const QString& value);
    // The verdict on this try's stream without the frames that repeat the one before them, and
    // its profile in place of the one read, when that makes it whole; `verdict` otherwise.
    ReadAllCheck::Verdict withoutRepeats(const ReadAllCheck::Verdict& verdict);
    // This try laid over the ones before: the verdict on what they brought together, and its
    // profile and check in place of this try's, when that holds its end and is whole or lacks
    // only values single reads bring; nothing otherwise.
    std::optional<ReadAllCheck::Verdict> gathered();
    // `gathered` without the plain values that this try lacks and only earlier tries brought.
    QList<ReadAllTries::Item> lackedValuesLeftOut(const QList<ReadAllTries::Item>& gathered) const;
    struct Replay {
        std::shared_ptr<Profile> profile;
        ReadAllCheck check;
        ReadAllCheck::Verdict verdict;
        QList<ReadAllTries::Item> items;  // those stored
    };
    // `items` stored anew, quietly (they were told as they came), but those whose frame repeated
    // the one before; nothing when they cannot be stored.
    std::optional<Replay> replayed(const QList<ReadAllTries::Item>& items) const;
    // One item stored into the profile and told to the check; false when it is no value of the
    // try (the profile did not take it, or the read ended on it).
    bool take(const QString& bus, const QString& meter, ProfileParameterID ipid,
              const QString& value);
    // The end of this try's stream came, in a frame of `bus` and `meter`.
    void streamEnded(const QString& bus, const QString& meter);
    // A read that cannot end well ends now, `cause` told; the rest of its stream is dropped.
    void abandon(const QString& cause);

    TransferLine& m_line;
    LinkScheduler& m_clock;
    std::unique_ptr<LinkTimer> m_stall;
    std::unique_ptr<LinkTimer> m_quiet;
    bool m_running = false;
    QString m_bus;
    QByteArray m_opening;
    int m_try = 0;
    bool m_streamBegun = false;  // this try's stream has begun
    // When this try's opening went, its stream's first frame came and its end came.
    int64_t m_openedAt = 0;
    int64_t m_begunAt = 0;
    int64_t m_endedAt = 0;
    bool m_awaitingQuiet = false;  // the next try's opening waits for the line to be quiet
    // This try's items, each with whether its frame repeated the one before it.
    QList<ReadAllTries::Item> m_items;
    ReadAllTries m_tries;
    // What changed on the device between tries, as a phrase; empty while nothing did.
    QString m_changed;
    // The meter ids the streams of this read named each parameter by.
    QHash<int32_t, QSet<QString>> m_streamMeters;
    bool m_triesFit = true;  // every try of this read was laid over the ones before
    // What each try that came to its end lacked or held twice, as its verdict told it.
    QStringList m_shortfalls;
    // The items of this read the profile did not take, each as the device last sent it.
    QList<ReadAllTries::Item> m_untaken;
    // The items stored into m_profile, in order: the device's own texts of what it holds.
    QList<ReadAllTries::Item> m_stored;
    bool m_itemsSeen = false;  // a try of this read brought an item other than the end
    // The reply bus and meter ids of the frame that held this try's end, which the profile is
    // handed over with.
    QString m_endBus;
    QString m_endMeter;
    // The single reads this try still owes, the one awaited first; whether one of this read went
    // unanswered, so that what a later try lacks is read again whole.
    QList<ParameterRef> m_owed;
    bool m_singlyUnanswered = false;
    QByteArray m_lastFrame;
    bool m_frameRepeats = false;
    std::shared_ptr<Profile> m_profile;
    ReadAllCheck m_check;
    ReadAllCheck::Verdict m_verdict;
};

}  // namespace zeq
