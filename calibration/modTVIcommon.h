#pragma once

#include <QString>
#include <memory>

#include "common/SqlConnection.h"
#include "common/modTVIcommon.h"

// The calibration library's own routines of the shared module.
namespace zeq::modTVIcommon {

// The number of the error an empty location raises: the base of interface errors plus 519.
constexpr int EmptyDatabaseLocation = int(0x80040207u);

// An open connection to the calibration database at `location`. An empty location is replaced,
// in the caller's variable too, by the library's location; when that is empty as well, or the
// file cannot be opened or is no calibration database (a missing file is never created), it
// raises VbError.
std::unique_ptr<SqlConnection> getConnection(QString& location);

// 10 raised to x.
double Pow10(double x);

}  // namespace zeq::modTVIcommon
