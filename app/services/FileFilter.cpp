/*
 * Rewrites "Text|*.a;*.b" as "Text (*.a *.b)" and picks an entry of the resulting list by its
 * position.
 */
#include "app/services/FileFilter.h"

namespace zeq::FileFilter {

QStringList ToNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList nameFilters;
    // Takes two parts at a time. An empty filter splits into one empty part, which has no partner,
    // so the list stays empty.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString patterns =
            parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        const QString bracketed = QStringLiteral("(") + patterns + QStringLiteral(")");
        // The outer trim removes the leading space that an empty description would leave.
        nameFilters << (description.endsWith(bracketed)
                            ? description
                            : (description + QLatin1Char(' ') + bracketed).trimmed());
    }
    return nameFilters;
}

QString Selected(const QStringList& nameFilters, int filterIndex) {
    if (nameFilters.isEmpty()) return QString();
    if (filterIndex < 1 || filterIndex > nameFilters.size()) return nameFilters.first();
    return nameFilters[filterIndex - 1];
}

}  // namespace zeq::FileFilter
