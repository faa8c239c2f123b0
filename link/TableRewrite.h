#pragma once

#include <QString>
#include <optional>

#include "link/WriteStream.h"
#include "profile/ProfileParameterID.h"

namespace zeq {

// The passes of a write-all through its tables. A table's count frame empties the table on the
// device and each row frame adds a row, so a row frame that went more than once (the device may
// have taken both copies) or was given up leaves the table in doubt. Once the write leaves such a
// table it goes back to the table's count and sends it again, whole, at most MaxRounds times.
// Plain values are set, not appended: sent again they need no repair.
class TableRewrite {
public:
    static constexpr int MaxRounds = 3;

    struct Table {
        ProfileParameterID countId{0};
        QString meterID;  // on its frames
    };

    void clear();
    // The frame about to go: a table's count begins a pass through that table.
    void sending(const WriteStream::Step& step);
    // A row frame of the table under way may not have been taken exactly once.
    void doubtful(const WriteStream::Step& row);
    // The table to send again before `next`, the frame the write goes on with: the table just
    // left, when its pass left it in doubt and it has rounds left.
    std::optional<Table> again(const WriteStream::Step& next);

private:
    bool isRowOf(const WriteStream::Step& step) const;

    std::optional<Table> m_table;  // the table under way, from its count on
    int m_rounds = 0;              // the passes it was sent again
    bool m_doubt = false;          // a row frame of this pass may not have been taken once
};

}  // namespace zeq
