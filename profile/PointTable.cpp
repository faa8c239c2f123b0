#include "profile/PointTable.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "common/ValueText.h"
#include "common/VbError.h"
#include "common/modCommon.h"
#include "common/modGUID.h"
#include "profile/ErrorTrap.h"
#include "profile/PointRows.h"
#include "profile/XmlValue.h"

namespace zeq {

namespace {

constexpr int16_t kGrowth = 100;
constexpr int32_t kMaxCapacity = 32767;
// Room for the texts of a point as documents hold them, so a table's texts are stored at once.
constexpr qsizetype kPointLength = 24;
// Leftover texts up to this many characters are kept rather than compacted away.
constexpr qsizetype kLeftoverAllowance = 1024;

void appendValue(cStringHandler& text, QStringView value, bool exp2Normal) {
    if (exp2Normal)
        text.Append(modCommon::Exp2Normal(value.toString()));
    else
        text.Append(value);
}

// A point value as an attribute; Exp2Normal leaves a text without an exponent as it is, so only
// such a text goes through it.
void writeValue(XmlWriter& out, QStringView value, bool exp2Normal) {
    const auto isE = [](QChar c) { return (c.unicode() | 0x20) == u'e'; };
    if (exp2Normal && std::any_of(value.begin(), value.end(), isE))
        out.attribute(modCommon::Exp2Normal(value.toString()));
    else
        out.attribute(value);
}

// The texts of a Row's x and y attributes, none where one is missing.
struct RowTexts {
    const char* x = nullptr;
    const char* y = nullptr;
};

// One pass over the Row's attributes, the first of each name counting as attribute(name) finds
// it, rather than a search by name for each.
RowTexts rowTexts(const pugi::xml_node& row) {
    RowTexts texts;
    for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute()) {
        const char* const name = a.name();
        if (name[0] == 0 || name[1] != 0) continue;
        if (name[0] == 'x' && !texts.x)
            texts.x = a.value();
        else if (name[0] == 'y' && !texts.y)
            texts.y = a.value();
        if (texts.x && texts.y) break;
    }
    return texts;
}

// The length of a document text, and whether it is all ASCII (so each byte is its character);
// the C library finds the end, the high bits are gathered eight bytes at a time.
qsizetype measure(const char* text, bool& ascii) {
    const std::size_t n = std::strlen(text);
    uint64_t high = 0;
    std::size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        uint64_t word;
        std::memcpy(&word, text + k, 8);
        high |= word;
    }
    for (; k < n; ++k) high |= uchar(text[k]);
    ascii = (high & 0x8080808080808080u) == 0;
    return qsizetype(n);
}

// Writes a text at d; the position after it. Unrolled, as a point's text is short.
char16_t* put(char16_t* d, QLatin1StringView text) {
    const char* const s = text.data();
#pragma GCC unroll 8
    for (qsizetype k = 0; k < text.size(); ++k) d[k] = char16_t(uchar(s[k]));
    return d + text.size();
}

char16_t* put(char16_t* d, const QString& text) {
    return std::copy_n(text.utf16(), text.size(), d);
}

// Appends the texts of the Row children of `node`; the name is tested here, as a Points element
// holds hundreds of Rows.
void appendRows(const pugi::xml_node& node, std::vector<RowTexts>& rows) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        const char* const name = child.name();
        if (std::string_view(name) == "Row") rows.push_back(rowTexts(child));
    }
}

// The Rows `source` gives under `node`, in document order.
std::vector<RowTexts> rowsOf(const pugi::xml_node& node, PointTable::RowSource source,
                             const char* pointsName) {
    std::vector<RowTexts> rows;
    rows.reserve(PointTable::DefaultCapacity);
    if (source == PointTable::RowsOfPoints) {
        appendRows(node, rows);
        return rows;
    }
    for (const pugi::xml_node& points : node.children("Points")) {
        if (!pointsName || XmlValue::hasName(points, pointsName)) appendRows(points, rows);
    }
    return rows;
}

}  // namespace

PointTable::PointTable(int16_t capacity) : m_capacity(capacity) {}

void PointTable::Add(double x, double y) {
    appendPoint({ValueText::fromDouble(x), ValueText::fromDouble(y)});
}

void PointTable::Add(const XYPoint& point) {
    appendPoint(point);
}

void PointTable::appendPoint(const XYPoint& point) {
    if (m_count == m_capacity) {
        if (m_capacity + kGrowth > kMaxCapacity) throw VbError::overflow();
        m_capacity = static_cast<int16_t>(m_capacity + kGrowth);
    }
    ++m_count;
    setSlot(m_count, point.X, point.Y);
}

template <typename Text>
void PointTable::setSlot(int32_t i, const Text& x, const Text& y) {
    if (i >= m_slots.size()) m_slots.resize(i + 1);
    Slot& slot = m_slots[i];
    m_textsInUse -= std::max(slot.xSize, 0) + std::max(slot.ySize, 0);
    const qsizetype at = m_texts.size();
    slot = {at, x.isNull() ? -1 : int32_t(x.size()), y.isNull() ? -1 : int32_t(y.size())};
    const qsizetype size = at + x.size() + y.size();
    if (size > m_texts.capacity()) m_texts.reserve(std::max(size, 2 * m_texts.capacity()));
    m_texts.resize(size);
    put(put(reinterpret_cast<char16_t*>(m_texts.data()) + at, x), y);
    m_textsInUse += x.size() + y.size();
    if (m_texts.size() - m_textsInUse > std::max(m_textsInUse, kLeftoverAllowance)) compactTexts();
}

