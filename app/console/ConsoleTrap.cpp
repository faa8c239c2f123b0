/*
 * Runs a step and turns a std::exception from it into a logged message and a false result, so
 * callers can go on; anything thrown of another type passes through.
 */
#include "app/console/ConsoleTrap.h"

#include <exception>

#include "common/VbError.h"

namespace zeq::ConsoleTrap {

QString text(const QString& routine, const QString& description) {
    return QStringLiteral("Error in frmCommand:") + routine + QStringLiteral("\r\n") + description;
}

bool run(const ErrorReport& logError, const QString& routine, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        if (logError) logError(text(routine, errorDescription(e)));
        return false;
    }
}

}  // namespace zeq::ConsoleTrap
