#pragma once

#include <QString>

namespace zeq::ProgramVersion {

// The program's own version number, shown by the About box.
constexpr int Major = 1;
constexpr int Minor = 0;
constexpr int Revision = 0;

inline QString text() {
    return QString::number(Major) + u'.' + QString::number(Minor) + u'.' + QString::number(Revision);
}

}  // namespace zeq::ProgramVersion
