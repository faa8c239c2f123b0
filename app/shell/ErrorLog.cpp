/*
 * Writes reports as rows of an error window created on first use, and hands them to the fallback
 * when that throws. Repeats are folded into the last row by comparing it with the text remembered
 * from the previous repeated report.
 */
#include "app/shell/ErrorLog.h"

#include <exception>

#include "app/shell/frmError.h"

namespace zeq {

ErrorLog::ErrorLog(QWidget* owner, TimeStampSource timeStamp, Fallback fallback)
    : m_owner(owner), m_timeStamp(std::move(timeStamp)), m_fallback(std::move(fallback)) {}

// The guarded pointer is null if the owner already deleted the window, which makes this delete
// harmless.
ErrorLog::~ErrorLog() { delete m_form.data(); }

void ErrorLog::LogError(const QString& text) noexcept {
    try {
        if (!m_form) m_form = new frmError(m_owner);
        m_form->showLoaded();
        m_form->AddRow(m_timeStamp() + QStringLiteral("\t") + text);
    } catch (...) {
        try {
            if (m_fallback) m_fallback(text);
        } catch (...) {
            // The reporter is the last resort; nothing is left to tell.
        }
    }
}

void ErrorLog::LogRepeated(const QString& text) noexcept {
    try {
        if (m_form && m_form->isVisible() && text == m_repeat.text &&
            m_form->LastDescription() == m_repeat.shown) {
            // The second arrival of a text reads (2 times, ...).
            m_repeat.shown = text + QStringLiteral(" (%1 times, the last at %2)")
                                        .arg(++m_repeat.count)
                                        .arg(m_timeStamp());
            m_form->setLastDescription(m_repeat.shown);
            return;
        }
        LogError(text);
        m_repeat = {text, 1, text};
    } catch (...) {
        LogError(text);
    }
}

}  // namespace zeq
