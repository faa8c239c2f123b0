#pragma once

#include <QList>
#include <QString>

#include "profile/ProfileParameterID.h"

namespace zeq {

// One parameter of a write-all as it went to the device: its id and the meter id on its frame;
// for one row of a table, also its place in the table as the editor's grids count it.
struct ParameterRef {
    ProfileParameterID ipid{0};
    QString meterID;
    int16_t row = 0;  // 0: the parameter, not one row of it

    // "parameter 62 of meter 01"; "row 2 of parameter 62 of meter 01".
    QString text() const;
    // The parameters joined by ", ", a run of one parameter written once with its count
    // ("parameter 62 of meter 01 (3 times)"): the rows of a table share one id.
    static QString listText(const QList<ParameterRef>& parameters);

    friend bool operator==(const ParameterRef&, const ParameterRef&) = default;
};

}  // namespace zeq
