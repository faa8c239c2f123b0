#include "link/ReadAllTries.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <optional>

#include "profile/ProfileParameterID.h"
#include "profile/WriteOrder.h"

namespace zeq {

namespace {

using Item = ReadAllTries::Item;
using Id = QPair<QString, int32_t>;  // meter, parameter

// The device's clock, which moves on between any two tries.
constexpr auto Clock = ProfileParameterID::pid_RTC;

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

// Whether `a` and `b` are one row or line, by its number, with two values.
bool sameNumberOtherValue(const Item& a, const Item& b) {
    const auto na = numberOf(a);
    return a.meter == b.meter && a.ipid == b.ipid && a.value != b.value && na && na == numberOf(b);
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

// Each item's key, in order, with the times it came before ("01/62/0:1:2#1" for the second of
// two), and how often each key came.
struct Keys {
    QStringList keys;
    QHash<QString, int> times;
};
Keys keysOf(const QList<Item>& items, const QSet<Id>& byValue) {
    Keys out;
    for (const Item& item : items) {
        QString key = item.meter + u'/' + QString::number(int32_t(item.ipid));
        if (byValue.contains({item.meter, int32_t(item.ipid)})) key += u'/' + item.value;
        out.keys.append(key + u'#' + QString::number(out.times[key]++));
    }
    return out;
}

// Whether every key one of `a` and `b` carries more than once, the other carries as often, or
// lacks.
bool repeatsAgree(const QHash<QString, int>& a, const QHash<QString, int>& b) {
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        const int other = b.value(it.key());
        if ((it.value() > 1 || other > 1) && other > 0 && other != it.value()) return false;
    }
    return true;
}

}  // namespace

ReadAllTries::Fit ReadAllTries::gather(const QList<Item>& items) {
    QList<Item> fresh;
    for (const Item& item : items)
        if (!item.repeat) fresh.append(item);
    const QSet<Id> byValue = knownByValue(m_items) | knownByValue(fresh);
    const Keys ka = keysOf(m_items, byValue), kb = keysOf(fresh, byValue);
    if (!repeatsAgree(ka.times, kb.times)) return Fit::Unfit;
    const QStringList &a = ka.keys, &b = kb.keys;
    const QSet<QString> inA(a.cbegin(), a.cend()), inB(b.cbegin(), b.cend());
    const auto changedAt = [this](const Item& older, const Item& newer) {
        m_changed = {older, newer};
        return Fit::Changed;
    };
    QList<Item> merged;
    qsizetype i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        const bool onlyA = i < a.size() && !inB.contains(a[i]);
        const bool onlyB = j < b.size() && !inA.contains(b[j]);
        if (onlyA && onlyB) {
            if (sameNumberOtherValue(m_items[i], fresh[j])) return changedAt(m_items[i], fresh[j]);
            const auto aFirst = before(m_items[i], fresh[j]);
            if (!aFirst) return Fit::Unfit;
            merged.append(*aFirst ? m_items[i++] : fresh[j++]);
        } else if (onlyA) {
            merged.append(m_items[i++]);
        } else if (onlyB) {
            merged.append(fresh[j++]);
        } else if (i < a.size() && j < b.size() && a[i] == b[j]) {
            if (m_items[i].value != fresh[j].value && fresh[j].ipid != Clock)
                return changedAt(m_items[i], fresh[j]);
            merged.append(fresh[j]);  // the clock as it is now
            ++i;
            ++j;
        } else {
            return Fit::Unfit;  // the two tries hold items in another order
        }
    }
    m_items = merged;
    return Fit::Laid;
}

}  // namespace zeq
