#include "app/services/TimeStamp.h"

namespace zeq::modTime {

QString TimeStamp(const ClockService& clock) {
    return clock.now().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss:zzz"));
}

}  // namespace zeq::modTime
