#pragma once

#include <QString>

namespace zeq {

// One table point: the two values exactly as entered or received; nothing is scaled.
struct XYPoint {
    QString X;
    QString Y;

    friend bool operator==(const XYPoint&, const XYPoint&) = default;
};

}  // namespace zeq
