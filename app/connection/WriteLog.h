#pragma once

#include <QString>

#include "app/base/modCommonRoutines.h"
#include "common/AnsiTextWriter.h"

namespace zeq {

class ClockService;

// The traffic log of one profile transfer: "WriteLog.xls" in the base folder, TAB-separated
// ANSI text with CR LF lines, each stamped with the time; the ten previous logs stay beside it as
// "WriteLog1.xls" (the newest) to "WriteLog10.xls". Failures go to the error report; traffic
// goes on and is logged nowhere until the next start. The logs are the user's alone.
class WriteLog {
public:
    WriteLog(QString folder, const ClockService& clock, modCommonRoutines::ErrorReport logError);

    // Moves the older logs up one number and opens a new log for serial number sSN.
    void StartWriteLog(const QString& sSN);
    // Appends traffic; every CR ends a line with TAB, the time stamp and CR LF.
    void AddWriteLog(const QString& sData);
    // Writes the last line and closes the log; a log that is not open is left as it is.
    void StopWriteLog();
    // The program's end: an open log is closed without its last line.
    void close();

    bool bWriteLogActive() const { return m_file.isOpen(); }
    // "WriteLog.xls" for generation 0, else "WriteLog" + n + ".xls".
    static QString fileName(int generation);
    static constexpr int kGenerations = 10;

private:
    // Moves every existing log up one number; false (with `error`) when a step failed.
    bool rotate(QString& error) const;
    QString pathOf(int generation) const;
    // The message for a log file that cannot be written: its path and why (FileFault's words).
    QString fault(int generation, const QString& why) const;
    // Writes `text`; a failure is reported under `where` and drops the log.
    void put(const QString& text, const char* where);
    void report(const char* where, const QString& description) const;

    QString m_folder;
    const ClockService& m_clock;
    modCommonRoutines::ErrorReport m_logError;
    AnsiTextWriter m_file;
};

}  // namespace zeq
