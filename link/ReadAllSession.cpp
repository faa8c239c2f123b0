#include "link/ReadAllSession.h"

#include <algorithm>

#include "common/Notifier.h"
#include "link/LinkFrame.h"
#include "link/LinkScheduler.h"
#include "link/LinkSettings.h"
#include "link/TransferEnd.h"
#include "link/TransferLine.h"
#include "link/WriteStream.h"
#include "profile/Profile.h"

namespace zeq {

namespace {
const QString BadChecksumText = QStringLiteral("Failed reading all profile values from ZEQ.");

// How an item went into a profile: taken, left out as no document can hold it, or not taken
// (told to `check`).
enum class Stored { Taken, LeftOut, NotTaken };
Stored stored(Profile& profile, ReadAllCheck& check, ProfileParameterID ipid, const QString& meter,
              const QString& value) {
    const qsizetype leftBefore = profile.valuesLeftOut().size();
    if (WriteStream::store(profile, ipid, meter, value)) return Stored::Taken;
    if (profile.valuesLeftOut().size() > leftBefore) return Stored::LeftOut;
    check.notTaken(ipid, meter, value);
    return Stored::NotTaken;
}

// Whether `profile` keeps report flag `id` itself, not in a meter: a device may key such flags
// by "00" where a write names them by the first meter's id.
bool keptByProfile(const Profile& profile, ProfileParameterID id) {
    for (int16_t row = 0; row <= profile.ReportItemCount(); ++row)
        if (profile.ReportItem(row).PID == id) return true;
    return false;
}

// Whether `item` is parameter `ipid` of `meter`, whatever its value.
bool sameItem(const ReadAllTries::Item& item, const QString& meter, ProfileParameterID ipid) {
    return item.meter == meter && item.ipid == ipid;
}
}  // namespace

ReadAllSession::ReadAllSession(TransferLine& line, LinkScheduler& scheduler)
    : m_line(line),
      m_clock(scheduler),
      m_stall(scheduler.createTimer([this] { stallTick(); })),
      m_quiet(scheduler.createTimer([this] { quietTick(); })) {}

ReadAllSession::~ReadAllSession() = default;

void ReadAllSession::start(const QString& bus, const QByteArray& opening) {
    m_profile = std::make_shared<Profile>();
    m_profile->setBusID(bus);
    m_bus = m_profile->BusID();
    m_running = true;
    m_try = 1;
    m_opening = opening;
    m_awaitingQuiet = false;
    m_itemsSeen = false;
    m_singlyUnanswered = false;
    m_verdict = {};
    m_changed.clear();
    m_streamMeters.clear();
    m_tries.clear();
    m_triesFit = true;
    m_shortfalls.clear();
    m_untaken.clear();
    clearTry();
    m_openedAt = m_clock.nowMs();
    m_line.sendFrame(m_opening, false, false);
}

void ReadAllSession::clearTry() {
    m_streamBegun = false;
    m_items.clear();
    m_lastFrame.clear();
    m_owed.clear();
    m_check.clear();
    m_stored.clear();
}

void ReadAllSession::readAgain() {
    ++m_try;
    m_profile = std::make_shared<Profile>();
    m_profile->setBusID(m_bus);
    clearTry();
    m_awaitingQuiet = true;
    m_quiet->start(m_line.waitMs());
}

void ReadAllSession::quietTick() {
    m_awaitingQuiet = false;
    if (!m_running) return;
    m_openedAt = m_clock.nowMs();
    m_line.sendFrame(m_opening, false, false);
}

void ReadAllSession::stop() {
    m_running = false;
    m_awaitingQuiet = false;
    m_stall->stop();
    m_quiet->stop();
    m_profile.reset();
}

void ReadAllSession::frameCame(const QByteArray& frame) {
    if (m_awaitingQuiet || !m_owed.isEmpty()) return;
    if (!m_streamBegun) m_begunAt = m_clock.nowMs();
    m_streamBegun = true;
    m_frameRepeats = !frame.isEmpty() && frame == m_lastFrame;
    m_lastFrame = frame;
}

void ReadAllSession::bytesTaken() {
    // A single read's answer that does not come is resent by the link, then given up.
    if (!m_running || !m_owed.isEmpty()) return;
    if (m_awaitingQuiet) {
        m_quiet->start(m_line.waitMs());
    } else if (m_streamBegun) {
        m_stall->start(m_line.settleMs());
    }
}

void ReadAllSession::stallTick() {
    // The last try waits for the window, as a device that stopped answering.
    if (!m_running || !m_streamBegun || m_try >= MaxReadTries) return;
    endStream(true);
    if (const auto verdict = gathered()) {
        conclude(*verdict, true);
        return;
    }
    readAgain();
}

void ReadAllSession::endStream(bool stoppedShort) {
    m_stall->stop();
    m_endedAt = m_clock.nowMs();
    // The streams answering the opening's copies stay out of the profile handed over and out of
    // the next try's, and so does the rest of a stream that stopped short.
    m_line.closeFrame(stoppedShort, true);
}

void ReadAllSession::unreadable() {
    // A single read's answer garbled goes again; one come before it went is no answer to it.
    if (!m_owed.isEmpty()) {
        if (m_line.replyAfterSend()) m_line.frameUnreadable();
        return;
    }
    // Reading again loses nothing: the stream's end reads again while tries are left (the check
    // misses what the frame held, or the stream stops short when it held the end). One of the
    // stream before is nothing of this try's.
    if (m_try < MaxReadTries || m_awaitingQuiet) return;
    // The rest of the stream, still coming, is dropped unseen.
    endStream(true);
    m_line.endEarly(TransferEnd::of(TransferEnd::Outcome::Failed, false, BadChecksumText));
}

bool ReadAllSession::item(const QString& bus, const QString& meter, ProfileParameterID ipid,
                          const QString& value) {
    // An end before any item is a stream before's once a try brought items; a device that holds
    // no meter streams its end alone.
    if (m_awaitingQuiet || (ipid == ProfileParameterID(255) && m_items.isEmpty() && m_itemsSeen))
        return false;
    if (!m_owed.isEmpty()) return singleAnswer(bus, meter, ipid, value);
    tell(bus, meter, ipid, value);
    m_itemsSeen = m_itemsSeen || ipid != ProfileParameterID(255);
    m_streamMeters[int32_t(ipid)].insert(meter);
    // A value not taken is no value of this try: another try, or a single read, brings it.
    if (take(bus, meter, ipid, value)) m_items.append({meter, ipid, value, m_frameRepeats});
    if (m_running && ipid == ProfileParameterID(255)) streamEnded(bus, meter);
    return true;
}

void ReadAllSession::tell(const QString& bus, const QString& meter, ProfileParameterID ipid,
                          const QString& value) {
    m_line.progress(int16_t(ipid),
                    LinkFrame::masked(QStringLiteral("<<  $") + bus + meter + u'P' +
                                          LinkFrame::HexPadded(int32_t(ipid)) + u'=' + value,
                                      LinkSettings::accessToken()),
                    true);
}

bool ReadAllSession::singlyFaster(qsizetype reads) const {
    // The opening's turnaround stands for a single read's: a request, the device's time and a
    // frame back.
    const int64_t turnaround = m_begunAt - m_openedAt;
    return reads * turnaround < m_line.waitMs() + turnaround + (m_endedAt - m_begunAt);
}

QList<ParameterRef> ReadAllSession::asStreamed(QList<ParameterRef> refs) const {
    for (ParameterRef& ref : refs) ref.meterID = streamedMeter(ref);
    return refs;
}

QString ReadAllSession::streamedMeter(const ParameterRef& ref) const {
    const QString meter = WriteStream::meterOf(*m_profile, ref.meterID);
    // The ids the streams named parameter `id` of that meter by.
    const auto namedBy = [&](int32_t id) {
        QSet<QString> names;
        for (const QString& streamed : m_streamMeters.value(id))
            if (WriteStream::meterOf(*m_profile, streamed) == meter) names.insert(streamed);
        return names;
    };
    QSet<QString> names = namedBy(int32_t(ref.ipid));
    if (names.isEmpty()) {
        const auto kind = [this](ProfileParameterID id) {
            return std::pair(WriteStream::carriesMeterId(id), keptByProfile(*m_profile, id));
        };
        for (auto it = m_streamMeters.cbegin(); it != m_streamMeters.cend(); ++it)
            if (kind(ProfileParameterID(it.key())) == kind(ref.ipid)) names |= namedBy(it.key());
    }
    return names.size() == 1 ? *names.cbegin() : ref.meterID;
}

void ReadAllSession::askSingly() {
    const ParameterRef& asked = m_owed.front();
    const QString head = LinkFrame::itemHead(u'P', int32_t(asked.ipid)) + QStringLiteral("?:");
    const QString token = LinkSettings::accessToken();
    // The setting changed since the read began: the stream is read again, as it was asked.
    if (!LinkFrame::requestFault(m_bus, asked.meterID, head, token).isEmpty()) {
        m_owed.clear();
        conclude(m_check.incompleteness(*m_profile), false);
        return;
    }
    m_line.sendFrame(LinkFrame::request(m_bus, asked.meterID, head + token), true, false);
}

bool ReadAllSession::singleAnswer(const QString& bus, const QString& meter,
                                  ProfileParameterID ipid, const QString& value) {
    // A stream frame still coming, a repeated end or the answer to another request: none of
    // them answers it, even with the id asked for when it began before the request went out.
    const ParameterRef& asked = m_owed.front();
    if (ipid != asked.ipid || meter != asked.meterID || !m_line.replyAfterSend()) return false;
    m_line.closeFrame(false, false);
    m_owed.removeFirst();
    tell(bus, meter, ipid, value);
    take(bus, meter, ipid, value);
    if (!m_running) return true;  // the read ended on it
    if (m_owed.isEmpty()) {
        conclude(m_check.incompleteness(*m_profile), false);
    } else {
        askSingly();
    }
    return true;
}

void ReadAllSession::givenUp(ProfileParameterID id) {
    if (m_owed.isEmpty() || m_owed.front().ipid != id) return;
    m_line.closeFrame(true, false);
    m_owed.clear();
    m_singlyUnanswered = true;
    conclude(m_check.incompleteness(*m_profile), false);
}

bool ReadAllSession::take(const QString& bus, const QString& meter, ProfileParameterID ipid,
                          const QString& value) {
    m_check.received(ipid, meter, value);
    m_stored.append({meter, ipid, value});
    // Read again, it would only stream again: the read ends.
    if (const QString endless = m_check.endless(); !endless.isEmpty()) {
        abandon(QStringLiteral("The ZEQ kept sending the profile without its end (parameter "
                               "255): ") +
                endless + u'.');
        return false;
    }
    QStringList told;
    Stored how = Stored::Taken;
    try {
        const RecordingNotifier library;
        how = stored(*m_profile, m_check, ipid, meter, value);
        told = library.messages();
    } catch (const std::exception& e) {
        Notifier::reportError(QStringLiteral("TVComm : buildProfile"), e);
        return false;
    }
    // A meter the profile cannot hold fails each of its items and every step of a walk over the
    // profile: the read ends at the first of them, told once. A value left out is no such fault.
    if ((meter != QStringLiteral("00") || how == Stored::NotTaken) &&
        !WriteStream::holds(*m_profile, meter)) {
        abandon(QStringLiteral("The ZEQ sent items for meter %1, which this profile cannot "
                               "hold.")
                    .arg(meter));
        return false;
    }
    m_untaken.removeIf([&](const ReadAllTries::Item& item) { return sameItem(item, meter, ipid); });
    // What the profile could not take is named in the host's error list in the device's words,
    // where the library's would name neither the parameter nor the text.
    if (how == Stored::NotTaken) {
        m_untaken.append({meter, ipid, value});
        QString text = ParameterRef{ipid, meter}.text();
        text[0] = text[0].toUpper();
        m_line.ignored(bus, QStringLiteral("%1 came as \"%2\", which the profile cannot take: "
                                           "the value was not taken.")
                                .arg(text, value));
        return false;
    }
    // A value left out is an item that changed nothing: named in the host's error list, as a box
    // would hold the stream up.
    for (const QString& message : told) {
        if (how == Stored::LeftOut)
            m_line.ignored(bus, message);
        else
            Notifier::show(message);
    }
    return true;
}

void ReadAllSession::streamEnded(const QString& bus, const QString& meter) {
    endStream(false);
    m_endBus = bus;
    m_endMeter = meter;
    ReadAllCheck::Verdict verdict = m_check.incompleteness(*m_profile);
    if (verdict.readAgain) verdict = withoutRepeats(verdict);
    if (verdict.readAgain) verdict = gathered().value_or(verdict);
    conclude(verdict, true);
}

void ReadAllSession::conclude(const ReadAllCheck::Verdict& verdict, bool mayAskSingly) {
    if (verdict.readAgain && mayAskSingly && !m_singlyUnanswered &&
        !verdict.readSingly.isEmpty() && singlyFaster(verdict.readSingly.size())) {
        m_owed = asStreamed(verdict.readSingly);
        askSingly();
        return;
    }
    if (verdict.readAgain) m_shortfalls.append(verdict.shortfall);
    if (verdict.readAgain && m_try < MaxReadTries) {
        readAgain();
        return;
    }
    // The device changed between tries that were not laid over one another for it.
    m_verdict = verdict.readAgain && !m_changed.isEmpty()
                    ? ReadAllCheck::withCause(verdict, m_changed)
                    : verdict;
    m_running = false;
    m_line.handOver(m_endBus, m_endMeter, std::exchange(m_profile, {}));
}

ReadAllCheck::Verdict ReadAllSession::withoutRepeats(const ReadAllCheck::Verdict& verdict) {
    const bool repeats = std::any_of(m_items.cbegin(), m_items.cend(),
                                     [](const ReadAllTries::Item& item) { return item.repeat; });
    if (!repeats) return verdict;
    const auto single = replayed(m_items);
    if (!single || single->verdict.readAgain) return verdict;
    m_profile = single->profile;
    m_stored = single->items;
    return single->verdict;
}

std::optional<ReadAllCheck::Verdict> ReadAllSession::gathered() {
    const bool earlier = !m_tries.items().isEmpty();
    switch (m_tries.gather(m_items)) {
        case ReadAllTries::Fit::Unfit:
            m_triesFit = false;
            return std::nullopt;
        case ReadAllTries::Fit::Changed: {
            // Of another moment than the tries before: the gathering starts again from this try.
            const auto& [older, newer] = m_tries.changed();
            m_changed =
                QStringLiteral("%1 changed between reads, from \"%2\" to \"%3\"")
                    .arg(ParameterRef{older.ipid, older.meter}.text(), older.value, newer.value);
            m_tries.clear();
            m_tries.gather(m_items);
            return std::nullopt;
        }
        case ReadAllTries::Fit::Laid:
            break;
    }
    if (!earlier) return std::nullopt;
    m_changed.clear();  // the tries gathered since agree
    // The check does not look for the end: without it the checksum the device keeps is missing.
    const QList<ReadAllTries::Item>& all = m_tries.items();
    if (all.back().ipid != ProfileParameterID(255)) return std::nullopt;
    // Where reading them singly takes longer than reading again, the earlier tries' values,
    // which agree with this try wherever both hold an item.
    QList<ReadAllTries::Item> items = lackedValuesLeftOut(all);
    if (items.size() < all.size() && !singlyFaster(all.size() - items.size())) items = all;
    auto gathered = replayed(items);
    if (!gathered || (gathered->verdict.readAgain && gathered->verdict.readSingly.isEmpty()))
        return std::nullopt;
    m_profile = gathered->profile;
    m_check = gathered->check;
    m_stored = gathered->items;
    return gathered->verdict;
}

QList<ReadAllTries::Item> ReadAllSession::lackedValuesLeftOut(
    const QList<ReadAllTries::Item>& gathered) const {
    using Id = QPair<QString, int32_t>;
    QSet<Id> inTry;
    QHash<Id, int> times;
    for (const ReadAllTries::Item& item : m_items) inTry.insert({item.meter, int32_t(item.ipid)});
    for (const ReadAllTries::Item& item : gathered) ++times[{item.meter, int32_t(item.ipid)}];
    QList<ReadAllTries::Item> kept;
    for (const ReadAllTries::Item& item : gathered) {
        const Id id{item.meter, int32_t(item.ipid)};
        if (inTry.contains(id) || times.value(id) > 1 || !ReadAllCheck::plainValue(item.ipid))
            kept.append(item);
    }
    return kept;
}

std::optional<ReadAllSession::Held> ReadAllSession::held(
    const std::shared_ptr<Profile>& read) const {
    if (!m_verdict.readAgain) return Held{read, m_stored};
    // The tries laid over one another bring whatever any of them brought: what they lack, or
    // hold twice, every one of them does.
    const QList<ReadAllTries::Item>& gathered = m_tries.items();
    if (m_triesFit && m_try > 1 && !gathered.isEmpty() &&
        gathered.back().ipid == ProfileParameterID(255)) {
        if (const auto replay = replayed(gathered))
            return withUntaken({replay->profile, replay->items});
    }
    if (m_try > 1 && m_shortfalls.size() == m_try &&
        m_shortfalls.count(m_shortfalls.front()) == m_try)
        return withUntaken({read, m_stored});
    return std::nullopt;
}

ReadAllSession::Held ReadAllSession::withUntaken(Held held) const {
    for (const ReadAllTries::Item& untaken : m_untaken) {
        const bool sent = std::any_of(held.items.cbegin(), held.items.cend(), [&](const auto& item) {
            return sameItem(item, untaken.meter, untaken.ipid);
        });
        if (!sent) held.items.append(untaken);
    }
    return held;
}

std::optional<ReadAllSession::Replay> ReadAllSession::replayed(
    const QList<ReadAllTries::Item>& items) const {
    auto profile = std::make_shared<Profile>();
    profile->setBusID(m_bus);
    ReadAllCheck check;
    QList<ReadAllTries::Item> kept;
    try {
        const RecordingNotifier quiet;  // told once already, as the stream came
        for (const ReadAllTries::Item& item : items) {
            if (item.repeat) continue;
            check.received(item.ipid, item.meter, item.value);
            stored(*profile, check, item.ipid, item.meter, item.value);
            kept.append(item);
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return Replay{profile, check, check.incompleteness(*profile), kept};
}

void ReadAllSession::abandon(const QString& cause) {
    m_line.dropStream();
    m_line.endEarly(TransferEnd::of(TransferEnd::Outcome::Failed, false, cause));
}

}  // namespace zeq
