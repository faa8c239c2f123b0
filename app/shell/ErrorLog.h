#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>

#include "app/shell/frmError.h"

class QWidget;

namespace zeq {


// The program's one error reporter: every trapped error of a window becomes a time-stamped row of
// the Errors window, which the first report creates. Reporting never fails towards the caller.
class ErrorLog {
public:
    using TimeStampSource = std::function<QString()>;
    // Where a report goes when the window cannot take it (a plain message box in the program).
    using Fallback = std::function<void(const QString&)>;

    ErrorLog(QWidget* owner, TimeStampSource timeStamp, Fallback fallback);
    ~ErrorLog();
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;

    void LogError(const QString& text) noexcept;
    // As LogError, but a report that repeats the last one while that is still the window's last
    // row is counted there ("text (3 times, the last at <time stamp>)") instead of adding a
    // row: a device that sends one fault with every frame does not fill the window.
    void LogRepeated(const QString& text) noexcept;

    // The Errors window, null until the first report.
    frmError* frmErrorForm() const { return m_form; }

private:
    QWidget* m_owner;
    TimeStampSource m_timeStamp;
    Fallback m_fallback;
    QPointer<frmError> m_form;
    // The report LogRepeated last wrote, how often it came, and the row text it shows.
    struct Repeat {
        QString text;
        int64_t count = 0;
        QString shown;
    } m_repeat;
};

}  // namespace zeq
