#pragma once

#include <QList>
#include <QQueue>
#include <variant>

#include "app/services/FileDialogService.h"

namespace zeq {

// Answers every file dialog from a script and records each dialog as it would have opened.
// An unscripted dialog is cancelled.
class ScriptedFileDialogService : public FileDialogService {
public:
    // The next dialog answers `path`.
    void answer(const QString& path) { m_script.enqueue(path); }
    // The next dialog is cancelled.
    void cancel() { m_script.enqueue(std::nullopt); }
    // The next dialog fails with `description` (a std::runtime_error).
    void fail(const QString& description) { m_script.enqueue(Failure{description}); }

    const QList<Request>& requests() const { return m_requests; }
    qsizetype pending() const { return m_script.size(); }

protected:
    std::optional<QString> choose(const Request& request) override;

private:
    struct Failure {
        QString description;
    };
    QQueue<std::variant<std::optional<QString>, Failure>> m_script;
    QList<Request> m_requests;
};

}  // namespace zeq
