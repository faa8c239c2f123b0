/*
 * Runs a status log from start to stop: it checks and saves the entries, creates the file with its
 * header, switches polling on and adds a line per finished poll cycle until a stop rule, the timer
 * or a stop command ends it. checkEntries fills the rule, rate and limits that startStopTimer and
 * LogStep depend on, so it has to come first. Polling is switched by a toggle, cmdConnect_Click,
 * so its state is tested before each use. The sample rule, the date rule and the timer all end
 * through cmdLogStop_Click.
 */
#include "app/connection/StatusLog.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

#include "app/base/ProgramState.h"
#include "app/services/MessageStyle.h"
#include "app/services/Services.h"
#include "common/FileFault.h"
#include "common/OwnerOnly.h"
#include "common/SettingsStore.h"
#include "common/ValueText.h"
#include "common/VbError.h"

namespace zeq {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int64_t kMinRateMs = 100;
constexpr int64_t kMaxRateMs = 6000000;
constexpr double kMsPerSecond = 1000;
constexpr double kMsPerMinute = 60000;

// A date and time as a technician types it: the system's own date forms, ISO, or the
// month/day/year forms; nothing when the text is none of them.
std::optional<QDateTime> stopDate(const QString& text) {
    const QString typed = text.trimmed();
    const QLocale locale = QLocale::system();
    // The system's forms come first, so a text that also fits month/day/year is read the system's
    // way. A date alone means the start of that day.
    for (const QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        if (QDateTime when = locale.toDateTime(typed, type); when.isValid()) return when;
        if (QDate day = locale.toDate(typed, type); day.isValid()) return day.startOfDay();
    }
    if (QDateTime when = QDateTime::fromString(typed, Qt::ISODate); when.isValid()) return when;
    for (const char* form :
         {"M/d/yyyy h:mm:ss AP", "M/d/yyyy h:mm AP", "M/d/yyyy H:mm:ss", "M/d/yyyy H:mm",
          "M/d/yyyy", "yyyy-MM-dd H:mm:ss", "yyyy-MM-dd H:mm", "yyyy-MM-dd"}) {
        const QString format = QString::fromLatin1(form);
        if (QDateTime when = QDateTime::fromString(typed, format); when.isValid()) return when;
    }
    return std::nullopt;
}

}  // namespace

void StatusLog::cmdLogStart_Click(const LogEntries& entries) {
    try {
        if (!startLog(entries)) return;
        // Only after a successful start, as startLog stops both timers and sets the rule and rate
        // used here.
        startStopTimer(entries);
    } catch (const std::exception& e) {
        m_host.state.LogError(QStringLiteral("Error in frmSimpleView : cmdLogStart_Click") + kCrLf +
                              errorDescription(e));
    }
}

bool StatusLog::startLog(const LogEntries& entries) {
    // The log polls: while another job holds the link nothing starts and no file is made.
    if (!m_host.state.linkOwner.mayStart(LinkJob::StatusPoll)) return false;
    // Polling stops before the entries are checked, so refused entries or a declined overwrite
    // leave it off.
    if (m_host.Connected()) m_host.cmdConnect_Click();
    m_bLogging = false;
    stopTimers();
    if (const QString message = checkEntries(entries); !message.isEmpty()) {
        m_host.services.dialogs.MsgBox(message, MessageStyle::vbOKOnly, QString());
        return false;
    }
    // Saved before the overwrite question, so the entries are kept even when that question is
    // cancelled.
    writeSettings(entries);
    // An earlier log's file is closed first, as the new path may be the same.
    m_tsLog.Close();
    const QString& path = entries.txtLogPath;
    if (QFileInfo(path).isFile() && !confirmOverwrite(path)) return false;
    createFolderOf(path);
    QString error;
    // The header is built only once the file exists, and before polling starts, because building
    // it also presets the markers that recognise the end of a cycle.
    if (!m_tsLog.create(path, &error) || !m_tsLog.WriteLine(m_host.BuildLogHeader(), &error)) {
        m_tsLog.Close();
        throw VbError::service(error);
    }
    m_bLogging = true;
    setProgress(0);
    // Starts at 1 and grows after each line, so it runs one ahead of the lines written. A limit of
    // 10 stops when it reaches 11, which is why the bar's maximum is the limit plus 1.
    m_lSampleCount = 1;
    if (!m_host.Connected()) m_host.cmdConnect_Click();
    // Polling refused (another job took the link while the overwrite question waited): no log.
    if (!m_host.Connected()) {
        cmdLogStop_Click();
        return false;
    }
    return true;
}

QString StatusLog::checkEntries(const LogEntries& entries) {
    QString message;
    if (entries.txtLogPath.isEmpty()) message += QStringLiteral("Empty log path!") + kCrLf;
    // Widened to 64 bits before multiplying: 3,000,000 seconds make 3,000,000,000 ms, beyond a
    // 32-bit integer, and must reach the range test intact.
    m_rateMs = int64_t(ValueText::toInt32(entries.txtLogSampleRate)) * (entries.seconds ? 1000 : 1);
    if (m_rateMs < kMinRateMs || m_rateMs > kMaxRateMs)
        message += QStringLiteral("Samplerate must be between 100ms and 6,000,000ms!") + kCrLf;
    m_rule = entries.cmbLogStop;
    if (m_rule == TimedDate) {
        const std::optional<QDateTime> when = stopDate(entries.txtLogSampleMax);
        if (when) {
            m_dtLogStop = *when;
        } else {
            message = QStringLiteral("Must specify correct Date/Time if Stopping by Date!");
        }
    } else if (m_rule == SampleStop) {
        m_limit = ValueText::toDouble(entries.txtLogSampleMax);
        setProgressMax(ValueText::roundToInt32(m_limit + 1));
    }
    return message;
}

