#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

#include "app/connection/StatusLogFile.h"

namespace zeq {

class ProgramState;
struct Services;

// The entries of the editor's status log block, as typed.
struct LogEntries {
    QString txtLogPath;
    QString txtLogSampleRate;
    bool seconds = false;  // the rate is in seconds, not milliseconds
    int32_t cmbLogStop = 0;
    QString txtLogSampleMax;
};

// What the log needs of the editor around it.
struct StatusLogHost {
    ProgramState& state;
    Services& services;
    // Polling runs, and the editor's connect button that switches it.
    std::function<bool()> Connected;
    std::function<void()> cmdConnect_Click;
    // The editor's header (it also presets the poll cycle's end markers) and data line.
    std::function<QString()> BuildLogHeader;
    std::function<QString()> BuildLogLine;
    // The log's progress bar.
    std::function<void(int32_t value, int32_t maximum)> showProgress;
    // Each data line written, for the Real Time Log.
    std::function<void(const QString& line)> lineWritten;
};

// The status log: one TAB-separated line per completed poll cycle into a file, from Start to
// Stop, a stop rule or the log-stop timer. Start checks the entries, keeps them as settings,
// asks before overwriting, creates a missing folder (one level) and starts polling.
class StatusLog {
public:
    // The stop rules, as positions of the stop list.
    enum StopRule : int32_t { ManualStop, TimedSeconds, TimedMinutes, TimedDate, SampleStop };

    explicit StatusLog(StatusLogHost host) : m_host(std::move(host)) {}

    // Errors (a rate or limit that is no number, a folder or file that cannot be made) are
    // reported as "Error in frmSimpleView : cmdLogStart_Click"; what was done before stays done.
    void cmdLogStart_Click(const LogEntries& entries);
    void cmdLogStop_Click();
    // The end of a poll cycle while the log runs: the line, the count and the stop rule. A line
    // that cannot be written raises to the caller, with the rest of the step skipped.
    void LogStep();
    // The log-stop timer expired: the log stops with its bar full.
    void LogStopTimerFired();

    bool bLogging() const { return m_bLogging; }
    int32_t lSampleCount() const { return m_lSampleCount; }
    bool fileOpen() const { return m_tsLog.isOpen(); }

private:
    bool startLog(const LogEntries& entries);
    // The messages of the refused entries, empty when they pass; sets the rate and the limits.
    QString checkEntries(const LogEntries& entries);
    void writeSettings(const LogEntries& entries);
    bool confirmOverwrite(const QString& path);
    void createFolderOf(const QString& path);
    void startStopTimer(const LogEntries& entries);
    void stopTimers();
    void setProgress(int32_t value);
    void setProgressMax(int32_t maximum);

    StatusLogHost m_host;
    StatusLogFile m_tsLog;
    bool m_bLogging = false;
    int32_t m_lSampleCount = 0;
    int32_t m_rule = ManualStop;
    double m_limit = 0;     // the sample stop's number of lines
    int64_t m_rateMs = 0;   // the poll interval
    QDateTime m_dtLogStop;  // the date stop's moment
    int32_t m_pbValue = 0;
    int32_t m_pbMax = 100;
};

}  // namespace zeq
