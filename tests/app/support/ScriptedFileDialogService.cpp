#include "tests/app/support/ScriptedFileDialogService.h"

#include <stdexcept>

namespace zeq {

std::optional<QString> ScriptedFileDialogService::choose(const Request& request) {
    m_requests.append(request);
    if (m_script.isEmpty()) return std::nullopt;
    const auto next = m_script.dequeue();
    if (const auto* failure = std::get_if<Failure>(&next))
        throw std::runtime_error(failure->description.toStdString());
    return std::get<std::optional<QString>>(next);
}

}  // namespace zeq
