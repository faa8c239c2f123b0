#pragma once

#include <QString>
#include <QStringView>
#include <algorithm>
#include <cstdint>

namespace zeq {

// Growing text buffer: capacity doubles to twice the needed size when an append does not fit,
// Clear keeps the memory for the next text, so long texts are built in linear time.
class cStringHandler {
public:
    cStringHandler() = default;

    // Inline: a log line is built of many short pieces.
    void Append(QStringView text) {
        if (text.isEmpty()) return;
        const qsizetype needed = qsizetype(m_used) + text.size();
        if (needed > m_capacity) grow(needed);
        std::copy_n(text.data(), text.size(), m_buffer.data() + m_used);
        m_used = int32_t(needed);
    }
    QString Value() const { return QString(m_buffer.constData(), m_used); }
    void Clear() { m_used = 0; }
    void ClearBuffer();
    int32_t Length() const { return m_used; }
    int32_t Capacity() const { return m_capacity; }

private:
    // Room for twice `needed` characters, the text kept.
    void grow(qsizetype needed);

    int32_t m_used = 0;
    int32_t m_capacity = 0;
    QString m_buffer;
};

}  // namespace zeq
