/*
 * Converts a bare point list to and from XML rows and device text, and gives its fingerprint.
 * Received text is parsed in full before the list held here is replaced.
 */
#include "profile/Grid_Points.h"

#include "common/Notifier.h"
#include "common/ValueText.h"
#include "common/VbError.h"
#include "common/modGUID.h"
#include "profile/ErrorTrap.h"

namespace zeq {

namespace {
const QString kLoadWhere = QStringLiteral("Grid_Points:LoadRS485Points");
}  // namespace

void Grid_Points::xml(XmlWriter& out) const {
    m_points.xmlRows(out, modGUID::Tab2);
}

void Grid_Points::LoadXML(const pugi::xml_node& oNode) {
    m_points.LoadXML(oNode, PointTable::RowsOfPointsChildren);
}

QString Grid_Points::getRS485Points(bool) const {
    return QString::number(Count()) + u'}' + m_points.getRS485();
}

bool Grid_Points::LoadRS485Points(const QString& sPoints) {
    const QStringList parts = sPoints.split(u'}');
    int16_t n = 0;
    if (!trapErrors(kLoadWhere, [&] { n = ValueText::toInt16(parts[0]); })) return false;
    // "2}1:5}2:6" splits into three parts and matches its count of 2; a closing "}" would add an
    // empty fourth part and be refused.
    if (n != parts.size() - 1) return false;
    // Collected apart from m_points. A part without ":" is reported but does not stop the load,
    // and anything after a second ":" is dropped.
    QList<XYPoint> points;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QStringList xy = parts[i].split(u':');
        // A point without ":" keeps its x and gets an empty y, never an earlier point's.
        if (xy.size() < 2) Notifier::reportError(kLoadWhere, VbError::subscriptOutOfRange());
        points.append({xy[0], xy.value(1)});
    }
    return trapErrors(kLoadWhere, [&] { m_points.replacePoints(points); });
}

QString Grid_Points::toString() const {
    if (Count() == 0) return {};
    return QString::number(Count()) + m_points.toString();
}

}  // namespace zeq
