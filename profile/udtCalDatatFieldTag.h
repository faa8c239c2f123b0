#pragma once

#include <QString>

namespace zeq {

// One field tag of a calibration record's header.
struct udtCalDatatFieldTag {
    QString Name;
    QString Data;

    friend bool operator==(const udtCalDatatFieldTag&, const udtCalDatatFieldTag&) = default;
};

}  // namespace zeq
