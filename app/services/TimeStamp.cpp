#include "app/services/TimeStamp.h"

namespace zeq::modTime {

namespace {

// Writes value as `width` decimal digits, zero-padded, ending just before `end`.
void putDigits(QChar* end, int value, int width) {
    for (int i = 0; i < width; ++i, value /= 10) *--end = QChar(u'0' + value % 10);
}

}  // namespace

QString TimeStamp(const ClockService& clock) {
    // Formatted by hand from the wall clock's fields read as UTC: the status log stamps every
    // poll cycle, and a zone lookup or the general date formatter costs more than the rest of
    // the line.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(clock.localMSecsSinceEpoch(), Qt::UTC);
    int year = 0;
    int month = 0;
    int day = 0;
    now.date().getDate(&year, &month, &day);  // one calendar reckoning for the three
    if (year < 0 || year > 9999) return now.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss:zzz"));
    const QTime time = now.time();
    QString stamp = QStringLiteral("0000-00-00T00:00:00:000");
    QChar* const text = stamp.data();
    putDigits(text + 4, year, 4);
    putDigits(text + 7, month, 2);
    putDigits(text + 10, day, 2);
    putDigits(text + 13, time.hour(), 2);
    putDigits(text + 16, time.minute(), 2);
    putDigits(text + 19, time.second(), 2);
    putDigits(text + 23, time.msec(), 3);
    return stamp;
}

}  // namespace zeq::modTime
