/*
 * Moves one frequency output channel between memory, XML, device text and its history row. The
 * unit, flag and channel number are held here and the points in m_points, which does the point
 * work for each form. The channel number picks the columns and the child table, so it has to be
 * set before LoadRecordset or saveToDb. Failures in the loads and the save are reported through
 * the Notifier, and only some members also return the outcome.
 */
#include "profile/FrequencyOutputs.h"

#include "common/ValueText.h"
#include "common/modGUID.h"
#include "profile/ErrorTrap.h"
#include "profile/RowValue.h"
#include "profile/XmlValue.h"

namespace zeq {

namespace {

const QString kName = QStringLiteral("FrequencyOutput");

QString where(const char* member) {
    return kName + u':' + QLatin1String(member);
}

}  // namespace

QString FrequencyOutputs::channelName(const char* suffix) const {
    return QStringLiteral("FreqOut") + QString::number(m_channel) + QLatin1String(suffix);
}

// The point count stands between unit and flag. Unit 1 with two points starts as "1}2}" for the
// device text and as "12" for the fingerprint, which passes an empty delimiter.
QString FrequencyOutputs::settingsText(const QString& delimiter) const {
    return QString::number(static_cast<int32_t>(m_engineeringUnit)) + delimiter +
           QString::number(Count()) + delimiter + ValueText::fromBool(m_setAccumulation) +
           delimiter;
}

QString FrequencyOutputs::toString() const {
    return settingsText({}) + m_points.toString();
}

QString FrequencyOutputs::toStringDelimited(const QString& sColDelim,
                                            const QString& sRowDelim) const {
    return settingsText({}) + m_points.toStringDelimited(sColDelim, sRowDelim);
}

bool FrequencyOutputs::LoadRS485Points(const QString& sPoints) {
    return m_points.LoadRS485Points(sPoints, where("LoadRS485Points"));
}

void FrequencyOutputs::xml(XmlWriter& out) const {
    using namespace modGUID;
    out.raw(Tab1).raw("<FrequencyOutput channel='").number(m_channel).raw("'>\r\n");
    out.element(QString::number(static_cast<int32_t>(m_engineeringUnit)), u"EU", Tab2);
    out.element(ValueText::fromBool(m_setAccumulation), u"SetAccumulation", Tab2);
    m_points.xml(out, kName, Tab2);
    out.raw(Tab1).raw("</FrequencyOutput>\r\n");
}

void FrequencyOutputs::LoadXML(const pugi::xml_node& oF) {
    trapErrors(where("LoadXML"), [&] {
        // No table name is passed, since this channel has one table where the analog channels have
        // to tell two apart.
        m_points.LoadXML(oF, PointTable::isPoints(oF) ? PointTable::RowsOfPoints
                                                      : PointTable::RowsOfPointsChildren);
        m_engineeringUnit = Output_EU{XmlValue::toInt32(oF, QStringLiteral("EU"))};
        m_setAccumulation = XmlValue::toBool(oF, QStringLiteral("SetAccumulation"));
    });
}

QString FrequencyOutputs::getRS485(bool) const {
    return settingsText(QStringLiteral("}")) + m_points.getRS485();
}

bool FrequencyOutputs::LoadRS485(const QStringList& arProfile, bool) {
    bool loaded = false;
    const bool ran = trapErrors(where("LoadRS485"), [&] {
        m_engineeringUnit = Output_EU{ValueText::toInt32(arProfile.value(0))};
        m_setAccumulation = ValueText::toBool(arProfile.value(1));
        // The table reads its count from index 2, after the unit at 0 and the flag at 1.
        loaded = m_points.LoadRS485(arProfile, 2);
    });
    // Both results count: the trap tells of a raised error, the table's own result of points it
    // refused without raising.
    return ran && loaded;
}

void FrequencyOutputs::LoadRecordset(const HistoryRow& Rs, QSqlDatabase& conn) {
    // Cleared before the trap, so a failed column read cannot leave the points of the record
    // loaded before.
    m_points.Clear();
    trapErrors(where("LoadRecordset"), [&] {
        RowValue::read(Rs, channelName("EU"), m_engineeringUnit);
        RowValue::read(Rs, channelName("SetAccumulation"), m_setAccumulation);
        m_points.LoadRecordset(conn, channelName(""), Rs.id());
    });
}

bool FrequencyOutputs::saveToDb(HistoryRow& Rs, QSqlDatabase& conn) {
    return trapErrors(where("saveToDb"), [&] {
        // Changes Rs in memory only; the caller still has to run its update, while the points go
        // through conn under the row's id.
        Rs.setValue(channelName("EU"), static_cast<int32_t>(m_engineeringUnit));
        Rs.setValue(channelName("SetAccumulation"), m_setAccumulation);
        m_points.saveToDb(conn, channelName(""), Rs.id());
    });
}

}  // namespace zeq
