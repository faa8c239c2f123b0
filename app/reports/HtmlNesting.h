#pragma once

#include <QByteArrayView>
#include <QString>

namespace zeq {

// How deep the HTML of a report template nests, measured as the word processor reads it: an
// element left open encloses what follows, "/>" or a void element (br, img...) encloses nothing,
// an end tag closes the elements open since its start tag, and a p, li, td, th, tr, dt, dd,
// option, thead, tbody or tfoot closes the one of its kind still open in the same block. The
// word processor's time grows with the square of the elements' depth and doubles with each table
// nested in a table, so a template is refused past a bound on either; within them its time grows
// with its size alone.
class HtmlNesting {
public:
    static constexpr int MaxDepth = 64;
    static constexpr int MaxTables = 8;

    struct TooDeep {
        qsizetype at = -1;  // where the start tag that went past a bound begins; -1: none did
        QString why;        // "nests tables more than 8 deep"
        explicit operator bool() const { return at >= 0; }
    };

    static TooDeep check(QByteArrayView html);
};

}  // namespace zeq
