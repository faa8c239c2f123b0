#include "profile/PointTable.h"

#include <QStringBuilder>

#include "common/ValueText.h"
#include "common/VbError.h"
#include "common/XmlDocument.h"
#include "common/modCommon.h"
#include "common/modGUID.h"
#include "profile/ErrorTrap.h"
#include "profile/PointRows.h"

namespace zeq {

namespace {

constexpr int16_t kGrowth = 100;
constexpr int32_t kMaxCapacity = 32767;
const QString kCrLf = QStringLiteral("\r\n");
constexpr qsizetype kRowLength = 48;  // a typical Row line without its indent, for the reserve

QString outText(const QString& value, bool exp2Normal) {
    return exp2Normal ? modCommon::Exp2Normal(value) : value;
}

QString rowAttribute(const pugi::xml_node& row, const char* name) {
    const pugi::xml_attribute attribute = row.attribute(name);
    if (!attribute) throw VbError::objectNotSet();
    return xmlString(attribute.value());
}

}  // namespace

PointTable::PointTable(int16_t capacity) : m_slots(capacity + 1), m_capacity(capacity) {}

void PointTable::Add(double x, double y) {
    appendPoint({ValueText::fromDouble(x), ValueText::fromDouble(y)});
}

void PointTable::Add(const XYPoint& point) { appendPoint(point); }

void PointTable::appendPoint(const XYPoint& point) {
    if (m_count == m_capacity) {
        if (m_capacity + kGrowth > kMaxCapacity) throw VbError::overflow();
        m_capacity = static_cast<int16_t>(m_capacity + kGrowth);
        m_slots.resize(m_capacity + 1);
    }
    ++m_count;
    m_slots[m_count] = point;
}

XYPoint PointTable::Item(int16_t vntIndexKey) const {
    if (vntIndexKey < 0 || vntIndexKey > m_capacity) throw VbError::subscriptOutOfRange();
    return m_slots[vntIndexKey];
}

void PointTable::Clear() {
    m_count = 0;
    m_index = 0;
}

QString PointTable::PointToStringDelimited(const QString& sColDelim, bool exp2Normal) {
    if (m_count == 0 || m_index > m_count) return {};
    const XYPoint p = Item(m_index);
    m_text.Clear();
    m_text.Append(QString::number(m_index - 1));
    m_text.Append(sColDelim);
    m_text.Append(outText(p.X, exp2Normal));
    m_text.Append(sColDelim);
    m_text.Append(outText(p.Y, exp2Normal));
    ++m_index;
    return m_text.Value();
}

bool PointTable::LoadRS485Points(const QString& sPoints, const QString& where) {
    if (sPoints.isEmpty() || sPoints == u"0") return false;
    const QStringList parts = sPoints.split(u':');
    if (parts.size() != 3) return false;
    return trapErrors(where, [&] { appendPoint({parts[1], parts[2]}); });
}

QString PointTable::toString() const {
    m_text.Clear();
    for (int32_t i = 1; i <= m_count; ++i) {
        m_text.Append(point(i).X);
        m_text.Append(point(i).Y);
    }
    return m_text.Value();
}

QString PointTable::toStringDelimited(const QString& sColDelim, const QString& sRowDelim) const {
    m_text.Clear();
    for (int32_t i = 1; i <= m_count; ++i) {
        if (i > 1) m_text.Append(sRowDelim);
        m_text.Append(QString::number(i - 1));
        m_text.Append(sColDelim);
        m_text.Append(point(i).X);
        m_text.Append(sColDelim);
        m_text.Append(point(i).Y);
    }
    return m_text.Value();
}

QString PointTable::xml(const QString& name, const QString& indent, bool exp2Normal) const {
    if (m_count == 0) return {};
    QString out = indent + QStringLiteral("<Points name='") + xmlEscapeAttribute(name) +
                  QStringLiteral("'>") + kCrLf;
    appendRows(out, indent + modGUID::Tab1, exp2Normal);
    out += indent;
    out += u"</Points>\r\n";
    return out;
}

QString PointTable::xmlRows(const QString& rowIndent, bool exp2Normal) const {
    QString out;
    appendRows(out, rowIndent, exp2Normal);
    return out;
}

void PointTable::appendRows(QString& out, const QString& rowIndent, bool exp2Normal) const {
    out.reserve(out.size() + m_count * (rowIndent.size() + kRowLength));
    for (int32_t i = 1; i <= m_count; ++i) {
        out += rowIndent % u"<Row index='" % QString::number(i) % u"' x='" %
               xmlEscapeAttribute(outText(point(i).X, exp2Normal)) % u"' y='" %
               xmlEscapeAttribute(outText(point(i).Y, exp2Normal)) % u"'/>\r\n";
    }
}

bool PointTable::isPoints(const pugi::xml_node& node) {
    return std::string_view(node.name()) == "Points";
}

void PointTable::LoadXML(const pugi::xml_node& node, const char* rowsPath) {
    const pugi::xpath_node_set rows = node.select_nodes(rowsPath);
    resetForLoad(static_cast<qsizetype>(rows.size()));
    for (const pugi::xpath_node& row : rows) {
        XYPoint p{rowAttribute(row.node(), "x"), rowAttribute(row.node(), "y")};
        m_slots[m_count + 1] = std::move(p);
        ++m_count;
    }
}

void PointTable::saveToDb(QSqlDatabase& db, const QString& table, qint64 ownerId) const {
    if (m_count == 0) return;
    PointRows::insert(db, table, ownerId, m_slots.mid(1, m_count));
}

void PointTable::replacePoints(const QList<XYPoint>& points) {
    resetForLoad(points.size());
    for (const XYPoint& p : points) m_slots[++m_count] = p;
}

void PointTable::LoadRecordset(QSqlDatabase& db, const QString& table, qint64 ownerId) {
    m_count = 0;
    replacePoints(PointRows::select(db, table, ownerId));
}

QString PointTable::getRS485() const {
    m_text.Clear();
    for (int32_t i = 1; i <= m_count; ++i) {
        m_text.Append(point(i).X);
        m_text.Append(QStringLiteral(","));
        m_text.Append(point(i).Y);
        m_text.Append(QStringLiteral("}"));
    }
    return m_text.Value();
}

bool PointTable::LoadRS485(const QStringList& arProfile, qsizetype countAt) {
    const QString countText = arProfile.value(countAt);
    if (countText.isEmpty() || countText == u"0") return false;
    const int16_t n = ValueText::toInt16(countText);
    if (n < 0 || n > m_capacity) throw VbError::subscriptOutOfRange();
    QList<XYPoint> points;
    for (qsizetype i = countAt + 1; i <= countAt + n; ++i) {
        if (i >= arProfile.size()) throw VbError::subscriptOutOfRange();
        const QStringList parts = arProfile[i].split(u':');
        if (parts.size() < 3) throw VbError::subscriptOutOfRange();
        points.append({parts[1], parts[2]});
    }
    replacePoints(points);
    return true;
}

void PointTable::resetForLoad(qsizetype n) {
    m_count = 0;
    if (n > kMaxCapacity - kGrowth) throw VbError::overflow();
    if (n > m_capacity) {
        m_capacity = static_cast<int16_t>(n + kGrowth);
        m_slots = QList<XYPoint>(m_capacity + 1);
    }
}

}  // namespace zeq
