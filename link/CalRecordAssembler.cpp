#include "link/CalRecordAssembler.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <optional>

#include "common/GeneralDate.h"
#include "common/ValueText.h"

namespace zeq {

namespace {
// A whole number from 0 to `limit`, or nothing.
std::optional<int32_t> count(const QString& text, double limit) {
    const auto value = ValueText::tryFiniteDouble(text);
    if (!value || *value != std::floor(*value) || *value < 0 || *value > limit) return std::nullopt;
    return int32_t(*value);
}

constexpr double MaxCount = 32767;
}  // namespace

void CalRecordAssembler::reset() {
    m_record = udtCalData{};
    m_item = -1;
}

bool CalRecordAssembler::add(CalDataParamaterID ipid, const QString& sValue, const QDateTime& now) {
    switch (ipid) {
        case CalDataParamaterID::cpid_FieldTag_Points:
            fieldTagCount(sValue, now);
            return false;
        case CalDataParamaterID::cpid_FieldTags_XY:
            if (sValue != EndMark) fieldTag(sValue);
            return false;
        case CalDataParamaterID::cpid_DataPoints_Columns:
            if (sValue != EndMark) {
                columns(sValue);
                return false;
            }
            CalDataCompileReport();
            return true;
        case CalDataParamaterID::cpid_DataPoints_Points:
            points(sValue);
            return false;
        case CalDataParamaterID::cpid_DataPoints_XY:
            return cell(sValue);
        default:
            return false;
    }
}

void CalRecordAssembler::fieldTagCount(const QString& value, const QDateTime& now) {
    m_item = -1;
    const auto n = count(value, MaxCount);
    if (!n) return;
    // The download time, once per record; a "date" tag replaces it wherever it stands.
    m_record.FieldTags.DateModified = GeneralDate::Text(now, QLocale());
    m_record.FieldTags.Count = int16_t(*n);
    // The tags that come, and one spare entry after them, up to the count's last index.
    m_record.FieldTags.Item = QList<udtCalDatatFieldTag>(1);
}

void CalRecordAssembler::fieldTag(const QString& value) {
    ++m_item;
    QList<udtCalDatatFieldTag>& items = m_record.FieldTags.Item;
    if (items.isEmpty() || m_item > m_record.FieldTags.Count) return;
    // Up to this tag and the spare entry after it, within the count's indices 0..Count.
    items.resize(std::max(items.size(),
                          qsizetype(std::min<int32_t>(m_item + 2, m_record.FieldTags.Count + 1))));
    udtCalDatatFieldTag& entry = items[m_item];
    const qsizetype colon = value.indexOf(u':');
    entry.Name = colon < 0 ? value : value.left(colon);
    entry.Data = colon < 0 ? QString() : value.mid(colon + 1);  // split at the first colon only
    if (colon >= 0) parseFieldTag(entry.Name, entry.Data);
}

void CalRecordAssembler::parseFieldTag(const QString& sTag, const QString& sData) {
    const QString tag = QString(sTag).remove(u'_').toLower();
    const QString data = QString(sData).remove(u'_');
    udtCalDataFieldTags& tags = m_record.FieldTags;
    const std::pair<const char*, QString*> fields[] = {
        {"file", &tags.File},        {"cust", &tags.Customer}, {"modl", &tags.Model},
        {"s/n", &tags.SerialNumber}, {"tech", &tags.tech},     {"cmt1", &tags.Comment1},
        {"cmt2", &tags.Comment2},    {"avgk", &tags.AverageK}, {"date", &tags.DateModified},
        {"type", &tags.Type},
    };
    for (const auto& [name, field] : fields) {
        if (tag == QLatin1String(name)) *field = data;
    }
}

void CalRecordAssembler::columns(const QString& value) {
    const auto n = count(value, MaxCount);
    if (!n) return;
    m_record.DataPoints.Columns = int16_t(*n);
    m_record.DataPoints.Headers.clear();  // filled as the headers come
}

void CalRecordAssembler::points(const QString& value) {
    m_item = -1;
    udtCalDataTable& table = m_record.DataPoints;
    if (table.Columns == 0) return;
    const auto cells = count(value, double(table.Columns) * MaxCount);
    if (!cells || *cells < table.Columns) return;
    table.AnnouncedPoints = *cells - table.Columns;
    table.Rows = 0;
    table.DataPoint.clear();  // filled as the points come
}

bool CalRecordAssembler::cell(const QString& value) {
    udtCalDataTable& table = m_record.DataPoints;
    ++m_item;
    // The item counter grows only with items that came, so neither list outgrows them.
    if (m_item < table.Columns) {
        if (m_item >= table.Headers.size()) table.Headers.resize(m_item + 1);
        table.Headers[m_item] = value;
        return false;
    }
    if (value == EndMark) {
        CalDataCompileReport();
        return true;
    }
    const qsizetype at = m_item - table.Columns;
    if (at >= table.AnnouncedPoints) return false;  // more than announced: dropped
    if (at >= table.DataPoint.size()) table.DataPoint.resize(at + 1);
    // A device's text beyond a double is no data point, as any other that is no number.
    table.DataPoint[at] = ValueText::tryFiniteDouble(value);
    return false;
}

void CalRecordAssembler::CalDataCompileReport() {
    udtCalDataFieldTags& tags = m_record.FieldTags;
    const auto tag = [&tags](int i) {
        const udtCalDatatFieldTag entry = tags.Item.value(i);
        return entry.Name + u'\t' + entry.Data;
    };
    QString report = QStringLiteral("Kestrix Calibration Report\r\n") +
                     QLocale().toString(QDate::currentDate(), QLocale::LongFormat) +
                     QStringLiteral("\r\n\r\n");
    // The tags that came and the spare entry after them, never more than the count announced.
    const auto last =
        int32_t(std::min<qsizetype>(tags.Count, std::max<qsizetype>(tags.Item.size() - 1, 0)));
    for (int i = 0; i <= last; i += 2) {
        report += tag(i);
        if (i < last) report += u'\t' + tag(i + 1);
        report += QStringLiteral("\r\n");
    }
    tags.Report = report + QStringLiteral("\r\n") + QString(80, u'=');

    udtCalDataTable& table = m_record.DataPoints;
    // Columns no header or point came for are not the record's: a table that stopped short
    // within its first row is as wide as what came.
    const qsizetype came = std::max(table.Headers.size(), table.DataPoint.size());
    table.Columns = int16_t(std::min<qsizetype>(table.Columns, came));
    if (table.Columns > 0) {
        const qsizetype rows = (table.DataPoint.size() + table.Columns - 1) / table.Columns;
        table.Rows = int16_t(std::min(rows, qsizetype(MaxCount)));
    }
    QString data;
    for (int c = 0; c < table.Columns; ++c) data += table.Headers.value(c) + u'\t';
    data += QStringLiteral("\r\n");
    for (int r = 0; r < table.Rows; ++r) {
        for (int c = 0; c < table.Columns; ++c)
            data += table.CellText(r * table.Columns + c) + u'\t';
        data += QStringLiteral("\r\n");
    }
    table.Report = data;
}

}  // namespace zeq
