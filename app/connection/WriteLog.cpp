/*
 * Keeps a numbered set of traffic logs and writes the current one line by line. StartWriteLog
 * closes an open log, moves the old ones up a number and writes the first line; AddWriteLog and
 * StopWriteLog then do nothing unless that start succeeded. Text goes to the file through put,
 * which closes the log on a failed write, so the open state of m_file alone decides whether
 * logging is on.
 */
#include "app/connection/WriteLog.h"

#include <QDir>
#include <QFile>

#include "app/services/TimeStamp.h"
#include "common/FileFault.h"
#include "common/OwnerOnly.h"

namespace zeq {

namespace {
const QString kTab = QStringLiteral("\t");
const QString kCrLf = QStringLiteral("\r\n");
}  // namespace

WriteLog::WriteLog(QString folder, const ClockService& clock,
                   modCommonRoutines::ErrorReport logError)
    : m_folder(std::move(folder)), m_clock(clock), m_logError(std::move(logError)) {}

QString WriteLog::fileName(int generation) {
    return QStringLiteral("WriteLog") +
           (generation == 0 ? QString() : QString::number(generation)) + QStringLiteral(".xls");
}

QString WriteLog::pathOf(int generation) const {
    return QDir(m_folder).filePath(fileName(generation));
}

QString WriteLog::fault(int generation, const QString& why) const {
    return FileFault::named(QStringLiteral("Write log"), pathOf(generation), why);
}

void WriteLog::StartWriteLog(const QString& sSN) {
    // The current log must be closed before rotate renames it to number 1.
    close();
    QString error;
    OwnerOnly::makeFolder(m_folder);
    if (!rotate(error)) {
        report("StartWriteLog", error);
        return;
    }
    if (!m_file.open(pathOf(0), &error)) {
        report("StartWriteLog", fault(0, error));
        return;
    }
    put(QStringLiteral("Starting Log for SN: ") + sSN + kTab + modTime::TimeStamp(m_clock) + kCrLf,
        "StartWriteLog");
}

bool WriteLog::rotate(QString& error) const {
    QFile oldest(pathOf(kGenerations));
    if (oldest.exists()) {
        // A read-only oldest log goes too.
        oldest.setPermissions(oldest.permissions() | QFileDevice::WriteOwner);
        if (!oldest.remove()) {
            error = fault(kGenerations,
                          FileFault::whyNotWritten(pathOf(kGenerations), oldest.errorString()));
            return false;
        }
    }
    // Runs from the highest number down, so each target name is already free when it is needed: 9
    // becomes 10, then 8 becomes 9, and at last 0 becomes 1. QFile::rename does not overwrite an
    // existing file. A missing number is passed over.
    for (int generation = kGenerations - 1; generation >= 0; --generation) {
        QFile log(pathOf(generation));
        if (log.exists() && !log.rename(pathOf(generation + 1))) {
            error =
                fault(generation, FileFault::whyNotWritten(pathOf(generation), log.errorString()));
            return false;
        }
    }
    return true;
}

void WriteLog::AddWriteLog(const QString& sData) {
    if (!m_file.isOpen()) return;
    QString text = sData;
    if (text.contains(u'\r')) {
        // "AB" CR "C" is written as "AB", TAB, stamp, CR LF, "C"; the next call continues the line
        // that "C" began.
        text.replace(u'\r', kTab + modTime::TimeStamp(m_clock) + kCrLf);
    }
    put(text, "AddWriteLog");
}

void WriteLog::StopWriteLog() {
    if (!m_file.isOpen()) return;
    put(QStringLiteral("Stopping Log") + kTab + modTime::TimeStamp(m_clock) + kCrLf,
        "StopWriteLog");
    m_file.close();
}

void WriteLog::close() {
    m_file.close();
}

void WriteLog::put(const QString& text, const char* where) {
    QString error;
    if (m_file.write(text, &error)) return;
    // A log that cannot take more (a full disk) is dropped rather than reported per character.
    close();
    report(where, fault(0, error));
}

void WriteLog::report(const char* where, const QString& description) const {
    if (m_logError)
        m_logError(QStringLiteral("Error in ") + QString::fromUtf8(where) + kCrLf + description);
}

}  // namespace zeq
