/*
 * Judges whether a profile read from the device came whole. While the read runs, received counts
 * the arrivals of each parameter and meter, notes the row counts announced and watches for a
 * device that never stops sending; notTaken records values the profile refused. Afterwards
 * incompleteness compares these tallies with the steps a write of the same profile would take, and
 * words the difference as a verdict. clear resets all tallies and belongs before each new read.
 */
#include "link/ReadAllCheck.h"

#include <QStringList>
#include <algorithm>
#include <optional>

#include "common/ValueText.h"
#include "link/ParameterRef.h"
#include "link/WriteStream.h"
#include "profile/Profile.h"
#include "profile/WriteOrder.h"

namespace zeq {

namespace {

// The rows a count item announces; nothing for a text that is no count.
std::optional<int> rowCount(const QString& value) {
    const std::optional<double> n = ValueText::tryFiniteDouble(value);
    if (!n || *n < 0 || *n > 32767) return std::nullopt;
    return ValueText::roundToInt32(*n);
}

QString rowsText(const ParameterRef& table, int got, int count) {
    const QString shape = got < count
                              ? QStringLiteral("%1 came with %2 of its %3 rows")
                              : QStringLiteral("%1 came with %2 rows where its count announced %3");
    return shape.arg(table.text()).arg(got).arg(count);
}

// The values the profile read left out, as a phrase; empty when it left none out.
QString leftOutText(const Profile& read) {
    QList<ParameterRef> values;
    // The row stays 0, so several left-out rows of one table are given as a number of rows by
    // listText.
    for (const auto& [ipid, meterID] : read.valuesLeftOut()) values.append({ipid, meterID});
    if (values.isEmpty()) return {};
    return QStringLiteral("the values of ") + ParameterRef::listText(values) +
           QStringLiteral(" were left out: they hold control characters no document can hold");
}

// The words of a read that is not whole, from what it lacks.
QString warningOf(const QString& shortfall, bool readAgain) {
    return QStringLiteral("The profile read is incomplete: ") + shortfall +
           (readAgain ? QStringLiteral(". Read again before you write.") : QStringLiteral("."));
}

}  // namespace

bool ReadAllCheck::plainValue(ProfileParameterID ipid) {
    // received uses this to see whether a later arrival replaces a refused one, and incompleteness
    // to see what can be read again by itself. Rows and counts fail it because they mean something
    // only as part of their table.
    const int32_t id = int32_t(ipid);
    return ipid != ProfileParameterID::pid_Meter_Model_Number &&
           ipid != ProfileParameterID::pid_End_of_meter && id != 255 && !WriteOrder::isRowId(id) &&
           !WriteOrder::isCountId(id);
}

void ReadAllCheck::clear() {
    m_received.clear();
    m_announced.clear();
    m_notTaken.clear();
    m_items = 0;
    m_first = {};
    m_meterEnds = 0;
    m_endless.clear();
}

void ReadAllCheck::received(ProfileParameterID ipid, const QString& meterID, const QString& value) {
    const int32_t id = int32_t(ipid);
    const Key key{id, meterID};
    if (m_items++ == 0) m_first = key;
    if (id == 254) ++m_meterEnds;
    const int arrivals = ++m_received[key];
    // A fresh arrival of a plain value cancels earlier refusals of it. An item must therefore be
    // reported here before notTaken, or its own refusal would be wiped out.
    if (plainValue(ipid))
        m_notTaken.removeIf([&](const auto& item) {
            return item.first == ParameterRef{ipid, meterID};
        });
    // The first sign of an endless read is kept; later items do not overwrite it.
    if (m_endless.isEmpty()) m_endless = endlessBy(key, arrivals);
    if (!WriteOrder::isCountId(id)) return;
    // A count empties its table, as the profile stores it: the rows that count come after it.
    m_received.remove({id + 1, meterID});
    // Parameter 61 with value "3" sets 3 expected rows under id 62. A text that is no count drops
    // an earlier announcement, so the table's rows are then not compared with a stale number.
    if (const std::optional<int> rows = rowCount(value)) {
        m_announced[{id + 1, meterID}] = *rows;
    } else {
        m_announced.remove({id + 1, meterID});
    }
}

void ReadAllCheck::notTaken(ProfileParameterID ipid, const QString& meterID, const QString& value) {
    m_notTaken.append({{ipid, meterID}, value});
}

ReadAllCheck::Verdict ReadAllCheck::withCause(Verdict verdict, const QString& cause) {
    // Expects a verdict that already has a shortfall, as the cause is joined on with a semicolon.
    // The single parameters are cleared because a read with such a cause has to be repeated as a
    // whole.
    verdict.shortfall += QStringLiteral("; ") + cause;
    verdict.warning = warningOf(verdict.shortfall, true);
    verdict.readAgain = true;
    verdict.readSingly.clear();
    return verdict;
}

// Gives the reason why the read looks endless, or an empty text. The current item is already
// counted, hence the 1 taken off: a first item that returns as the 51st is reported after 50
// items.
QString ReadAllCheck::endlessBy(const Key& key, int arrivals) const {
    // A line that repeats a frame repeats it on its heels, never across a meter's end.
    if (key == m_first && m_meterEnds > 0)
        return QStringLiteral("it began the profile again after %1 items").arg(m_items - 1);
    const ParameterRef ref{ProfileParameterID(key.first), key.second};
    // Rows have a limit of their own, since a table rightly repeats its row id. Their tally
    // restarts with each count item, so a table sent twice with its count is not added up.
    if (WriteOrder::isRowId(key.first))
        return arrivals > MostRows
                   ? QStringLiteral("it sent more rows of %1 than any table holds").arg(ref.text())
                   : QString();
    return arrivals > MostArrivals
               ? QStringLiteral("it sent %1 more often than any profile holds it").arg(ref.text())
               : QString();
}

ReadAllCheck::Verdict ReadAllCheck::incompleteness(Profile& read) const {
    const auto steps = WriteStream::all(read);
    if (!steps)
        return {QStringLiteral("it could not be checked whether it came whole"),
                QStringLiteral("The profile read could not be checked: it cannot be told "
                               "whether it came whole. Read again before you write."),
                false,
                {}};
    // Keyed by the meter itself, whatever meter id its frames named it by.
    const auto fold = [&read](const QHash<Key, int>& raw) {
        QHash<Key, int> folded;
        // Tallies are added, not assigned: frames may have named one meter by more than one id.
        for (auto it = raw.cbegin(); it != raw.cend(); ++it)
            folded[{it.key().first, WriteStream::meterOf(read, it.key().second)}] += it.value();
        return folded;
    };
    const QHash<Key, int> received = fold(m_received);
    const QHash<Key, int> announced = fold(m_announced);
    QHash<Key, int> expected;
    QList<ParameterRef> missing;
    QStringList tables;
    for (const WriteStream::Step& step : *steps) {
        const int32_t id = int32_t(step.ipid);
        const Key key{id, WriteStream::meterOf(read, step.meterID)};
        // Rows are not matched step by step; each table is checked as a whole when its count step
        // comes by.
        if (id == 255 || WriteOrder::isRowId(id)) continue;  // the read ends on 255
        // Each step needs an arrival of its own: with two steps for a key and one arrival, the
        // first passes (1 > 1 is false) and the second is listed as missing (2 > 1).
        if (++expected[key] > received.value(key)) missing.append({step.ipid, step.meterID});
        const Key rows{id + 1, key.second};
        if (!WriteOrder::isCountId(id) || !announced.contains(rows)) continue;
        const int got = received.value(rows);
        // Too many rows are a fault as much as too few; rowsText picks the wording.
        if (got != announced.value(rows))
            tables.append(
                rowsText({ProfileParameterID(id + 1), step.meterID}, got, announced.value(rows)));
    }
    QList<ParameterRef> untaken;
    QStringList untakenWords;
    for (const auto& [ref, value] : m_notTaken) {
        // Both texts are filled in by one call, so a "%2" within the name or a "%1" within the
        // value is not replaced in turn.
        untakenWords.append(QStringLiteral("%1 came as \"%2\", which the profile cannot take")
                                .arg(ref.text(), value));
        untaken.append(ref);
    }
    const QString leftOut = leftOutText(read);
    if (missing.isEmpty() && tables.isEmpty() && untaken.isEmpty() && leftOut.isEmpty()) return {};
    QStringList what;
    if (!missing.isEmpty())
        what.append(QStringLiteral("the ZEQ did not send ") + ParameterRef::listText(missing));
    what += tables + untakenWords;
    // Settled before the left-out values are added: when they are all that is lacking, the warning
    // does not ask for another read.
    const bool readAgain = !what.isEmpty();
    if (!leftOut.isEmpty()) what.append(leftOut);
    const QString shortfall = what.join(QStringLiteral("; "));
    const auto single = [&](const ParameterRef& ref) {
        // Exactly one step must name the parameter. A refused item that no step names has 0 here
        // and also rules out reading singly.
        return expected.value({int32_t(ref.ipid), WriteStream::meterOf(read, ref.meterID)}) == 1 &&
               plainValue(ref.ipid);
    };
    // All or nothing: one table with a wrong number of rows, or one parameter that is not single,
    // leaves the list empty.
    const bool singly = tables.isEmpty() && std::all_of(missing.cbegin(), missing.cend(), single) &&
                        std::all_of(untaken.cbegin(), untaken.cend(), single);
    return {shortfall, warningOf(shortfall, readAgain), readAgain,
            singly ? missing + untaken : QList<ParameterRef>()};
}

}  // namespace zeq
