/*
 * Shuffles a 256-byte table by the key, then XORs data with bytes drawn from it; deciphering needs
 * a new object with the same key, because process() moves the state on.
 */
#include "app/settings/Rc4.h"

#include <QtGlobal>
#include <numeric>
#include <utility>

namespace zeq {

Rc4::Rc4(QByteArrayView key) {
    Q_ASSERT(!key.isEmpty() && key.size() <= 256);
    std::iota(m_state.begin(), m_state.end(), uint8_t{0});
    uint8_t j = 0;
    for (size_t i = 0; i < m_state.size(); ++i) {
        // The key repeats: with 5 bytes, i = 7 takes key[2]. The cast wraps j at 256.
        j = uint8_t(j + m_state[i] + uint8_t(key[qsizetype(i) % key.size()]));
        std::swap(m_state[i], m_state[j]);
    }
}

QByteArray Rc4::process(QByteArrayView data) {
    QByteArray out(data.size(), Qt::Uninitialized);
    for (qsizetype n = 0; n < data.size(); ++n) {
        m_i = uint8_t(m_i + 1);
        m_j = uint8_t(m_j + m_state[m_i]);
        std::swap(m_state[m_i], m_state[m_j]);
        const uint8_t k = m_state[uint8_t(m_state[m_i] + m_state[m_j])];
        out[n] = char(uint8_t(data[n]) ^ k);
    }
    return out;
}

}  // namespace zeq
