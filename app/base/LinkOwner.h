#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <functional>
#include <optional>

namespace zeq {

// The jobs that use the device link, each named as the status line names it.
enum class LinkJob {
    ProfileRead,
    ProfileWrite,
    StatusPoll,
    DeviceScan,
    CommandSend,
    CalibrationRecords,
    OutputCalibration,
    DeviceClock,
};

// Who has the device link: one job at a time, so no window's request breaks into another's
// exchange with the device. A job that holds the link keeps it until it releases it; a single
// request holds it until the device's next reply, or for the time the link keeps asking. A job
// refused the link sends nothing, and the status line names the job that runs.
class LinkOwner {
public:
    // How long a single request waits for its reply: every send of an unanswered frame at the
    // link's answer time (600 ms at the default).
    static int replyMs();

    // Where the refusals are written: panel 1 of the main window's status bar.
    void setStatusLine(std::function<void(const QString&)> statusLine) {
        m_statusLine = std::move(statusLine);
    }

    // "Busy: <job> in progress".
    static QString busyText(LinkJob job);
    // The job as the status line names it ("profile write").
    static QString jobText(LinkJob job);

    // The job that holds the link; nothing while it is free.
    std::optional<LinkJob> holder() const;
    // Whether `job` may start now: the link is free or already the job's; a profile read or
    // write may also start while the status poll or the device scan holds it, since it stops
    // them before it takes the link. Otherwise the refusal is written and false.
    bool mayStart(LinkJob job);
    // The link is `job`'s until release(job); false, with the refusal written, while another
    // job holds it.
    bool take(LinkJob job);
    // The link is `job`'s for one request: until the device replies, a request fails, or
    // replyMs() have passed. A job that holds the link until its release keeps that hold.
    bool takeForReply(LinkJob job);
    // The hold ends when `job` has it; another job's hold is left alone.
    void release(LinkJob job);
    // The device replied, or the link failed: a hold for one request ends.
    void replyEnded();
    // A refusal was written in the last kNoticeMs: a transfer's progress leaves it on show.
    bool refusalShowing() const { return m_refusedAt && !m_refusedAt->hasExpired(); }

    // How long a refusal stays readable against a transfer's progress.
    static constexpr int kNoticeMs = 3000;

private:
    bool refuse(LinkJob holder);

    std::function<void(const QString&)> m_statusLine;
    std::optional<LinkJob> m_job;
    // Set while the hold is for one request: when it lapses.
    std::optional<QDeadlineTimer> m_replyBy;
    std::optional<QDeadlineTimer> m_refusedAt;
};

}  // namespace zeq
