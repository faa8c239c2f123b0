/*
 * Wraps a point table with the two names its owner gives it, and uses them to pick the XML
 * fragment, the child table and the label in error messages. The point work itself is done by
 * PointTable. Database access is trapped here, while XML loading lets errors through to the owner.
 */
#include "profile/cls_Grid.h"

#include "common/ValueText.h"
#include "common/modGUID.h"
#include "profile/ErrorTrap.h"

namespace zeq {

cls_Grid::cls_Grid(QString databaseTableName, QString xmlBaseName)
    : m_databaseTableName(std::move(databaseTableName)), m_xmlBaseName(std::move(xmlBaseName)) {}

void cls_Grid::Add(double X, const QString& Y) {
    m_points.Add({ValueText::fromDouble(X), Y});
}

QString cls_Grid::where(const char* member) const {
    return m_xmlBaseName + QStringLiteral(" :") + QLatin1String(member);
}

void cls_Grid::xml(XmlWriter& out) const {
    if (!m_xmlBaseName.isEmpty()) m_points.xml(out, m_xmlBaseName, modGUID::Tab3, true);
}

QString cls_Grid::toString() const {
    if (Count() == 0) return {};
    return QString::number(Count()) + m_points.toString();
}

void cls_Grid::LoadXML(const pugi::xml_node& oNode) {
    m_points.LoadXML(oNode, PointTable::RowsOfPoints);
}

QString cls_Grid::getRS485Points(bool) const {
    // The count comes first, closed by a brace; the points follow.
    return QString::number(Count()) + u'}' + m_points.getRS485();
}

bool cls_Grid::LoadRS485Points(const QString& sPoints) {
    return m_points.LoadRS485Points(sPoints, where("LoadRS485Points"));
}

void cls_Grid::LoadRecordset(const HistoryRow& Rs, QSqlDatabase& conn) {
    // Clearing comes before the name test, so a grid without a table name ends up empty instead of
    // keeping old points.
    m_points.Clear();
    if (m_databaseTableName.isEmpty()) return;
    trapErrors(where("LoadRecordset"),
               [&] { m_points.LoadRecordset(conn, m_databaseTableName, Rs.id()); });
}

bool cls_Grid::saveToDb(HistoryRow& Rs, QSqlDatabase& conn) {
    return trapErrors(where("saveToDb"),
                      [&] { m_points.saveToDb(conn, m_databaseTableName, Rs.id()); });
}

}  // namespace zeq
