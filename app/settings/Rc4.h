#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <cstdint>

namespace zeq {

// The RC4 stream cipher. Enciphering and deciphering are the same operation; one object carries
// the key stream on across calls.
class Rc4 {
public:
    // A key of 1 to 256 bytes.
    explicit Rc4(QByteArrayView key);

    QByteArray process(QByteArrayView data);

private:
    std::array<uint8_t, 256> m_state{};
    uint8_t m_i = 0;
    uint8_t m_j = 0;
};

}  // namespace zeq
