#pragma once

#include <QString>
#include <functional>

#include "app/base/modCommonRoutines.h"

namespace zeq::ConsoleTrap {

using modCommonRoutines::ErrorReport;

// "Error in frmCommand:" + routine + CR LF + description: how every console routine reports a
// failure it traps.
QString text(const QString& routine, const QString& description);

// Runs `step`; a failure is reported for `routine` and gives false.
bool run(const ErrorReport& logError, const QString& routine, const std::function<void()>& step);

}  // namespace zeq::ConsoleTrap
