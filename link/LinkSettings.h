#pragma once

#include <QString>
#include <cstdint>

namespace zeq {

// The link's settings under "options" of the program's settings root.
class LinkSettings {
public:
    // The device access token sent with protected reads and the write-all opening.
    static inline const QString DefaultAccessToken = QStringLiteral("0000");

    // "options\accesstoken", DefaultAccessToken when unset.
    static QString accessToken();
    // "options\ports\<number>": the device path a port number stands for; empty when unset.
    static QString portDevice(int16_t number);
};

}  // namespace zeq
