/*
 * Holds one table at a time: sending() opens it at its count frame, doubtful() marks it, and once
 * the next frame is not one of its rows, again() returns it for another pass or forgets it.
 */
#include "link/TableRewrite.h"

#include "profile/WriteOrder.h"

namespace zeq {

void TableRewrite::clear() {
    m_table.reset();
    m_rounds = 0;
    m_doubt = false;
}

bool TableRewrite::isRowOf(const WriteStream::Step& step) const {
    return m_table && int32_t(step.ipid) == int32_t(m_table->countId) + 1 &&
           step.meterID == m_table->meterID;
}

void TableRewrite::sending(const WriteStream::Step& step) {
    if (!WriteOrder::isRowId(int32_t(step.ipid) + 1)) return;
    const bool sameTable = m_table && m_table->countId == step.ipid &&
                           m_table->meterID == step.meterID;
    // The round count stays, so repeated passes add up towards MaxRounds.
    if (sameTable) return;  // the table goes again
    m_table = Table{step.ipid, step.meterID};
    m_rounds = 0;
    m_doubt = false;
}

void TableRewrite::doubtful(const WriteStream::Step& row) {
    if (isRowOf(row)) m_doubt = true;
}

std::optional<TableRewrite::Table> TableRewrite::again(const WriteStream::Step& next) {
    if (!m_table || isRowOf(next)) return std::nullopt;
    // Rounds 0, 1 and 2 each allow another pass; at 3 the table is dropped even if still in doubt.
    if (m_doubt && m_rounds < MaxRounds) {
        ++m_rounds;
        m_doubt = false;
        return m_table;
    }
    clear();
    return std::nullopt;
}

}  // namespace zeq
