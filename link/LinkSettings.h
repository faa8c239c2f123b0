#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace zeq {

// The link's settings under "options" of the program's settings root.
class LinkSettings {
public:
    // The device access token sent with protected reads and the write-all opening.
    static inline const QString DefaultAccessToken = QStringLiteral("0000");

    // "options\accesstoken", DefaultAccessToken when unset, as stored: what is masked where
    // frames show.
    static QString accessToken();
    // The stored token, when it can be sent; nothing, with `fault` set (never quoting the
    // token), when it holds characters that could end an item or start a frame.
    static std::optional<QString> sendableAccessToken(QString& fault);
    // "options\answertime": how long the link waits for an answer to begin before it sends a
    // frame again, in ms; the default NoResponseMs, a stored value kept within MinAnswerMs to
    // MaxAnswerMs.
    static int answerTime();
    static void setAnswerTime(int ms);
    // "options\ports\<number>": the device path a port number stands for; empty when unset.
    static QString portDevice(int16_t number);
};

}  // namespace zeq
