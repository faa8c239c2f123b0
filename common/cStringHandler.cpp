#include "common/cStringHandler.h"

#include <algorithm>

#include "common/VbError.h"

namespace zeq {

void cStringHandler::Append(QStringView text) {
    const qsizetype n = text.size();
    if (n <= 0) return;
    const qsizetype needed = qsizetype(m_used) + n;
    if (needed > m_capacity) {
        if (needed * 2 > INT32_MAX) throw VbError::overflow();
        QString larger(needed * 2, Qt::Uninitialized);
        std::copy_n(m_buffer.constData(), m_used, larger.data());
        m_buffer.swap(larger);
        m_capacity = int32_t(needed * 2);
    }
    std::copy_n(text.constData(), n, m_buffer.data() + m_used);
    m_used = int32_t(needed);
}

void cStringHandler::ClearBuffer() {
    m_used = 0;
    m_capacity = 0;
    m_buffer = QString();
}

}  // namespace zeq
