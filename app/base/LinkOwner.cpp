/*
 * Keeps one record of who holds the link: m_job names the job, and m_replyBy is set only while the
 * hold is for a single request. Every decision goes through holder, which treats a lapsed request
 * as a free link, so no timer has to clear it. mayStart only asks, while take and takeForReply
 * record the hold; release or replyEnded ends it.
 */
#include "app/base/LinkOwner.h"

#include "link/LinkIntervals.h"
#include "link/LinkSettings.h"

namespace zeq {

namespace {

const char* jobName(LinkJob job) {
    switch (job) {
        case LinkJob::ProfileRead:
            return "profile read";
        case LinkJob::ProfileWrite:
            return "profile write";
        case LinkJob::StatusPoll:
            return "status poll";
        case LinkJob::DeviceScan:
            return "device scan";
        case LinkJob::CommandSend:
            return "command send";
        case LinkJob::CalibrationRecords:
            return "calibration record request";
        case LinkJob::OutputCalibration:
            return "output calibration";
        case LinkJob::DeviceClock:
            return "device clock request";
    }
    return "";
}

}  // namespace

int LinkOwner::replyMs() {
    // The first send counts besides the resends, hence the + 1.
    return LinkSettings::answerTime() * (LinkIntervals::MaxResends + 1);
}

QString LinkOwner::busyText(LinkJob job) {
    return QStringLiteral("Busy: ") + jobText(job) + QStringLiteral(" in progress");
}

QString LinkOwner::jobText(LinkJob job) {
    return QLatin1String(jobName(job));
}

std::optional<LinkJob> LinkOwner::holder() const {
    // m_job stays set after the time has passed; the next take or takeForReply overwrites it.
    if (m_replyBy && m_replyBy->hasExpired()) return std::nullopt;
    return m_job;
}

bool LinkOwner::mayStart(LinkJob job) {
    const std::optional<LinkJob> held = holder();
    if (!held || *held == job) return true;
    const bool transfer = job == LinkJob::ProfileRead || job == LinkJob::ProfileWrite;
    // Only the question is answered here. take makes no such exception, so the poll or scan must
    // have released the link before the transfer calls it.
    if (transfer && (*held == LinkJob::StatusPoll || *held == LinkJob::DeviceScan)) return true;
    return refuse(*held);
}

bool LinkOwner::take(LinkJob job) {
    const std::optional<LinkJob> held = holder();
    if (held && *held != job) return refuse(*held);
    m_job = job;
    // A job that held the link for one request now keeps it until release, and a reply no longer
    // ends the hold.
    m_replyBy.reset();
    return true;
}

bool LinkOwner::takeForReply(LinkJob job) {
    const std::optional<LinkJob> held = holder();
    if (held && *held != job) return refuse(*held);
    // A deadline set here would let the first reply free the link in the middle of the job's
    // longer work.
    if (held && !m_replyBy) return true;
    m_job = job;
    m_replyBy = QDeadlineTimer(replyMs());
    return true;
}

void LinkOwner::release(LinkJob job) {
    if (holder() != job) return;
    m_job.reset();
    m_replyBy.reset();
}

void LinkOwner::replyEnded() {
    // Without a deadline the hold belongs to a longer job, whose replies must not end it.
    if (!m_replyBy) return;
    m_job.reset();
    m_replyBy.reset();
}

bool LinkOwner::refuse(LinkJob holder) {
    m_refusedAt = QDeadlineTimer(kNoticeMs);
    if (m_statusLine) m_statusLine(busyText(holder));
    return false;
}

}  // namespace zeq
