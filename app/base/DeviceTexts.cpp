/*
 * Looks through the values a write-all would send and words a message about the first one with a
 * character that code page 1252 lacks. unwritable does the walk and stops at that value; fieldOf
 * supplies the label that tells the user where to look.
 */
#include "app/base/DeviceTexts.h"

#include <QHash>

#include "common/Cp1252.h"
#include "link/WriteStream.h"

namespace zeq::DeviceTexts {

namespace {

// The fields of the parameters that carry texts, as the editor and the options dialog label
// them; any other parameter is named by its number.
QString fieldOf(int32_t id) {
    // Static, so the table is built on the first call and reused by later ones.
    static const QHash<int32_t, QString> fields = {
        {1, QStringLiteral("GUID")},
        {2, QStringLiteral("ZEQ Model No.")},
        {3, QStringLiteral("ZEQ SN")},
        {5, QStringLiteral("BusID")},
        {9, QStringLiteral("Firmware")},
        {10, QStringLiteral("Meter Model No.")},
        {11, QStringLiteral("Meter SN")},
        {13, QStringLiteral("Comment")},
        {80, QStringLiteral("Fluid")},
        {225, QStringLiteral("Kestrix Display")},
        {232, QStringLiteral("Kestrix Report")},
    };
    // An id missing from the table, such as 7, reads "parameter 7".
    return fields.value(id, QStringLiteral("parameter ") + QString::number(id));
}

}  // namespace

QString unwritable(Profile& profile) {
    const auto steps = WriteStream::all(profile);
    if (!steps) return {};
    for (const WriteStream::Step& step : *steps) {
        const QString character = Cp1252::firstUnmappable(step.value);
        if (character.isEmpty()) continue;
        const int32_t id = int32_t(step.ipid);
        // Labels repeat from meter to meter, so a meter's parameter gets its meter in front: id 13
        // becomes "Meter 01 Comment" rather than "Comment".
        const QString field = WriteStream::carriesMeterId(step.ipid)
                                  ? QStringLiteral("Meter ") +
                                        WriteStream::meterOf(profile, step.meterID) + u' ' +
                                        fieldOf(id)
                                  : fieldOf(id);
        return QStringLiteral("the ") + field + QStringLiteral(" holds \"") + character +
               QStringLiteral("\", which the ZEQ cannot hold");
    }
    return {};
}

}  // namespace zeq::DeviceTexts
