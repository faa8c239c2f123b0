#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <pugixml.hpp>

#include "common/XmlWriter.h"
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
    // Where LoadXML finds its Rows: the Row children of the node handed over (a Points element),
    // or those of the node's Points children.
    enum RowSource { RowsOfPoints, RowsOfPointsChildren };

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
    QList<XYPoint> Rows() const;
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
    // deeper, escaped; nothing without points.
    void xml(XmlWriter& out, const QString& name, const QString& indent,
             bool exp2Normal = false) const;
    QString xml(const QString& name, const QString& indent, bool exp2Normal = false) const {
        XmlWriter out;
        xml(out, name, indent, exp2Normal);
        return out.takeText();
    }
    // The Row lines alone, at `rowIndent`.
    void xmlRows(XmlWriter& out, const QString& rowIndent, bool exp2Normal = false) const;
    static bool isPoints(const pugi::xml_node& node);
    // Replaces the points by the x and y attributes of the Rows `source` gives under `node`, in
    // document order; with `pointsName`, only the Points children of that name count. A Row
    // lacking one raises, with Count the number of Rows read before.
    void LoadXML(const pugi::xml_node& node, RowSource source, const char* pointsName = nullptr);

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
    // Where a slot's texts stand in m_texts: X, then Y straight after it. A size of -1 is a null
    // text, as a slot never written holds it.
    struct Slot {
        qsizetype at = 0;
        int32_t xSize = -1;
        int32_t ySize = -1;
    };

    void appendPoint(const XYPoint& point);
    // Stores two texts in slot i (1 to the capacity) at the end of m_texts; the texts they
    // replace are dropped once such leftovers outweigh the texts in use.
    template <typename Text>
    void setSlot(int32_t i, const Text& x, const Text& y);
    void compactTexts();
    // Count becomes n; storage made anew when n does not fit. Raises Overflow past 16 bits.
    void resetForLoad(qsizetype n);
    QStringView x(int32_t i) const { return text(m_slots[i].at, m_slots[i].xSize); }
    QStringView y(int32_t i) const;
    QStringView text(qsizetype at, int32_t size) const;
    // A copy of a stored slot.
    XYPoint point(int32_t i) const;

    // The texts of every slot in one buffer, rather than two strings a point: a profile holds
    // tens of thousands of points, and its loads and saves would mostly allocate and free.
    QString m_texts;
    qsizetype m_textsInUse = 0;
    QList<Slot> m_slots;  // index 0 unused; grown when written; slots above Count keep their texts
    int16_t m_capacity;
    int16_t m_count = 0;
    int16_t m_index = 0;
    mutable cStringHandler m_text;
};

}  // namespace zeq
