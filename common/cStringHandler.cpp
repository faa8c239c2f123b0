/*
 * Allocates the append buffer's memory and gives it back on a full clear.
 */
#include "common/cStringHandler.h"

#include "common/VbError.h"

namespace zeq {

void cStringHandler::grow(qsizetype needed) {
    // Capacity is kept as int32_t, so a doubled size beyond that range raises Overflow before the
    // buffer is touched.
    if (needed * 2 > INT32_MAX) throw VbError::overflow();
    QString larger(needed * 2, Qt::Uninitialized);
    std::copy_n(m_buffer.constData(), m_used, larger.data());
    m_buffer.swap(larger);
    m_capacity = int32_t(needed * 2);
}

void cStringHandler::ClearBuffer() {
    m_used = 0;
    m_capacity = 0;
    m_buffer = QString();
}

}  // namespace zeq
