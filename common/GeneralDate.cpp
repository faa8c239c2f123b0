#include "common/GeneralDate.h"

#include <QRegularExpression>

namespace zeq {

namespace {

// The locale's long time form with its time-zone fields (t ... tttt) taken out.
QString longTimeFormat(const QLocale& locale) {
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
    return locale.timeFormat(QLocale::LongFormat).replace(zone, QStringLiteral(" ")).trimmed();
}

}  // namespace

QString GeneralDate::Text(const QDateTime& when, const QLocale& locale) {
    const QString date = locale.toString(when.date(), QLocale::ShortFormat);
    const QTime time = when.time();
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0) return date;
    return date + u' ' + locale.toString(time, longTimeFormat(locale));
}

}  // namespace zeq
