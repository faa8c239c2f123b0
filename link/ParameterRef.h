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

    // "parameter 17 of meter 01"; a table named as a technician finds it: "the linearization
    // table (parameter 62) of meter 01", "row 2 of the linearization table (parameter 62) of
    // meter 01", "the row count of the linearization table (parameter 61) of meter 01".
    QString text() const;
    // The parameters joined by ", ", a run of one parameter with its count: rows by their
    // number ("3 rows of the linearization table (parameter 62) of meter 01"), others by their
    // times ("parameter 13 of meter 01 (3 times)").
    static QString listText(const QList<ParameterRef>& parameters);
    // The same, but a run of plain parameters of one meter whose ids follow one another as
    // "parameters 1 to 3 of meter 00" ("parameters 1 and 2 of meter 00").
    static QString rangesText(const QList<ParameterRef>& parameters);
    // Frames of one table or value named as its parts: "row 2", "rows 2 and 3", "rows 2 to 5",
    // "its row count"; another parameter by its text.
    static QString partsText(const QList<ParameterRef>& parts);

    friend bool operator==(const ParameterRef&, const ParameterRef&) = default;
};

}  // namespace zeq
