#include "link/ReadAllCheck.h"

#include <QStringList>

#include "common/ValueText.h"
#include "link/ParameterRef.h"
#include "link/WriteStream.h"
#include "profile/WriteOrder.h"

namespace zeq {

namespace {

// The rows a count item announces; 0 for a text that is no count.
int rowCount(const QString& value) {
    const std::optional<double> n = ValueText::tryFiniteDouble(value);
    return n && *n >= 1 && *n <= 32767 ? ValueText::roundToInt32(*n) : 0;
}

}  // namespace

void ReadAllCheck::clear() {
    m_received.clear();
    m_announced.clear();
}

void ReadAllCheck::received(ProfileParameterID ipid, const QString& meterID, const QString& value) {
    const int32_t id = int32_t(ipid);
    ++m_received[{id, meterID}];
    if (WriteOrder::isRowId(id + 1)) m_announced[{id + 1, meterID}] = rowCount(value);
}

QString ReadAllCheck::incompleteness(Profile& read) const {
    const auto steps = WriteStream::all(read);
    if (!steps)
        return QStringLiteral(
            "The profile read could not be checked: it cannot be told "
            "whether it came whole. Read again before you write.");
    // Keyed by the meter itself, whatever meter id its frames named it by.
    const auto fold = [&read](const QHash<Key, int>& raw) {
        QHash<Key, int> folded;
        for (auto it = raw.cbegin(); it != raw.cend(); ++it)
            folded[{it.key().first, WriteStream::meterOf(read, it.key().second)}] += it.value();
        return folded;
    };
    const QHash<Key, int> received = fold(m_received);
    const QHash<Key, int> announced = fold(m_announced);
    QHash<Key, int> expected;
    QList<ParameterRef> missing;
    QStringList shortTables;
    for (const WriteStream::Step& step : *steps) {
        const int32_t id = int32_t(step.ipid);
        const Key key{id, WriteStream::meterOf(read, step.meterID)};
        if (id == 255 || WriteOrder::isRowId(id)) continue;  // the read ends on 255
        if (++expected[key] > received.value(key)) missing.append({step.ipid, step.meterID});
        if (!WriteOrder::isRowId(id + 1)) continue;
        const Key rows{id + 1, key.second};
        const int got = received.value(rows);
        if (got < announced.value(rows)) {
            shortTables.append(
                QStringLiteral("%1 came with %2 of its %3 rows")
                    .arg(ParameterRef{ProfileParameterID(id + 1), step.meterID}.text())
                    .arg(got)
                    .arg(announced.value(rows)));
        }
    }
    if (missing.isEmpty() && shortTables.isEmpty()) return QString();
    QStringList what;
    if (!missing.isEmpty())
        what.append(QStringLiteral("the ZEQ did not send ") + ParameterRef::listText(missing));
    what += shortTables;
    return QStringLiteral("The profile read is incomplete: ") + what.join(QStringLiteral("; ")) +
           QStringLiteral(". Read again before you write.");
}

}  // namespace zeq
