/*
 * Sends error messages to one process-wide notifier, the installed one or else a console fallback
 * on stderr. A RecordingNotifier installs itself when built and puts the previous one back when
 * destroyed, so nested recorders must end in reverse order.
 */
#include "common/Notifier.h"

#include <cstdio>

#include "common/VbError.h"

namespace zeq {

namespace {
ConsoleNotifier& defaultNotifier() {
    // Built on first use, so it does not depend on the order of static initialisation.
    static ConsoleNotifier notifier;
    return notifier;
}
Notifier* g_installed = nullptr;
}  // namespace

Notifier& Notifier::instance() { return g_installed ? *g_installed : defaultNotifier(); }

Notifier* Notifier::install(Notifier* notifier) {
    Notifier* previous = g_installed;
    g_installed = notifier;
    return previous;
}

void Notifier::reportError(const QString& where, const QString& description) {
    show(QStringLiteral("Error in ") + where + QStringLiteral("\r\n") + description);
}

void Notifier::reportError(const QString& where, const std::exception& e) {
    reportError(where, errorDescription(e));
}

void ConsoleNotifier::showMessage(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

RecordingNotifier::RecordingNotifier() : m_previous(Notifier::install(this)) {}

RecordingNotifier::~RecordingNotifier() { Notifier::install(m_previous); }

}  // namespace zeq
