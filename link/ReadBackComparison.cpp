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

// A parameter of a meter as the keys of Values begin.
QString parameterKey(int32_t id, const QString& meter) {
    return QString::number(id) + u'/' + meter;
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
        const QString parameter = parameterKey(id, meter);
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

// The texts the device sent, by the keys of Values: in the stream's order, a table's rows
// counted again from its count, a count and a plain value as the device last sent them.
QHash<QString, QString> sentTexts(const Profile& read, const QList<ReadAllTries::Item>& items) {
    QHash<QString, QString> texts;
    QHash<QString, int> seen;
    for (const ReadAllTries::Item& item : items) {
        const int32_t id = int32_t(item.ipid);
        const QString meter = WriteStream::meterOf(read, item.meter);
        const QString parameter = parameterKey(id, meter);
        const bool count = WriteOrder::isCountId(id);
        if (count) seen.remove(parameterKey(id + 1, meter));
        // A comment line is the line its number names.
        bool numbered = false;
        const int line = item.value.section(u':', 0, 0).toInt(&numbered);
        const bool comment = item.ipid == ProfileParameterID::pid_Comment && numbered;
        const int occurrence = count ? 1 : comment ? line + 1 : ++seen[parameter];
        texts.insert(parameter + u'/' + QString::number(occurrence), item.value);
    }
    return texts;
}

// A row's fields after its number.
QString body(const QString& row) {
    return row.section(u':', 1);
}

// The differences found so far, and the tables compared whole.
struct Comparing {
    const Values& wrote;
    const Values& holds;
    const QHash<QString, QString>& texts;
    QList<ReadBackComparison::Difference> found;

    void add(const Values::Entry& e, const QString& text) {
        found.append({e.ref, e.meter, e.occurrence, text});
    }
    // The device's own text of an entry read, and quoted.
    QString text(const Values::Entry& r) const { return texts.value(r.key, r.value); }
    QString quote(const Values::Entry& r) const { return quoted(text(r)); }
    // The device lacks `w`, holds `heldQuoted` in its place, or holds `r` that was not written.
    void lacks(const Values::Entry& w) {
        add(w, QStringLiteral("the ZEQ does not hold ") + w.ref.text() +
                   QStringLiteral(" (written ") + quoted(w.value) + u')');
    }
    void other(const Values::Entry& w, const QString& heldQuoted) {
        add(w, w.ref.text() + QStringLiteral(" is ") + heldQuoted + QStringLiteral(", written ") +
                   quoted(w.value));
    }
    void extra(const Values::Entry& r) {
        add(r, r.ref.text() + QStringLiteral(": the ZEQ holds ") + quote(r) +
                   QStringLiteral(", not written"));
    }

    // The rows of the table of `count` in `values`, in order.
    static QList<const Values::Entry*> rows(const Values& values, const Values::Entry& count) {
        QList<const Values::Entry*> rows;
        Values::Entry row = count;
        row.ref.ipid = ProfileParameterID(int32_t(count.ref.ipid) + 1);
        for (int n = 1;; ++n) {
            row.key = parameterKey(int32_t(row.ref.ipid), count.meter) + u'/' + QString::number(n);
            const Values::Entry* found = values.find(row);
            if (!found) return rows;
            rows.append(found);
        }
    }

    // A row's fields after its number, as the device sent them.
    QString heldBody(const Values::Entry* r) const { return body(texts.value(r->key, r->value)); }
    // Whether row `r` held is row `w` written, whatever its number: a device numbers the rows it
    // holds.
    bool sameRow(int32_t rowId, const Values::Entry* w, const Values::Entry* r) const {
        return same(rowId, body(w->value), heldBody(r));
    }

    // Where the device holds the rows written, one of them sent twice on end (the line being no
    // part of it: taken twice), those rows named; false otherwise.
    bool heldTwice(int32_t rowId, const QList<const Values::Entry*>& written,
                   const QList<const Values::Entry*>& held) {
        QList<const Values::Entry*> once;
        QList<qsizetype> twice;
        for (qsizetype i = 0; i < held.size(); ++i) {
            if (i > 0 && same(rowId, heldBody(held[i]), heldBody(held[i - 1]))) {
                twice.append(i);
            } else {
                once.append(held[i]);
            }
        }
        if (once.size() != written.size()) return false;
        for (qsizetype i = 0; i < once.size(); ++i)
            if (!sameRow(rowId, written[i], once[i])) return false;
        for (const qsizetype i : twice) {
            const Values::Entry& row = *written[i - twice.indexOf(i) - 1];
            add(row, QStringLiteral("the ZEQ holds ") + row.ref.text() + QStringLiteral(" twice"));
        }
        return true;
    }

    // Where the rows held are each one written, in their order, the table named by the first
    // row it lacks, with the others it lacks; false otherwise.
    bool heldFewer(const Values::Entry& w, const QList<const Values::Entry*>& written,
                   const QList<const Values::Entry*>& held) {
        const int32_t rowId = int32_t(w.ref.ipid) + 1;
        QList<ParameterRef> lacking;
        qsizetype h = 0;
        for (const Values::Entry* row : written) {
            if (h < held.size() && sameRow(rowId, row, held[h])) {
                ++h;
            } else {
                lacking.append(row->ref);
            }
        }
        if (h != held.size()) return false;
        const ParameterRef table{ProfileParameterID(rowId), w.ref.meterID};
        add(*written[lacking.front().row - 1],
            table.text() +
                QStringLiteral(" holds %1 of the %2 rows written, not ")
                    .arg(held.size())
                    .arg(written.size()) +
                ParameterRef::partsText(lacking));
        return true;
    }

    // A table compared whole, from its count entry `w`: the count as the device sent it, then a
    // row it holds twice, the rows it holds of those written, or row by row.
    void table(const Values::Entry& w) {
        const int32_t id = int32_t(w.ref.ipid);
        if (!texts.contains(w.key)) {
            lacks(w);
        } else if (!same(id, w.value, texts.value(w.key))) {
            other(w, quoted(texts.value(w.key)));
        }
        const QList<const Values::Entry*> written = rows(wrote, w);
        const QList<const Values::Entry*> held = rows(holds, w);
        if (held.size() > written.size() && heldTwice(id + 1, written, held)) return;
        if (held.size() < written.size() && heldFewer(w, written, held)) return;
        for (qsizetype i = 0; i < std::max(held.size(), written.size()); ++i) {
            if (i >= held.size()) {
                lacks(*written[i]);
            } else if (i >= written.size()) {
                extra(*held[i]);
            } else if (!same(id + 1, written[i]->value, held[i]->value)) {
                other(*written[i], quote(*held[i]));
            }
        }
    }
};

}  // namespace

