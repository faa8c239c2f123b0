#pragma once

#include <QString>
#include <cstdint>
#include <pugixml.hpp>

#include "common/XmlWriter.h"
#include "profile/PointTable.h"

namespace zeq {

// A bare list of points: no name, unit, database table or cursor.
class Grid_Points {
public:
    void Add(double X, double Y) { m_points.Add(X, Y); }
    XYPoint Item(int16_t vntIndexKey) const { return m_points.Item(vntIndexKey); }
    int32_t Count() const { return m_points.Count(); }
    // The Row lines alone, at two TABs.
    void xml(XmlWriter& out) const;
    QString xml() const { return XmlWriter::textOf(*this); }
    // Replaces the points by the Rows of the Points children of `oNode`. Raises to the caller.
    void LoadXML(const pugi::xml_node& oNode);
    // "<count>}" then "x,y}" per point.
    QString getRS485Points(bool emulatorMode) const;
    // Replaces the points by "<count>}x:y}x:y..."; false (and unchanged) unless the count matches
    // the parts that follow it.
    bool LoadRS485Points(const QString& sPoints);
    // Count and the points, no separators; empty without points.
    QString toString() const;

private:
    PointTable m_points;
};

}  // namespace zeq
