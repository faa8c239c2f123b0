#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace zeq {

// A date and time in the system's general date form: the short date, then the long time
// without a time zone; at midnight the date alone. Shared by every text that stamps the time.
class GeneralDate {
public:
    static QString Text(const QDateTime& when, const QLocale& locale = QLocale::system());
};

}  // namespace zeq
