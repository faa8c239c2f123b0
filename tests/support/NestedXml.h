#pragma once

#include <QByteArray>

namespace zeq::test {

// A declaration the parser passes over, whose internal subset holds a processing instruction with
// a "<" in it: a scan of the text that follows declarations by their brackets loses its way there.
inline const QByteArray kDoctypeLine = QByteArrayLiteral("<!DOCTYPE x [<?x < ?>]>");

// `levels` elements <x>, each inside the one before, closed or, with `closed` false, left open
// (a document that is not well-formed).
inline QByteArray nestedElements(int levels, bool closed = true) {
    return QByteArray("<x>").repeated(levels) + (closed ? QByteArray("</x>").repeated(levels) : "");
}

}  // namespace zeq::test
