#pragma once

#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <pugixml.hpp>

#include "common/XmlWriter.h"
#include "profile/HistoryRow.h"
#include "profile/TablePoints.h"

namespace zeq {

// A point table named by its owner: the child table of its points and the name of its Points
// fragment (also the name in its messages). Values leave it for XML and the device through
// modCommon::Exp2Normal; the fingerprint and the database keep them as stored.
class cls_Grid : public TablePoints {
public:
    cls_Grid() = default;
    // A grid already given both names, as its owners create it.
    cls_Grid(QString databaseTableName, QString xmlBaseName);

    const QString& DatabaseTableName() const { return m_databaseTableName; }
    void setDatabaseTableName(const QString& name) { m_databaseTableName = name; }
    const QString& XMLBaseName() const { return m_xmlBaseName; }
    void setXMLBaseName(const QString& name) { m_xmlBaseName = name; }

    // X as its value text, Y unchanged.
    void Add(double X, const QString& Y = QString());

    // The Points fragment at three TABs; empty without a name or without points.
    void xml(XmlWriter& out) const;
    QString xml() const { return XmlWriter::textOf(*this); }
    // Count and the points, no separators; empty without points.
    QString toString() const;
    // `oNode` is the grid's Points element. Raises to the caller.
    void LoadXML(const pugi::xml_node& oNode);
    QString getRS485Points(bool emulatorMode) const;
    bool LoadRS485Points(const QString& sPoints);
    void LoadRecordset(const HistoryRow& Rs, QSqlDatabase& conn);
    // True when every point was written.
    bool saveToDb(HistoryRow& Rs, QSqlDatabase& conn);
    // The point list alone, no count in front.
    QString toStringDelimited(const QString& sColDelim, const QString& sRowDelim) const {
        return m_points.toStringDelimited(sColDelim, sRowDelim);
    }
    QString PointToStringDelimited(const QString& sColDelim) {
        return m_points.PointToStringDelimited(sColDelim, true);
    }

private:
    QString where(const char* member) const;

    QString m_databaseTableName;
    QString m_xmlBaseName;
};

}  // namespace zeq
