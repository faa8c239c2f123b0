#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace zeq {

// The editor's lists the profile report takes its names from, each in list order: the meter
// types (cmbMeterType), the output units of the analog outputs (cmbAnalogOut item 1) and of the
// frequency outputs (cmbFreqOut1 item 1), and the pressure units (cmbPress).
struct ReportLists {
    QStringList meterTypes;
    QStringList analogOutputUnits;
    QStringList frequencyOutputUnits;
    QStringList pressureUnits;

    // Entry n of a list, counted from 1; an empty text for a number the list has no entry for.
    static QString entry(const QStringList& list, int64_t n) {
        return n >= 1 && n <= list.size() ? list[qsizetype(n - 1)] : QString();
    }
};

}  // namespace zeq
