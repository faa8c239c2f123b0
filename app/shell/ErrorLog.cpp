#include "app/shell/ErrorLog.h"

#include <exception>

#include "app/shell/frmError.h"

namespace zeq {

ErrorLog::ErrorLog(QWidget* owner, TimeStampSource timeStamp, Fallback fallback)
    : m_owner(owner), m_timeStamp(std::move(timeStamp)), m_fallback(std::move(fallback)) {}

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

}  // namespace zeq
