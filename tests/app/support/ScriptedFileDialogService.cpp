/*
 * Plays one scripted step per dialog and records the request first, so a dialog that is cancelled
 * or fails is on record too.
 */
#include "tests/app/support/ScriptedFileDialogService.h"

#include <stdexcept>

namespace zeq {

std::optional<QString> ScriptedFileDialogService::choose(const Request& request) {
    m_requests.append(request);
    if (m_script.isEmpty()) return std::nullopt;
    const Step next = m_script.dequeue();
    switch (next.kind) {
    case Step::Answer: return next.text;
    case Step::Cancel: return std::nullopt;
    case Step::Fail: break;
    }
    throw std::runtime_error(next.text.toStdString());
}

}  // namespace zeq
