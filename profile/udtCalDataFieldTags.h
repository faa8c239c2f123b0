#pragma once

#include <QList>
#include <QString>
#include <cstdint>

#include "profile/udtCalDatatFieldTag.h"

namespace zeq {

// The header of a calibration record: the field tags as received and their known values.
struct udtCalDataFieldTags {
    int16_t Count = 0;  // number of field tags the device announced
    QList<udtCalDatatFieldTag> Item;
    QString Report;  // the header as a ready-made text report
    QString File;
    QString Model;
    QString tech;
    QString Customer;
    QString SerialNumber;
    QString AverageK;
    QString DateModified;
    QString Comment1;
    QString Comment2;
    QString Type;

    friend bool operator==(const udtCalDataFieldTags&, const udtCalDataFieldTags&) = default;
};

}  // namespace zeq
