#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// The wire form of requests and replies: bytes of code page 1252, summed for the checksum.
namespace zeq::LinkFrame {

inline constexpr char RequestStart = '{';
inline constexpr char ReplyStart = '$';
inline constexpr char ItemEnd = '}';
inline constexpr char FrameEnd = '\r';
// "$", bus id, meter id, checksum and CR: a shorter reply cannot be checked or addressed.
inline constexpr qsizetype MinReplyBytes = 8;

// Two upper-case hexadecimal digits of the byte sum modulo 256 ("abc" gives "26").
QByteArray checksum(const QByteArray& bytes);
// Upper-case hexadecimal, at least two digits ("0A", "2F", "13C").
QString HexPadded(int32_t value);
// "{" + bus + meter + items (with a final "}") + checksum + CR. A one-character bus id gets "0".
QByteArray request(const QString& busId, const QString& meterId, const QString& items);
// A request frame the link built, sent to `busId` instead: the same meter id and items.
QByteArray readdressed(const QByteArray& frame, const QString& busId);
// The value of leading hexadecimal digits of `text` (none gives 0), as the resend reads an id.
int32_t leadingHex(const QByteArray& text);
// The head of an item the link builds: its letter, its parameter id as HexPadded and "=".
QString itemHead(char16_t letter, int32_t id);
// The id of a request frame's first item, by its place after "{", bus id, meter id and letter
// (as far as it is hexadecimal digits: none gives 0).
int32_t requestId(const QByteArray& frame);

// The value of a text of hexadecimal digits only (either case); nothing otherwise.
std::optional<int32_t> hexValue(const QByteArray& text);

// A bus id is one or two hexadecimal digits.
bool isBusId(const QString& busId);
// Two bus ids of one or two hexadecimal digits, in either case, that name the same device.
bool sameBus(const QByteArray& a, const QByteArray& b);
// The bus id a text sent is for: a request frame's ("{" and four hexadecimal digits of bus and
// meter id), or a console request's (the text begins with them, as the device reads it); empty
// for a text of neither form.
QByteArray addressedBus(const QByteArray& sent);
// The meter id a text sent is for, found as addressedBus finds its bus id; empty for a text that
// names none.
QByteArray addressedMeter(const QByteArray& sent);
// Whether a text sent is the run poll of the device level: item "R00" to meter "00".
bool isDeviceRunPoll(const QByteArray& sent);
// A meter id is two hexadecimal digits ("00" the device level).
bool isMeterId(const QString& meterId);
// Text that could end an item or start a frame: "{", "}", "$" or any control character.
bool isSafeValue(const QString& value);
// Text that could start or end a frame: "{", "$" or any control character ("}" is allowed).
bool isSafeItems(const QString& items);
// The one check of every request the link control frames: why `items` followed by `value` cannot
// be framed safely for `busId` and `meterId`, empty when they can. `items` may separate items
// with "}", `value` may not (it would end its item early); the frame may not be longer than a
// device takes. The reason never quotes a text.
QString requestFault(const QString& busId, const QString& meterId, const QString& items,
                     const QString& value = QString());

// `text` with the access token after "?:" and "Erase All:" replaced by "****".
QString masked(const QString& text, const QString& token);

}  // namespace zeq::LinkFrame
