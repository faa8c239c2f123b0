/*
 * Opens the calibration database for the library's routines, turning a refusal into a VbError, and
 * computes powers of ten.
 */
#include "calibration/modTVIcommon.h"

#include <cmath>

#include "calibration/CalibrationSchema.h"
#include "calibration/LibraryState.h"
#include "common/VbError.h"

namespace zeq::modTVIcommon {

std::unique_ptr<SqlConnection> getConnection(QString& location) {
    if (location.isEmpty()) location = LibraryState::dbDir().FullPath;
    if (location.isEmpty())
        throw VbError(EmptyDatabaseLocation, QStringLiteral("Empty database location"));
    QString error;
    // A failed open comes back as null with its reason in error; throwing here means callers
    // receive a usable pointer.
    auto connection = CalibrationSchema::open(location, SqlSchema::Missing::Refuse, &error);
    if (!connection) throw VbError::service(error);
    return connection;
}

double Pow10(double x) {
    return std::pow(10.0, x);
}

}  // namespace zeq::modTVIcommon
