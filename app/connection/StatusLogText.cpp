/*
 * Builds the header and the data lines of the status log in a shared string builder. Both clear
 * the builder, append a first field, walk the enabled rows and drop the last TAB. Because they
 * share one walk, a header matches its lines only while the enabled rows and the shown meter stay
 * the same.
 */
#include "app/connection/StatusLogText.h"

#include <QStringView>
#include <algorithm>

#include "common/cStringHandler.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "profile/udtReportItem.h"

namespace zeq {

namespace {
// The stamp's own colons (before the milliseconds included) stand before this index.
constexpr qsizetype kFirstColumnColon = 21;

// The first ':' of text from `from` on, -1 when none: a plain scan, since a value is a few
// characters, fewer than a call into the library's search is worth.
qsizetype colonIn(QStringView text, qsizetype from) {
    const auto* at = std::find(text.begin() + from, text.end(), u':');
    return at == text.end() ? -1 : at - text.begin();
}
}  // namespace

// Visits the profile's own rows first, then those of the meter with this list number; a number
// that finds no meter adds nothing.
template <typename Visit>
void StatusLogText::forEachEnabledRow(Profile& profile, int32_t MeterListNumber,
                                      const Visit& visit) {
    const auto visitTable = [&visit](const ReportRows& table) {
        // ReportItemCount is used as the highest index, not as a length: with 5, rows 0 to 5 are
        // visited.
        for (int16_t i = 0; i <= table.ReportItemCount(); ++i) {
            const udtReportItem& row = table.ReportItem(i);
            if (row.Enabled) visit(row);
        }
    };
    visitTable(profile);
    const std::shared_ptr<Meters> meters = profile.Meters();
    if (meters->Count() == 0) return;
    if (const std::shared_ptr<MeterInfo> meter = meters->find(MeterListNumber)) visitTable(*meter);
}

QString StatusLogText::BuildLogHeader(Profile& profile, int32_t MeterListNumber) {
    m_builder.Clear();
    AppendLogField(u"Date/Time");
    forEachEnabledRow(profile, MeterListNumber,
                      [this](const udtReportItem& row) { AppendHeaderItem(row); });
    return withoutLastTab();
}

QString StatusLogText::BuildLogLine(Profile& profile, int32_t MeterListNumber,
                                    const QString& timeStamp) {
    m_builder.Clear();
    AppendLogField(timeStamp);
    forEachEnabledRow(profile, MeterListNumber,
                      [this](const udtReportItem& row) { AppendValueItem(row); });
    QString line = withoutLastTab();
    // One character replaces another, so positions hold and the search can go on from i + 1.
    // Starting past the stamp keeps the time's own colons.
    for (qsizetype i = line.indexOf(u':', kFirstColumnColon); i >= 0; i = line.indexOf(u':', i + 1))
        line[i] = u'\t';
    return line;
}

void StatusLogText::AppendHeaderItem(const udtReportItem& row) {
    AppendLogField(row.Name);
    AppendLogField(u"EU");
    AppendLogField(u"Counts");
}

// "480:V:1200" has colons at 3 and 5, so the fields are "480", "V" and "1200", and the row's EU
// and Counts are not used. In "1:2:3:4" the third colon ends the last field and "4" is dropped.
// "12:30" has no second colon, so it goes in whole with EU and Counts, and BuildLogLine later
// splits it.
void StatusLogText::AppendValueItem(const udtReportItem& row) {
    // An old-style status text carries its unit and counts in the value.
    const QStringView value(row.Value);
    const qsizetype first = colonIn(value, 0);
    const qsizetype second = first < 0 ? -1 : colonIn(value, first + 1);
    if (second < 0) {
        AppendLogField(row.Value);
        AppendLogField(row.EU);
        AppendLogField(row.Counts);
        return;
    }
    const qsizetype third = colonIn(value, second + 1);
    AppendLogField(value.left(first));
    AppendLogField(value.mid(first + 1, second - first - 1));
    // A length of -1 takes the rest of the text when there is no third colon.
    AppendLogField(value.mid(second + 1, third < 0 ? -1 : third - second - 1));
}

void StatusLogText::AppendLogField(QStringView text) {
    m_builder.Append(text);
    m_builder.Append(u"\t");
}

QString StatusLogText::withoutLastTab() const {
    QString text = m_builder.Value();
    // There is always a TAB to remove, since both builders append their first field before the
    // rows. The chop works on a copy; the builder keeps its TAB.
    text.chop(1);
    return text;
}

}  // namespace zeq
