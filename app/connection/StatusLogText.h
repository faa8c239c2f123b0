#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

namespace zeq {

class Profile;
class ReportRows;
class cStringHandler;
struct udtReportItem;

// The lines of the status log: the enabled report rows of the profile in table order, then
// those of the shown meter (when the profile holds meters), as TAB-separated columns with no
// TAB at the end. Built in the editor's shared line builder.
class StatusLogText {
public:
    explicit StatusLogText(cStringHandler& oLineBuilder) : m_builder(oLineBuilder) {}

    // "Date/Time", then the row's Name, "EU" and "Counts" for every row.
    QString BuildLogHeader(Profile& profile, int32_t MeterListNumber);
    // The stamp, then value, unit and counts for every row: a Value of three or more
    // ":"-separated parts (an old-style status text) gives its first three parts, else Value,
    // EU and Counts. Every ":" after the stamp becomes a TAB, so a value holding one ":" adds a
    // column.
    QString BuildLogLine(Profile& profile, int32_t MeterListNumber, const QString& timeStamp);

private:
    template <typename Visit>
    void forEachEnabledRow(Profile& profile, int32_t MeterListNumber, const Visit& visit);
    void AppendHeaderItem(const udtReportItem& row);
    void AppendValueItem(const udtReportItem& row);
    void AppendLogField(QStringView text);
    // The builder's text without its last character (the TAB after the last field).
    QString withoutLastTab() const;

    cStringHandler& m_builder;
};

}  // namespace zeq
