#include "link/ReadAllTries.h"

#include <QPair>
#include <QSet>
#include <QStringList>
#include <optional>

#include "profile/WriteOrder.h"

namespace zeq {

namespace {

using Item = ReadAllTries::Item;
using Id = QPair<QString, int32_t>;  // meter, parameter

// The ids that `items` carry more than once, and their tables' row ids.
QSet<Id> knownByValue(const QList<Item>& items) {
    QSet<Id> seen, more;
    for (const Item& item : items) {
        const Id id{item.meter, int32_t(item.ipid)};
        if (seen.contains(id) || WriteOrder::isRowId(id.second)) more.insert(id);
        seen.insert(id);
    }
    return more;
}

// The number a row or line carries before its first ":"; nothing when it carries none.
std::optional<int> numberOf(const Item& item) {
    bool ok = false;
    const int n = item.value.section(u':', 0, 0).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Whether `a` comes before `b` in the stream, when both are rows of one table; nothing when
// that cannot be told.
std::optional<bool> before(const Item& a, const Item& b) {
    if (a.meter != b.meter || a.ipid != b.ipid || !WriteOrder::isRowId(int32_t(a.ipid)))
        return std::nullopt;
    const auto na = numberOf(a), nb = numberOf(b);
    if (!na || !nb || *na == *nb) return std::nullopt;
    return *na < *nb;
}

// Each item's key, in order; nothing when two items of `items` have one key.
std::optional<QStringList> keysOf(const QList<Item>& items, const QSet<Id>& byValue) {
    QStringList keys;
    QSet<QString> seen;
    for (const Item& item : items) {
        QString key = item.meter + u'/' + QString::number(int32_t(item.ipid));
        if (byValue.contains({item.meter, int32_t(item.ipid)})) key += u'/' + item.value;
        if (seen.contains(key)) return std::nullopt;
        seen.insert(key);
        keys.append(key);
    }
    return keys;
}

}  // namespace

bool ReadAllTries::gather(const QList<Item>& items) {
    QList<Item> fresh;
    for (const Item& item : items)
        if (!item.repeat) fresh.append(item);
    const QSet<Id> byValue = knownByValue(m_items) | knownByValue(fresh);
    const auto a = keysOf(m_items, byValue);
    const auto b = keysOf(fresh, byValue);
    if (!a || !b) return false;
    const QSet<QString> inA(a->cbegin(), a->cend()), inB(b->cbegin(), b->cend());
    QList<Item> merged;
    qsizetype i = 0, j = 0;
    while (i < a->size() || j < b->size()) {
        const bool onlyA = i < a->size() && !inB.contains(a->at(i));
        const bool onlyB = j < b->size() && !inA.contains(b->at(j));
        if (onlyA && onlyB) {
            const auto aFirst = before(m_items[i], fresh[j]);
            if (!aFirst) return false;
            merged.append(*aFirst ? m_items[i++] : fresh[j++]);
        } else if (onlyA) {
            merged.append(m_items[i++]);
        } else if (onlyB) {
            merged.append(fresh[j++]);
        } else if (i < a->size() && j < b->size() && a->at(i) == b->at(j)) {
            merged.append(fresh[j]);  // the newer value of one the device may change (its clock)
            ++i;
            ++j;
        } else {
            return false;  // the two tries hold items in another order
        }
    }
    m_items = merged;
    return true;
}

}  // namespace zeq
