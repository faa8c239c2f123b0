/*
 * Carries a temperature unit and its point table to and from fingerprint text, XML, RS485 fields
 * and history rows. The unit is handled here as its number, and the points are left to m_points.
 * The load methods and saveToDb do their work through trapErrors, here or inside m_points, and
 * those that return a bool build it from that outcome.
 */
#include "profile/PCB_TemperatureInput.h"

#include "common/ValueText.h"
#include "common/modGUID.h"
#include "profile/ErrorTrap.h"
#include "profile/RowValue.h"
#include "profile/XmlValue.h"

namespace zeq {

namespace {

const QString kName = QStringLiteral("PCBTemperature");
const QString kUnitColumn = QStringLiteral("PCBTempInputEU");

}  // namespace

// With an empty delimiter the numbers run together: unit 1 with 12 points gives "112", while "}"
// gives "1}12}".
QString PCB_TemperatureInput::unitAndCount(const QString& delimiter) const {
    return QString::number(static_cast<int32_t>(m_engineeringUnit)) + delimiter +
           QString::number(Count()) + delimiter;
}

QString PCB_TemperatureInput::toString() const {
    return unitAndCount({}) + m_points.toString();
}

QString PCB_TemperatureInput::toStringDelimited(const QString& sColDelim,
                                                const QString& sRowDelim) const {
    return unitAndCount({}) + m_points.toStringDelimited(sColDelim, sRowDelim);
}

// Appends one point: "4:10.5:20" adds X 10.5 and Y 20, and the leading 4 is not used. An empty
// text, "0" or anything but three parts gives false.
bool PCB_TemperatureInput::LoadRS485Points(const QString& sPoints) {
    return m_points.LoadRS485Points(sPoints, QStringLiteral("PCBTemperatureInput:LoadRS485Points"));
}

void PCB_TemperatureInput::xml(XmlWriter& out) const {
    using namespace modGUID;
    out.raw(Tab1).raw("<PCBTemperature>\r\n");
    out.element(QString::number(static_cast<int32_t>(m_engineeringUnit)), u"EU", Tab2);
    m_points.xml(out, kName, Tab2);
    out.raw(Tab1).raw("</PCBTemperature>\r\n");
}

void PCB_TemperatureInput::LoadXML(const pugi::xml_node& oT) {
    trapErrors(QStringLiteral("PCBTemperatureInpute:LoadXML"), [&] {
        // Points come first, so when they raise, the unit keeps its former value.
        m_points.LoadXML(oT, PointTable::RowsOfPointsChildren);
        m_engineeringUnit = Temperature_EU{XmlValue::toInt32(oT, QStringLiteral("EU"))};
    });
}

QString PCB_TemperatureInput::getRS485(bool) const {
    return unitAndCount(QStringLiteral("}")) + m_points.getRS485();
}

bool PCB_TemperatureInput::LoadRS485(const QStringList& arProfile, bool) {
    const QString where = QStringLiteral("PCBTemperature:LoadRS485");
    // The table is emptied even when the unit cannot be taken.
    const bool unitTaken = trapErrors(
        where, [&] { m_engineeringUnit = Temperature_EU{ValueText::toInt32(arProfile.value(0))}; });
    m_points.Clear();
    bool loaded = false;
    // Element 2 holds the count, so a count of "2" takes the points from elements 3 and 4. An
    // empty or "0" count leaves loaded false without raising, and the method then returns false
    // with an empty table.
    const bool ran = trapErrors(where, [&] { loaded = m_points.LoadRS485(arProfile, 2); });
    return unitTaken && ran && loaded;
}

void PCB_TemperatureInput::LoadRecordset(const HistoryRow& Rs, QSqlDatabase& conn) {
    // Cleared ahead of the reads, so a failure on the unit column leaves no points from an earlier
    // load.
    m_points.Clear();
    trapErrors(QStringLiteral("PCBTemperatureInput:LoadRecordset"), [&] {
        RowValue::read(Rs, kUnitColumn, m_engineeringUnit);
        m_points.LoadRecordset(conn, kName, Rs.id());
    });
}

bool PCB_TemperatureInput::saveToDb(HistoryRow& Rs, QSqlDatabase& conn) {
    return trapErrors(QStringLiteral("PCBTemperatureInput:saveToDB"), [&] {
        Rs.setValue(kUnitColumn, static_cast<int32_t>(m_engineeringUnit));
        // The points are keyed by the id of Rs, which must therefore exist before this call.
        m_points.saveToDb(conn, kName, Rs.id());
    });
}

}  // namespace zeq
