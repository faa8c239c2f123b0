/*
 * Turns one analog channel, its settings and its point and calibration tables, into a fingerprint,
 * XML, device text and database rows, and loads it from the last three. The channel's kind
 * supplies the names and decides whether the accumulation flag takes part. LoadXML, LoadRS485,
 * LoadRecordset and saveToDb run their steps inside trapErrors, which reports a failure and stops
 * there, so whatever was assigned before it stays. The channel number has to be set before the
 * database members run, since it is part of the column and child table names.
 */
#include "profile/AnalogChannel.h"

#include "common/Notifier.h"
#include "common/ValueText.h"
#include "common/modGUID.h"
#include "profile/ErrorTrap.h"
#include "profile/RowValue.h"
#include "profile/XmlValue.h"

namespace zeq {

namespace {

const QString kCalSuffix = QStringLiteral("_Cal");

}  // namespace

QString AnalogChannel::where(const char* member) const {
    return m_kind.name + u':' + QLatin1String(member);
}

// With the prefix AnalOut, channel 2 gives AnalOut2ST for "ST", AnalOut2_Cal for "_Cal", and plain
// AnalOut2, the point table, for an empty suffix.
QString AnalogChannel::channelName(const char* suffix) const {
    return m_kind.columnPrefix + QString::number(m_channel) + QLatin1String(suffix);
}

// With signal 2, unit 1, three points and no flag, the delimiter "}" gives "2}1}3}" and an empty
// one gives "213", which can be compared but not split again.
QString AnalogChannel::settingsText(const QString& delimiter) const {
    QString text = QString::number(static_cast<int32_t>(m_signal)) + delimiter +
                   QString::number(static_cast<int32_t>(m_engineeringUnit)) + delimiter +
                   QString::number(Count()) + delimiter;
    if (m_kind.accumulation) text += ValueText::fromBool(m_setAccumulation) + delimiter;
    return text;
}

QString AnalogChannel::toString() const {
    return settingsText({}) + m_points.toString() + QString::number(Count_Cal()) + m_cal.toString();
}

QString AnalogChannel::toStringDelimited(const QString& sColDelim, const QString& sRowDelim) const {
    return settingsText({}) + m_points.toStringDelimited(sColDelim, sRowDelim) +
           QString::number(Count_Cal()) + m_cal.toStringDelimited(sColDelim, sRowDelim);
}

bool AnalogChannel::LoadRS485Points(const QString& sPoints) {
    return m_points.LoadRS485Points(sPoints, where("LoadRS485Points"));
}

bool AnalogChannel::LoadRS485Points_Cal(const QString& sPoints) {
    return m_cal.LoadRS485Points(sPoints, where("LoadRS485Points_Cal"));
}

void AnalogChannel::xml(XmlWriter& out) const {
    using namespace modGUID;
    out.raw(Tab1).raw("<").raw(m_kind.name).raw(" channel='").number(m_channel);
    out.raw("'>\r\n");
    out.element(QString::number(static_cast<int32_t>(m_signal)), u"ST", Tab2);
    out.element(QString::number(static_cast<int32_t>(m_engineeringUnit)), u"EU", Tab2);
    if (m_kind.accumulation)
        out.element(ValueText::fromBool(m_setAccumulation), u"SetAccumulation", Tab2);
    m_points.xml(out, m_kind.name, Tab2);
    m_cal.xml(out, m_kind.name + kCalSuffix, Tab2);
    out.raw(Tab1).raw("</").raw(m_kind.name).raw(">\r\n");
}

void AnalogChannel::LoadXML(const pugi::xml_node& oF) {
    trapErrors(where("LoadXML"), [&] {
        if (PointTable::isPoints(oF)) {
            m_points.LoadXML(oF, PointTable::RowsOfPoints);
            m_cal.LoadXML(oF, PointTable::RowsOfPoints);
        } else {
            // Both byte arrays are named locals because constData points into them and has to stay
            // valid through the LoadXML calls.
            const QByteArray name = m_kind.name.toUtf8();
            const QByteArray calName = (m_kind.name + kCalSuffix).toUtf8();
            m_points.LoadXML(oF, PointTable::RowsOfPointsChildren, name.constData());
            m_cal.LoadXML(oF, PointTable::RowsOfPointsChildren, calName.constData());
        }
        // Read after the tables, so a failure at this line leaves the newly loaded points beside
        // the earlier signal and unit.
        m_signal = Signal_Type{XmlValue::toInt32(oF, QStringLiteral("ST"))};
        m_engineeringUnit = Output_EU{XmlValue::toInt32(oF, QStringLiteral("EU"))};
        if (m_kind.accumulation)
            m_setAccumulation = XmlValue::toBool(oF, QStringLiteral("SetAccumulation"));
    });
}

QString AnalogChannel::getRS485(bool) const {
    return settingsText(QStringLiteral("}")) + m_points.getRS485() + QString::number(Count_Cal()) +
           u'}' + m_cal.getRS485();
}

bool AnalogChannel::LoadRS485(const QStringList& arProfile, bool) {
    Notifier::show(m_kind.name +
                   QStringLiteral(":LoadRS485 has not been implemented with Calibration Table"));
    bool loaded = false;
    const bool ran = trapErrors(where("LoadRS485"), [&] {
        m_signal = Signal_Type{ValueText::toInt32(arProfile.value(0))};
        m_engineeringUnit = Output_EU{ValueText::toInt32(arProfile.value(1))};
        qsizetype countAt = 2;
        // The flag, when the kind has one, is taken from index 2 and moves the count to index 3;
        // otherwise the count is at 2.
        if (m_kind.accumulation) m_setAccumulation = ValueText::toBool(arProfile.value(countAt++));
        loaded = m_points.LoadRS485(arProfile, countAt);
    });
    return ran && loaded;
}

void AnalogChannel::LoadRecordset(const HistoryRow& Rs, QSqlDatabase& conn) {
    // Both tables are emptied outside the trap, so a failed column read leaves them empty instead
    // of holding the previous record's points.
    m_points.Clear();
    m_cal.Clear();
    trapErrors(where("LoadRecordset"), [&] {
        RowValue::read(Rs, channelName("ST"), m_signal);
        RowValue::read(Rs, channelName("EU"), m_engineeringUnit);
        if (m_kind.accumulation)
            RowValue::read(Rs, channelName("SetAccumulation"), m_setAccumulation);
        m_points.LoadRecordset(conn, channelName(""), Rs.id());
        m_cal.LoadRecordset(conn, channelName("_Cal"), Rs.id());
    });
}

bool AnalogChannel::saveToDb(HistoryRow& Rs, QSqlDatabase& conn) {
    return trapErrors(where("saveToDb"), [&] {
        // The settings are only marked as changed in Rs and reach the database when its update
        // runs, while the two tables are handed conn here and go under the row's id.
        Rs.setValue(channelName("ST"), static_cast<int32_t>(m_signal));
        Rs.setValue(channelName("EU"), static_cast<int32_t>(m_engineeringUnit));
        if (m_kind.accumulation) Rs.setValue(channelName("SetAccumulation"), m_setAccumulation);
        m_points.saveToDb(conn, channelName(""), Rs.id());
        m_cal.saveToDb(conn, channelName("_Cal"), Rs.id());
    });
}

}  // namespace zeq
