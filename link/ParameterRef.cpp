#include "link/ParameterRef.h"

#include <QStringList>

namespace zeq {

QString ParameterRef::text() const {
    const QString parameter =
        QStringLiteral("parameter %1 of meter %2").arg(int32_t(ipid)).arg(meterID);
    return row > 0 ? QStringLiteral("row %1 of ").arg(row) + parameter : parameter;
}

QString ParameterRef::listText(const QList<ParameterRef>& parameters) {
    QStringList runs;
    for (qsizetype i = 0; i < parameters.size();) {
        qsizetype end = i + 1;
        while (end < parameters.size() && parameters[end] == parameters[i]) ++end;
        const qsizetype times = end - i;
        runs.append(times == 1 ? parameters[i].text()
                               : parameters[i].text() + QStringLiteral(" (%1 times)").arg(times));
        i = end;
    }
    return runs.join(QStringLiteral(", "));
}

}  // namespace zeq
