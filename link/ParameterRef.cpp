/*
 * Turns references to parameters into phrases for messages. text names a single reference;
 * listText, rangesText and partsText condense lists by looking at neighbours, so the order of the
 * list decides what is merged. WriteOrder tells table rows and row counts from plain parameters,
 * and a count's table is the one whose row id is one higher. rangesText hands whatever forms no
 * range to listText, and listText and partsText fall back on text.
 */
#include "link/ParameterRef.h"

#include <QHash>
#include <QStringList>
#include <utility>

#include "profile/WriteOrder.h"

namespace zeq {

namespace {

// A table as the editor and the Options window show it, by the id of its rows.
QString tableName(int32_t rowId) {
    // Keys are row ids, not count ids. The table is built once, on the first call.
    static const QHash<int32_t, QString> names = {
        {62, QStringLiteral("the linearization table")},
        {64, QStringLiteral("the ratio table")},
        {68, QStringLiteral("the Cfactor/KFactor linearization table")},
        {71, QStringLiteral("the pressure table")},
        {74, QStringLiteral("the pressure differential table")},
        {76, QStringLiteral("the generic linearization table")},
        {82, QStringLiteral("the viscosity table")},
        {84, QStringLiteral("the density table")},
        {86, QStringLiteral("the viscosity coefficient table")},
        {89, QStringLiteral("column A of the compressability constants")},
        {91, QStringLiteral("column B of the compressability constants")},
        {93, QStringLiteral("column C of the compressability constants")},
        {95, QStringLiteral("column D of the compressability constants")},
        {101, QStringLiteral("the pressure correction coefficients")},
        {114, QStringLiteral("the PCB temperature table")},
        {116, QStringLiteral("the PCB oscillation table")},
        {131, QStringLiteral("the temperature table")},
        {163, QStringLiteral("the analog output 1 table")},
        {165, QStringLiteral("the analog calibration 1 table")},
        {171, QStringLiteral("the analog output 2 table")},
        {173, QStringLiteral("the analog calibration 2 table")},
        {179, QStringLiteral("the analog output 3 table")},
        {181, QStringLiteral("the analog calibration 3 table")},
        {187, QStringLiteral("the analog output 4 table")},
        {189, QStringLiteral("the analog calibration 4 table")},
        {194, QStringLiteral("the frequency output 1 table")},
        {202, QStringLiteral("the frequency output 2 table")},
        {211, QStringLiteral("the analog input 1 table")},
        {219, QStringLiteral("the analog input 2 table")},
        {223, QStringLiteral("the analog input 3 table")},
        {225, QStringLiteral("the Kestrix display screens")},
        {232, QStringLiteral("the Kestrix report texts")},
    };
    // A row id without an entry still gives a readable phrase; text adds the parameter number,
    // which tells such tables apart.
    return names.value(rowId, QStringLiteral("the table"));
}

QString ofMeter(const QString& meterID) {
    return QStringLiteral(" of meter ") + meterID;
}

// Neither a table's rows nor its row count.
bool isPlain(const ParameterRef& p) {
    // Plain parameters alone may form a range: a count and its rows have neighbouring ids (61 and
    // 62), and "parameters 61 and 62" would hide that a table is meant.
    const int32_t id = int32_t(p.ipid);
    return !WriteOrder::isRowId(id) && !WriteOrder::isCountId(id);
}

bool follows(const ParameterRef& next, const ParameterRef& p) {
    return isPlain(p) && isPlain(next) && next.meterID == p.meterID &&
           int32_t(next.ipid) == int32_t(p.ipid) + 1;
}

}  // namespace

QString ParameterRef::text() const {
    const int32_t id = int32_t(ipid);
    const QString parameter = QStringLiteral(" (parameter %1)").arg(id) + ofMeter(meterID);
    if (WriteOrder::isRowId(id)) {
        const QString table = tableName(id) + parameter;
        // Without a place the table as a whole is named; listText relies on this when it puts "a
        // row of" or a number of rows in front.
        return row > 0 ? QStringLiteral("row %1 of ").arg(row) + table : table;
    }
    // Count id 61 is named through row id 62, but the number in brackets stays 61, the parameter
    // really meant.
    if (WriteOrder::isCountId(id))
        return QStringLiteral("the row count of ") + tableName(id + 1) + parameter;
    return QStringLiteral("parameter %1").arg(id) + ofMeter(meterID);
}

QString ParameterRef::listText(const QList<ParameterRef>& parameters) {
    QStringList runs;
    for (qsizetype i = 0; i < parameters.size();) {
        // A run is a stretch of equal neighbours, with id, meter and row all the same. Equal
        // entries that are not adjacent make separate phrases, and rows 1 and 2 of a table are not
        // merged.
        const ParameterRef& p = parameters[i];
        qsizetype end = i + 1;
        while (end < parameters.size() && parameters[end] == p) ++end;
        const qsizetype times = end - i;
        if (p.row == 0 && WriteOrder::isRowId(int32_t(p.ipid))) {
            // Rows not told apart by their place: counted.
            runs.append((times == 1 ? QStringLiteral("a row of ")
                                    : QStringLiteral("%1 rows of ").arg(times)) +
                        p.text());
        } else {
            runs.append(times == 1 ? p.text()
                                   : p.text() + QStringLiteral(" (%1 times)").arg(times));
        }
        i = end;
    }
    return runs.join(QStringLiteral(", "));
}

QString ParameterRef::rangesText(const QList<ParameterRef>& parameters) {
    QStringList parts;
    QList<ParameterRef> others;
    // Entries outside any range wait in others so that listText can still count repeats among
    // them. They must be written out before a range is added, or the phrases would leave the order
    // of the list; the exchange also empties others for the next group.
    const auto flush = [&] {
        if (!others.isEmpty()) parts.append(listText(std::exchange(others, {})));
    };
    // Plain ids 1, 2, 3, 7, 7 of meter 00 give a range of three, then two single entries:
    // "parameters 1 to 3 of meter 00, parameter 7 of meter 00 (2 times)".
    for (qsizetype i = 0; i < parameters.size();) {
        qsizetype end = i + 1;
        while (end < parameters.size() && follows(parameters[end], parameters[end - 1])) ++end;
        if (end - i >= 2) {
            flush();
            const QString shape = end - i == 2 ? QStringLiteral("parameters %1 and %2")
                                               : QStringLiteral("parameters %1 to %2");
            // The meter id is appended after both numbers are filled in, so nothing in it can be
            // taken for a placeholder.
            parts.append(
                shape.arg(int32_t(parameters[i].ipid)).arg(int32_t(parameters[end - 1].ipid)) +
                ofMeter(parameters[i].meterID));
        } else {
            others.append(parameters[i]);
        }
        i = end;
    }
    flush();
    return parts.join(QStringLiteral(", "));
}

QString ParameterRef::partsText(const QList<ParameterRef>& parts) {
    QStringList names;
    QStringList rows;
    for (const ParameterRef& p : parts) {
        // Row numbers are set aside and named together after the other parts, wherever they stood
        // in the list. The table is not named with them, so the caller's sentence has to do it.
        if (p.row > 0) {
            rows.append(QString::number(p.row));
        } else if (WriteOrder::isCountId(int32_t(p.ipid))) {
            names.append(QStringLiteral("its row count"));
        } else {
            names.append(p.text());
        }
    }
    // Rows 2, 3, 4, 5 are a run, as 5 - 2 equals 4 - 1; rows 2, 4, 5 are not, as 3 differs from 2.
    // Only the ends and the number of rows are looked at, so the rows must come in ascending order
    // without repeats. Two rows are left to the "and" form.
    const bool run =
        rows.size() > 2 && rows.back().toInt() - rows.front().toInt() == rows.size() - 1;
    if (rows.size() == 1) {
        names.append(QStringLiteral("row ") + rows[0]);
    } else if (run) {
        names.append(QStringLiteral("rows %1 to %2").arg(rows.front(), rows.back()));
    } else if (!rows.isEmpty()) {
        // The last row is taken off before the rest is joined: 2, 4, 5 becomes "rows 2, 4 and 5".
        const QString last = rows.takeLast();
        names.append(QStringLiteral("rows ") + rows.join(QStringLiteral(", ")) +
                     QStringLiteral(" and ") + last);
    }
    return names.join(QStringLiteral(", "));
}

}  // namespace zeq