std::optional<QList<ReadBackComparison::Difference>> ReadBackComparison::compare(
    Profile& written, Profile& read, const QList<ReadAllTries::Item>* sent) {
    Profile held = asHeld(written);
    const std::optional<Values> wrote = valuesOf(held);
    const std::optional<Values> holds = valuesOf(read);
    if (!wrote || !holds) return std::nullopt;
    const QHash<QString, QString> texts = sent ? sentTexts(read, *sent) : QHash<QString, QString>();
    Comparing c{*wrote, *holds, texts, {}};
    for (const Values::Entry& w : wrote->entries) {
        const int32_t id = int32_t(w.ref.ipid);
        if (sent && WriteOrder::isCountId(id)) {
            c.table(w);
            continue;
        }
        if (sent && WriteOrder::isRowId(id)) continue;  // compared with its table
        const Values::Entry* r = holds->find(w);
        if (sent && !texts.contains(w.key)) {
            c.lacks(w);
        } else if (!r) {
            c.add(w, w.ref.text() + QStringLiteral(": written ") + quoted(w.value) +
                         QStringLiteral(", the ZEQ has none"));
        } else if (!same(id, w.value, c.text(*r))) {
            // The device's text, not the profile's rendering: a value it did not take reads as
            // the profile's default.
            c.other(w, c.quote(*r));
        }
    }
    for (const Values::Entry& r : holds->entries) {
        if (sent && WriteOrder::isRowId(int32_t(r.ref.ipid))) continue;
        if (!wrote->find(r)) c.extra(r);
    }
    return c.found;
}

QString ReadBackComparison::named(const QStringList& texts) {
    QString named = texts.mid(0, kNamedAtMost).join(QStringLiteral("; "));
    const qsizetype more = texts.size() - kNamedAtMost;
    if (more > 0) named += QStringLiteral("; and %1 more").arg(more);
    return named;
}

QString ReadBackComparison::named(const QList<Difference>& differences) {
    QStringList texts;
    for (const Difference& d : differences) texts.append(d.text);
    return named(texts);
}

QString ReadBackComparison::differences(Profile& written, Profile& read) {
    // A profile that cannot be rendered was not written; a read that cannot be has said so.
    const auto found = compare(written, read);
    if (!found || found->isEmpty()) return QString();
    return QStringLiteral("The ZEQ holds other values than this program last wrote to it (GUID:") +
           read.GUID() + QStringLiteral("): ") + named(*found) + u'.';
}

}  // namespace zeq
