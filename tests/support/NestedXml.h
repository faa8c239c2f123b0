#pragma once

#include <QByteArray>

namespace zeq::test {

// `levels` elements <x>, each inside the one before, closed or, with `closed` false, left open
// (a document that is not well-formed).
inline QByteArray nestedElements(int levels, bool closed = true) {
    return QByteArray("<x>").repeated(levels) + (closed ? QByteArray("</x>").repeated(levels) : "");
}

}  // namespace zeq::test
