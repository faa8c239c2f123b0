/*
 * Gives a pressure-type table its text, XML, device and database forms by writing or reading the
 * unit itself and leaving the points to m_points. The names given at construction pick the
 * element, child table and unit column. The loads and the save run inside trapErrors, with where()
 * supplying the member's message text.
 */
#include "profile/PressureTable.h"

#include "common/ValueText.h"
#include "common/modGUID.h"
#include "profile/ErrorTrap.h"
#include "profile/RowValue.h"

namespace zeq {

namespace {
QString decimal(auto value) {
    return QString::number(static_cast<int32_t>(value));
}
}  // namespace

QString PressureTable::where(const char* member) const {
    return m_names.className + u':' + QLatin1String(member);
}

QString PressureTable::toString() const {
    // No separators: unit 3 with the points (1, 5) and (2, 7) gives "32" and then "1527".
    return decimal(m_engineeringUnit) + decimal(Count()) + m_points.toString();
}

QString PressureTable::toStringDelimited(const QString& sColDelim, const QString& sRowDelim) const {
    return decimal(m_engineeringUnit) + decimal(Count()) +
           m_points.toStringDelimited(sColDelim, sRowDelim);
}

void PressureTable::xml(XmlWriter& out) const {
    out.raw(modGUID::Tab3).raw("<").raw(m_names.element).raw(">\r\n");
    out.element(decimal(m_engineeringUnit), u"EU", modGUID::Tab4);
    m_points.xml(out, m_names.element, m_names.pointsIndent);
    out.raw(modGUID::Tab3).raw("</").raw(m_names.element).raw(">\r\n");
}

void PressureTable::LoadXML(const pugi::xml_node& oT) {
    trapErrors(where("LoadXML"), [&] {
        m_points.LoadXML(oT, PointTable::RowsOfPointsChildren);
        const auto unit = modGUID::xmlReadValue(oT, QStringLiteral("EU"));
        // Read after the points, so a Row that raises leaves the old unit in place; without an EU
        // element the unit becomes 0.
        m_engineeringUnit = static_cast<Temperature_EU>(unit ? ValueText::toInt32(*unit) : 0);
    });
}

QString PressureTable::getRS485(bool) const {
    return decimal(m_engineeringUnit) + u'}' + decimal(Count()) + u'}' + m_points.getRS485();
}

bool PressureTable::LoadRS485(const QStringList& arProfile, bool) {
    bool loaded = false;
    trapErrors(where("LoadRS485"), [&] {
        m_engineeringUnit = static_cast<Temperature_EU>(ValueText::toInt32(arProfile.value(0)));
        // Needed because m_points.LoadRS485 keeps its points when there is no count, and the old
        // ones would then stand under the new unit.
        Clear();
        loaded = m_points.LoadRS485(arProfile, 2);
    });
    return loaded;
}

bool PressureTable::LoadRS485Points(const QString& sPoints) {
    return m_points.LoadRS485Points(sPoints, where("LoadRS485Points"));
}

void PressureTable::LoadRecordset(const HistoryRow& Rs, QSqlDatabase& conn) {
    trapErrors(where("LoadRecordset"), [&] {
        RowValue::read(Rs, m_names.unitColumn, m_engineeringUnit);
        // The element name is also the child table's name, and the row's id selects the points.
        m_points.LoadRecordset(conn, m_names.element, Rs.id());
    });
}

bool PressureTable::saveToDb(HistoryRow& Rs, QSqlDatabase& conn) {
    return trapErrors(where("saveToDB"), [&] {
        Rs.setValue(m_names.unitColumn, static_cast<int32_t>(m_engineeringUnit));
        m_points.saveToDb(conn, m_names.element, Rs.id());
    });
}

}  // namespace zeq
