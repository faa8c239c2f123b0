#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <pugixml.hpp>

#include "common/cStringHandler.h"
#include "profile/XYPoint.h"

namespace zeq {

// The points of one table, numbered from 1, with the device, fingerprint, XML and database forms
// every table class shares. A table class holds one (or two) and forwards to it; the members
// that trap errors in the owner take the owner's message text, the others raise to the owner.
class PointTable {
public:
    static constexpr int16_t DefaultCapacity = 200;
    static constexpr int16_t ChannelCapacity = 5;
    // Row paths for LoadXML: the Row children of a Points element handed over, or the Row
    // children of the element's Points children.
    static constexpr const char* RowsOfPoints = "Row";
    static constexpr const char* RowsOfPointsChildren = "Points/Row";

    explicit PointTable(int16_t capacity = DefaultCapacity);

    // Appends the value texts of two doubles. Growth past the 16-bit capacity raises Overflow.
    void Add(double x, double y);
    // Appends the two texts unchanged.
    void Add(const XYPoint& point);
    // A copy of slot `vntIndexKey`; outside the storage raises Subscript out of range.
    XYPoint Item(int16_t vntIndexKey) const;
    int32_t Count() const { return m_count; }
    int16_t Index() const { return m_index; }
    void setIndex(int16_t index) { m_index = index; }
    int16_t Capacity() const { return m_capacity; }
    // A copy of the whole storage, slots 0 to the capacity (also those beyond Count).
    QList<XYPoint> Rows() const { return m_slots; }
    // No points, cursor 0; the storage stays.
    void Clear();

    // The point at the cursor as "<Index-1><delim><X><delim><Y>", then the cursor advances;
    // empty when there is none. `exp2Normal` writes both values through modCommon::Exp2Normal.
    QString PointToStringDelimited(const QString& sColDelim, bool exp2Normal = false);
    // Appends one device point "number:x:y" (the number is not read). Empty text, "0" or any
    // other shape gives false and changes nothing; a failure is reported as "Error in " + where.
    bool LoadRS485Points(const QString& sPoints, const QString& where);

    // X and Y of every point, no separators.
    QString toString() const;
    // "<i-1><col><X><col><Y>" per point joined by `sRowDelim`; empty without points.
    QString toStringDelimited(const QString& sColDelim, const QString& sRowDelim) const;

    // The Points fragment named `name`, its Points lines at `indent` and its Row lines one TAB
    // deeper, escaped; empty without points.
    QString xml(const QString& name, const QString& indent, bool exp2Normal = false) const;
    // The Row lines alone, at `rowIndent`.
    QString xmlRows(const QString& rowIndent, bool exp2Normal = false) const;
    static bool isPoints(const pugi::xml_node& node);
    // Replaces the points by the x and y attributes of the Rows `rowsPath` selects under `node`,
    // in document order. A Row lacking one raises, with Count the number of Rows read before.
    void LoadXML(const pugi::xml_node& node, const char* rowsPath);

    // Count becomes the number of `points` and they are the table (Overflow past 32667 points,
    // before anything is stored).
    void replacePoints(const QList<XYPoint>& points);

    // Adds one child row per point (none without points). Raises on any failure.
    void saveToDb(QSqlDatabase& db, const QString& table, qint64 ownerId) const;
    // Replaces the points by the child rows of `ownerId`; Count is 0 when it raises.
    void LoadRecordset(QSqlDatabase& db, const QString& table, qint64 ownerId);

    // "X,Y}" per point.
    QString getRS485() const;
    // arProfile[countAt] is the number of points, the elements after it the points
    // ("number:x:y"). No count (empty or "0") gives false and keeps the points; a count beyond
    // the storage or a malformed point raises and keeps them too.
    bool LoadRS485(const QStringList& arProfile, qsizetype countAt);

private:
    void appendPoint(const XYPoint& point);
    void appendRows(QString& out, const QString& rowIndent, bool exp2Normal) const;
    // Count becomes n; storage made anew when n does not fit. Raises Overflow past 16 bits.
    void resetForLoad(qsizetype n);
    const XYPoint& point(int32_t i) const { return m_slots[i]; }

    QList<XYPoint> m_slots;  // index 0 unused; slots above Count keep what they held
    int16_t m_capacity;
    int16_t m_count = 0;
    int16_t m_index = 0;
    mutable cStringHandler m_text;
};

}  // namespace zeq
