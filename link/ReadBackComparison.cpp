#include "link/ReadBackComparison.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>

#include "common/ValueText.h"
#include "link/ParameterRef.h"
#include "link/WriteStream.h"
#include "profile/Profile.h"
#include "profile/WriteOrder.h"

namespace zeq {

namespace {

constexpr int kNamedAtMost = 8;

// The parameters whose values are texts, compared as they stand: GUID, model and serial
// numbers, bus and meter ids, comment lines, the fluid's name, the Kestrix rows.
bool isText(int32_t id) {
    static const QSet<int32_t> texts = {1, 2, 3, 5, 10, 11, 12, 13, 80, 225, 232};
    return texts.contains(id);
}

bool leftOut(int32_t id) {
    return id == int32_t(ProfileParameterID::pid_RTC) || id == 255;
}

// Equal values: field by field (a row is "k:x:y"), a pair of numbers by their value.
bool same(int32_t id, const QString& a, const QString& b) {
    if (a == b) return true;
    if (isText(id)) return false;
    const QStringList left = a.split(u':');
    const QStringList right = b.split(u':');
    if (left.size() != right.size()) return false;
    for (qsizetype i = 0; i < left.size(); ++i) {
        if (left[i] == right[i]) continue;
        const std::optional<double> x = ValueText::tryFiniteDouble(left[i]);
        const std::optional<double> y = ValueText::tryFiniteDouble(right[i]);
        if (!x || !y || *x != *y) return false;
    }
    return true;
}

// The values of a profile's write-all frames by parameter, meter and occurrence (a table's
// rows, a meter's comment lines), in the order they go. Each is named as its frame names it, and
// found by the meter itself, whatever meter id its frame gave.
struct Values {
    struct Entry {
        ParameterRef ref;
        QString meter;
        int occurrence = 0;
        QString key;
        QString value;
    };
    QList<Entry> entries;
    QHash<QString, qsizetype> index;

    const Entry* find(const Entry& like) const {
        const auto at = index.constFind(like.key);
        return at == index.constEnd() ? nullptr : &entries[*at];
    }
};

std::optional<Values> valuesOf(Profile& profile) {
    const auto steps = WriteStream::all(profile);
    if (!steps) return std::nullopt;
    Values values;
    QHash<QString, int> seen;
    for (const WriteStream::Step& step : *steps) {
        const int32_t id = int32_t(step.ipid);
        if (leftOut(id)) continue;
        const QString meter = WriteStream::meterOf(profile, step.meterID);
        const QString parameter = QStringLiteral("%1/%2").arg(id).arg(meter);
        const int occurrence = ++seen[parameter];
        ParameterRef ref{step.ipid, step.meterID};
        if (WriteOrder::isRowId(id)) ref.row = int16_t(occurrence);
        const QString key = parameter + u'/' + QString::number(occurrence);
        values.index.insert(key, values.entries.size());
        values.entries.append({ref, meter, occurrence, key, step.value});
    }
    return values;
}

// What a write-all of `written` leaves on a device that keeps every frame it is sent.
Profile asHeld(Profile& written) {
    Profile held;
    WriteStream::storeAll(written, held);
    return held;
}

QString quoted(const QString& value) {
    return u'"' + value + u'"';
}

}  // namespace

std::optional<QList<ReadBackComparison::Difference>> ReadBackComparison::compare(
    Profile& written, Profile& read) {
    Profile held = asHeld(written);
    const std::optional<Values> wrote = valuesOf(held);
    const std::optional<Values> holds = valuesOf(read);
    if (!wrote || !holds) return std::nullopt;
    QList<Difference> found;
    const auto add = [&found](const Values::Entry& e, const QString& text) {
        found.append({e.ref, e.meter, e.occurrence, e.ref.text() + text});
    };
    for (const Values::Entry& w : wrote->entries) {
        const Values::Entry* r = holds->find(w);
        if (!r) {
            add(w, QStringLiteral(": written ") + quoted(w.value) +
                       QStringLiteral(", the ZEQ has none"));
        } else if (!same(int32_t(w.ref.ipid), w.value, r->value)) {
            add(w, QStringLiteral(" is ") + quoted(r->value) + QStringLiteral(", written ") +
                       quoted(w.value));
        }
    }
    for (const Values::Entry& r : holds->entries) {
        if (!wrote->find(r))
            add(r, QStringLiteral(": the ZEQ holds ") + quoted(r.value) +
                       QStringLiteral(", not written"));
    }
    return found;
}

QString ReadBackComparison::named(const QList<Difference>& differences) {
    QStringList texts;
    for (qsizetype i = 0; i < std::min<qsizetype>(differences.size(), kNamedAtMost); ++i)
        texts.append(differences[i].text);
    QString named = texts.join(QStringLiteral("; "));
    const qsizetype more = differences.size() - kNamedAtMost;
    if (more > 0) named += QStringLiteral("; and %1 more").arg(more);
    return named;
}

QString ReadBackComparison::differences(Profile& written, Profile& read) {
    // A profile that cannot be rendered was not written; a read that cannot be has said so.
    const auto found = compare(written, read);
    if (!found || found->isEmpty()) return QString();
    return QStringLiteral("The ZEQ holds other values than this program last wrote to it (GUID:") +
           read.GUID() + QStringLiteral("): ") + named(*found) + u'.';
}

}  // namespace zeq
