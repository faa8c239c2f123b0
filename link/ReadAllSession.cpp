#include "link/ReadAllSession.h"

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
}  // namespace

ReadAllSession::ReadAllSession(TransferLine& line, LinkScheduler& scheduler)
    : m_line(line), m_stall(scheduler.createTimer([this] { stallTick(); })) {}

ReadAllSession::~ReadAllSession() = default;

void ReadAllSession::start(const QString& bus, const QByteArray& opening) {
    m_profile = std::make_shared<Profile>();
    m_profile->setBusID(bus);
    m_bus = m_profile->BusID();
    m_running = true;
    m_try = 1;
    m_opening = opening;
    m_streamBegun = false;
    m_verdict = {};
    m_check.clear();
    m_line.sendFrame(m_opening, false);
}

void ReadAllSession::readAgain() {
    ++m_try;
    m_profile = std::make_shared<Profile>();
    m_profile->setBusID(m_bus);
    m_streamBegun = false;
    m_check.clear();
    m_line.sendFrame(m_opening, false);
}

void ReadAllSession::stop() {
    m_running = false;
    m_stall->stop();
    m_profile.reset();
}

void ReadAllSession::bytesTaken() {
    if (m_running && m_streamBegun) m_stall->start(m_line.settleMs());
}

void ReadAllSession::stallTick() {
    // The last try waits for the window, as a device that stopped answering.
    if (!m_running || !m_streamBegun || m_try >= MaxReadTries) return;
    endStream(true);
    readAgain();
}

void ReadAllSession::endStream(bool stoppedShort) {
    m_stall->stop();
    // The streams answering the opening's copies stay out of the profile handed over and out of
    // the next try's, and so does the rest of a stream that stopped short.
    m_line.closeFrame(stoppedShort, true);
}

void ReadAllSession::unreadable() {
    // Reading again loses nothing: the stream's end reads again while tries are left (the check
    // misses what the frame held, or the stream stops short when it held the end).
    if (m_try < MaxReadTries) return;
    // The rest of the stream, still coming, is dropped unseen.
    endStream(true);
    m_line.endEarly(TransferEnd::of(TransferEnd::Outcome::Failed, false, BadChecksumText));
}

void ReadAllSession::item(const QString& bus, const QString& meter, ProfileParameterID ipid,
                          const QString& value) {
    m_line.progress(int16_t(ipid),
                    LinkFrame::masked(QStringLiteral("<<  $") + bus + meter + u'P' +
                                          LinkFrame::HexPadded(int32_t(ipid)) + u'=' + value,
                                      LinkSettings::accessToken()),
                    true);
    build(bus, meter, ipid, value);
}

void ReadAllSession::build(const QString& bus, const QString& meter, ProfileParameterID ipid,
                           const QString& value) {
    m_check.received(ipid, meter, value);
    // Read again, it would only stream again: the read ends.
    if (const QString endless = m_check.endless(); !endless.isEmpty()) {
        abandon(QStringLiteral("The ZEQ kept sending the profile without its end (parameter "
                               "255): ") +
                endless + u'.');
        return;
    }
    QStringList told;
    const qsizetype leftBefore = m_profile->valuesLeftOut().size();
    try {
        const RecordingNotifier library;
        WriteStream::store(*m_profile, ipid, meter, value);
        told = library.messages();
    } catch (const std::exception& e) {
        Notifier::reportError(QStringLiteral("TVComm : buildProfile"), e);
        return;
    }
    const bool leftOut = m_profile->valuesLeftOut().size() > leftBefore;
    // A meter the profile cannot hold fails each of its items and every step of a walk over the
    // profile: the read ends at the first of them, told once. A value left out is no such fault.
    if ((meter != QStringLiteral("00") || (!told.isEmpty() && !leftOut)) &&
        !WriteStream::holds(*m_profile, meter)) {
        abandon(QStringLiteral("The ZEQ sent items for meter %1, which this profile cannot "
                               "hold.")
                    .arg(meter));
        return;
    }
    // A value left out is an item that changed nothing: named in the host's error list, as a box
    // would hold the stream up.
    for (const QString& message : told) {
        if (leftOut)
            m_line.ignored(bus, message);
        else
            Notifier::show(message);
    }
    if (ipid != ProfileParameterID(255)) return;
    endStream(false);
    const ReadAllCheck::Verdict verdict = m_check.incompleteness(*m_profile);
    if (verdict.readAgain && m_try < MaxReadTries) {
        readAgain();
        return;
    }
    m_verdict = verdict;
    m_running = false;
    m_line.handOver(bus, meter, std::exchange(m_profile, {}));
}

void ReadAllSession::abandon(const QString& cause) {
    m_line.dropStream();
    m_line.endEarly(TransferEnd::of(TransferEnd::Outcome::Failed, false, cause));
}

}  // namespace zeq
