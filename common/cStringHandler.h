#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

namespace zeq {

// Growing text buffer: capacity doubles to twice the needed size when an append does not fit,
// Clear keeps the memory for the next text, so long texts are built in linear time.
class cStringHandler {
public:
    cStringHandler() = default;

    void Append(QStringView text);
    QString Value() const { return QString(m_buffer.constData(), m_used); }
    void Clear() { m_used = 0; }
    void ClearBuffer();
    int32_t Length() const { return m_used; }
    int32_t Capacity() const { return m_capacity; }

private:
    int32_t m_used = 0;
    int32_t m_capacity = 0;
    QString m_buffer;
};

}  // namespace zeq
