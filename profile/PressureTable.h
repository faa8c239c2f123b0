#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <pugixml.hpp>

#include "common/XmlWriter.h"
#include "profile/HistoryRow.h"
#include "profile/MeterEnums.h"
#include "profile/TablePoints.h"

namespace zeq {

// What tells the pressure table and the differential-pressure table apart.
struct PressureTableNames {
    QString element;       // XML element, Points name and child table
    QString pointsIndent;  // indent of the Points lines
    QString unitColumn;    // the unit's column in the meter row
    QString className;     // in the message texts
};

// A meter's pressure-type table: a point table with a unit. The unit is declared as a
// temperature unit but holds the position in the editor's unit list; it is stored unchecked.
class PressureTable : public TablePoints {
public:
    Temperature_EU EngineeringUnit() const { return m_engineeringUnit; }
    void setEngineeringUnit(Temperature_EU unit) { m_engineeringUnit = unit; }

    QString toString() const;
    // Unit and count, then the point list.
    QString toStringDelimited(const QString& sColDelim, const QString& sRowDelim) const;
    QString PointToStringDelimited(const QString& sColDelim) {
        return m_points.PointToStringDelimited(sColDelim);
    }
    void xml(XmlWriter& out) const;
    QString xml() const { return XmlWriter::textOf(*this); }
    // `oT` is the table's own element.
    void LoadXML(const pugi::xml_node& oT);
    QString getRS485(bool emulatorMode) const;
    bool LoadRS485(const QStringList& arProfile, bool emulatorMode);
    bool LoadRS485Points(const QString& sPoints);
    void LoadRecordset(const HistoryRow& Rs, QSqlDatabase& conn);
    // True when the unit and every point were written.
    bool saveToDb(HistoryRow& Rs, QSqlDatabase& conn);

protected:
    explicit PressureTable(PressureTableNames names) : m_names(std::move(names)) {}

private:
    QString where(const char* member) const;

    PressureTableNames m_names;
    Temperature_EU m_engineeringUnit{};
};

}  // namespace zeq