void StatusLog::writeSettings(const LogEntries& entries) {
    using Hive = SettingsStore::Hive;
    SettingsStore registry;
    const QString key = m_host.state.sRegBase + QStringLiteral("\\options");
    registry.WriteString(Hive::CurrentUser, key, QStringLiteral("logpath"), entries.txtLogPath);
    registry.WriteLong(Hive::CurrentUser, key, QStringLiteral("logsamplerateoption"),
                       entries.seconds ? 1 : 0);
    registry.WriteLong(Hive::CurrentUser, key, QStringLiteral("logsamplerate"),
                       ValueText::toInt32(entries.txtLogSampleRate));
    registry.WriteLong(Hive::CurrentUser, key, QStringLiteral("logstop"), entries.cmbLogStop);
    registry.WriteString(Hive::CurrentUser, key, QStringLiteral("logsamplemax"),
                         entries.txtLogSampleMax);
}

bool StatusLog::confirmOverwrite(const QString& path) {
    const QString prompt = QStringLiteral("Over write file: ") + kCrLf + kCrLf + path;
    return m_host.services.dialogs.MsgBox(prompt, MessageStyle::vbOKCancel,
                                          QStringLiteral("Existing Log File Found")) !=
           MessageStyle::vbCancel;
}

void StatusLog::createFolderOf(const QString& path) {
    // A path whose first "." stands after its first character names a file; any other names
    // the folder itself.
    // Whatever stands there already (a folder, a file, a named pipe) is for the create to judge.
    const QString folder = path.indexOf(u'.') >= 1 ? QFileInfo(path).path() : path;
    if (folder.isEmpty() || FileFault::standsThere(folder)) return;
    if (!QDir().mkdir(folder)) {
        throw VbError::service(FileFault::named(QStringLiteral("Status log folder"), folder,
                                                FileFault::whyNotWritten(folder)));
    }
    // Reached only for a folder made just now; one that already stood there keeps its access
    // rights.
    OwnerOnly::restrictFolder(folder);
}

void StatusLog::startStopTimer(const LogEntries& entries) {
    if (m_rule != TimedSeconds && m_rule != TimedMinutes) return;
    const double ms = ValueText::toDouble(entries.txtLogSampleMax) *
                      (m_rule == TimedSeconds ? kMsPerSecond : kMsPerMinute);
    m_host.state.lLogStopTimer = m_host.services.timers.start(ValueText::roundToInt32(ms));
    // Whole cycles that fit, plus one: 60 seconds at 7000 ms give floor(8.57) + 1 = 9. The range
    // test has kept m_rateMs at 100 or more, so this never divides by zero.
    setProgressMax(ValueText::roundToInt32(std::floor(ms / double(m_rateMs))) + 1);
}

void StatusLog::LogStep() {
    const QString line = m_host.BuildLogLine();
    QString error;
    if (!m_tsLog.WriteLine(line, &error)) throw VbError::service(error);
    // Told only after the file took the line; a failed write throws first, so neither this call
    // nor the count happens.
    m_host.lineWritten(line);
    ++m_lSampleCount;
    switch (m_rule) {
        case SampleStop:
            if (m_limit < m_lSampleCount) {
                cmdLogStop_Click();
                setProgress(m_pbMax);
            }
            setProgress(m_lSampleCount);
            break;
        case TimedDate:
            // Tested after writing, so the cycle that passes the stop moment still gets its line.
            if (m_host.services.clock.now() >= m_dtLogStop) {
                cmdLogStop_Click();
                setProgress(m_pbMax);
            }
            break;
        case TimedSeconds:
        case TimedMinutes:
            // These two rules end through LogStopTimerFired; a cycle here only advances the bar.
            setProgress(m_pbValue + 1);
            break;
        default:
            break;
    }
}

void StatusLog::cmdLogStop_Click() {
    stopTimers();
    m_bLogging = false;
    // Without the test, a stop while polling is off would switch it on, since the button toggles.
    if (m_host.Connected()) m_host.cmdConnect_Click();
    m_tsLog.Close();
}

void StatusLog::LogStopTimerFired() {
    cmdLogStop_Click();
    setProgress(m_pbMax);
}

void StatusLog::stopTimers() {
    TimerService& timers = m_host.services.timers;
    timers.stop(m_host.state.lPollTimer);
    timers.stop(m_host.state.lLogStopTimer);
}

void StatusLog::setProgress(int32_t value) {
    // The bar holds no value beyond its maximum; a cycle more than the timer allows shows full.
    m_pbValue = std::clamp(value, 0, m_pbMax);
    m_host.showProgress(m_pbValue, m_pbMax);
}

void StatusLog::setProgressMax(int32_t maximum) {
    // std::clamp in setProgress needs an upper bound of at least 0, so a negative maximum becomes
    // 0.
    m_pbMax = std::max(maximum, 0);
    m_pbValue = std::min(m_pbValue, m_pbMax);
    m_host.showProgress(m_pbValue, m_pbMax);
}

}  // namespace zeq