void PointTable::compactTexts() {
    QString texts;
    texts.reserve(m_textsInUse);
    for (Slot& slot : m_slots) {
        const QStringView both = text(slot.at, std::max(slot.xSize, 0) + std::max(slot.ySize, 0));
        slot.at = texts.size();
        texts.append(both);
    }
    m_texts = std::move(texts);
}

QStringView PointTable::y(int32_t i) const {
    const Slot& slot = m_slots[i];
    return text(slot.at + std::max(slot.xSize, 0), slot.ySize);
}

QStringView PointTable::text(qsizetype at, int32_t size) const {
    return size < 0 ? QStringView() : QStringView(m_texts).sliced(at, size);
}

XYPoint PointTable::point(int32_t i) const {
    // A null text comes back null, an empty one empty, as they were stored.
    const auto copy = [](QStringView t) { return t.isNull() ? QString() : t.toString(); };
    return {copy(x(i)), copy(y(i))};
}

XYPoint PointTable::Item(int16_t vntIndexKey) const {
    if (vntIndexKey < 0 || vntIndexKey > m_capacity) throw VbError::subscriptOutOfRange();
    return vntIndexKey < m_slots.size() ? point(vntIndexKey) : XYPoint{};
}

QList<XYPoint> PointTable::Rows() const {
    QList<XYPoint> rows(m_capacity + 1);
    for (int32_t i = 0; i < m_slots.size(); ++i) rows[i] = point(i);
    return rows;
}

void PointTable::Clear() {
    m_count = 0;
    m_index = 0;
}

QString PointTable::PointToStringDelimited(const QString& sColDelim, bool exp2Normal) {
    if (m_count == 0 || m_index > m_count) return {};
    if (m_index < 0) throw VbError::subscriptOutOfRange();
    m_text.Clear();
    m_text.Append(QString::number(m_index - 1));
    m_text.Append(sColDelim);
    appendValue(m_text, x(m_index), exp2Normal);
    m_text.Append(sColDelim);
    appendValue(m_text, y(m_index), exp2Normal);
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
        m_text.Append(x(i));
        m_text.Append(y(i));
    }
    return m_text.Value();
}

QString PointTable::toStringDelimited(const QString& sColDelim, const QString& sRowDelim) const {
    m_text.Clear();
    for (int32_t i = 1; i <= m_count; ++i) {
        if (i > 1) m_text.Append(sRowDelim);
        m_text.Append(QString::number(i - 1));
        m_text.Append(sColDelim);
        m_text.Append(x(i));
        m_text.Append(sColDelim);
        m_text.Append(y(i));
    }
    return m_text.Value();
}

void PointTable::xml(XmlWriter& out, const QString& name, const QString& indent,
                     bool exp2Normal) const {
    if (m_count == 0) return;
    out.raw(indent).raw("<Points name='").attribute(name).raw("'>\r\n");
    xmlRows(out, indent + modGUID::Tab1, exp2Normal);
    out.raw(indent).raw("</Points>\r\n");
}

void PointTable::xmlRows(XmlWriter& out, const QString& rowIndent, bool exp2Normal) const {
    const QByteArray indent = rowIndent.toLatin1();  // TABs
    // Exp2Normal changes only a text with an exponent: one search of all the table's texts
    // spares the search of each value in a table without one, the usual table.
    const bool exponents = exp2Normal && (m_texts.contains(u'E') || m_texts.contains(u'e'));
    for (int32_t i = 1; i <= m_count; ++i) {
        out.raw(QLatin1StringView(indent)).raw("<Row index='").number(i).raw("' x='");
        writeValue(out, x(i), exponents);
        out.raw("' y='");
        writeValue(out, y(i), exponents);
        out.raw("'/>\r\n");
    }
}

bool PointTable::isPoints(const pugi::xml_node& node) {
    return std::string_view(node.name()) == "Points";
}

void PointTable::LoadXML(const pugi::xml_node& node, RowSource source, const char* pointsName) {
    const std::vector<RowTexts> rows = rowsOf(node, source, pointsName);
    resetForLoad(qsizetype(rows.size()));
    m_texts.reserve(m_texts.size() + qsizetype(rows.size()) * kPointLength);
    for (const auto& [x, y] : rows) {
        if (!x || !y) throw VbError::objectNotSet();
        bool xAscii = false, yAscii = false;
        const qsizetype xSize = measure(x, xAscii), ySize = measure(y, yAscii);
        if (xAscii && yAscii)
            setSlot(m_count + 1, QLatin1StringView(x, xSize), QLatin1StringView(y, ySize));
        else
            setSlot(m_count + 1, QString::fromUtf8(x, xSize), QString::fromUtf8(y, ySize));
        ++m_count;
    }
}

void PointTable::saveToDb(QSqlDatabase& db, const QString& table, qint64 ownerId) const {
    if (m_count == 0) return;
    QList<XYPoint> points;
    points.reserve(m_count);
    for (int32_t i = 1; i <= m_count; ++i) points.append(point(i));
    PointRows::insert(db, table, ownerId, points);
}

void PointTable::replacePoints(const QList<XYPoint>& points) {
    resetForLoad(points.size());
    for (const XYPoint& p : points) {
        ++m_count;
        setSlot(m_count, p.X, p.Y);
    }
}

void PointTable::LoadRecordset(QSqlDatabase& db, const QString& table, qint64 ownerId) {
    m_count = 0;
    replacePoints(PointRows::select(db, table, ownerId));
}

QString PointTable::getRS485() const {
    m_text.Clear();
    for (int32_t i = 1; i <= m_count; ++i) {
        m_text.Append(x(i));
        m_text.Append(u",");
        m_text.Append(y(i));
        m_text.Append(u"}");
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
        m_slots.clear();
        m_texts.clear();
        m_textsInUse = 0;
    }
    if (m_slots.size() < n + 1) m_slots.resize(n + 1);
}

}  // namespace zeq
