#pragma once

#include <QList>
#include <QQueue>

#include "app/services/FileDialogService.h"

namespace zeq {

// Answers every file dialog from a script and records each dialog as it would have opened.
// An unscripted dialog is cancelled.
class ScriptedFileDialogService : public FileDialogService {
public:
    // The next dialog answers `path`.
    void answer(const QString& path) { m_script.enqueue({Step::Answer, path}); }
    // The next dialog is cancelled.
    void cancel() { m_script.enqueue({Step::Cancel, {}}); }
    // The next dialog fails with `description` (a std::runtime_error).
    void fail(const QString& description) { m_script.enqueue({Step::Fail, description}); }

    const QList<Request>& requests() const { return m_requests; }
    qsizetype pending() const { return m_script.size(); }

protected:
    std::optional<QString> choose(const Request& request) override;

private:
    // A plain record: GCC 12 at -O3 takes a queued std::variant of std::optional<QString> for
    // uninitialised.
    struct Step {
        enum Kind { Answer, Cancel, Fail } kind;
        QString text;  // the path answered, or the failure's description
    };
    QQueue<Step> m_script;
    QList<Request> m_requests;
};

}  // namespace zeq
