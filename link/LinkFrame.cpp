/*
 * Builds the frames the link sends, picks apart texts already sent, and decides beforehand whether
 * ids, items and a value can be framed at all. Building runs from QString through code page 1252
 * to bytes, and the checksum is taken over those bytes, since they are what travels. The parsing
 * helpers share addressOf, which accepts a framed request and a bare console text alike. No state
 * is kept; request does not check its input, so requestFault has to be asked first.
 */
#include "link/LinkFrame.h"

#include <algorithm>

#include "common/Cp1252.h"
#include "link/LinkIntervals.h"

namespace zeq::LinkFrame {

namespace {
int hexDigit(char32_t c) {
    if (c >= '0' && c <= '9') return int(c - '0');
    if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
    return -1;
}

// "{", bus id, meter id, the final "}", checksum and CR around the items of a request.
constexpr qsizetype FrameOverhead = 9;

// Why items and value would make a frame longer than a device takes (its longest frame is the
// link's own receive limit); empty when they fit.
QString lengthFault(const QString& items, const QString& value) {
    // With no items, room is 4096 - 9 = 4087. Long items can drive it below zero; then even an
    // empty value fails the test and the items get the blame, while a value given as well is told
    // that 0 characters fit.
    const qsizetype room = LinkIntervals::MaxFrameBytes - FrameOverhead - items.size();
    if (value.size() <= room) return QString();
    if (value.isEmpty()) {
        return QStringLiteral("Request is %1 characters long; at most %2 fit in one frame")
            .arg(items.size())
            .arg(LinkIntervals::MaxFrameBytes - FrameOverhead);
    }
    return QStringLiteral("Value is %1 characters long; at most %2 fit in one frame")
        .arg(value.size())
        .arg(std::max<qsizetype>(room, 0));
}

// Bus id and meter id of a text sent, in upper case; empty when it names none.
QByteArray addressOf(const QByteArray& sent) {
    const QByteArray address = sent.startsWith(RequestStart) ? sent.mid(1, 4) : sent.left(4);
    // The test is whether hexValue returned a value, not what it is, so "0000" counts as an
    // address.
    return address.size() == 4 && hexValue(address) ? address.toUpper() : QByteArray();
}

// What follows the bus id and meter id of a text sent.
QByteArray afterAddress(const QByteArray& sent) {
    return sent.mid(sent.startsWith(RequestStart) ? 5 : 4);
}

bool hasControl(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return true;
    }
    return false;
}
}  // namespace

QByteArray checksum(const QByteArray& bytes) {
    unsigned sum = 0;
    // The cast keeps bytes above 0x7F positive where char is signed; without it they would lower
    // the sum.
    for (char b : bytes) sum += static_cast<unsigned char>(b);
    return QByteArray::number(sum % 256, 16).toUpper().rightJustified(2, '0');
}

QString HexPadded(int32_t value) {
    // Going through unsigned turns a negative value into its eight-digit two's complement form (-1
    // gives "FFFFFFFF") instead of a minus sign.
    return QString::number(static_cast<uint32_t>(value), 16).toUpper().rightJustified(2, u'0');
}

// Bus "1", meter "01" and items "R00=" become "0101R00=}", whose bytes sum to 558; 558 modulo 256
// is 46, so the frame is "{0101R00=}2E" and CR. The opening "{" is not part of the sum.
QByteArray request(const QString& busId, const QString& meterId, const QString& items) {
    QString message = (busId.size() == 1 ? QStringLiteral("0") + busId : busId) + meterId + items;
    if (!message.endsWith(QLatin1Char(ItemEnd))) message += QLatin1Char(ItemEnd);
    const QByteArray bytes = Cp1252::encode(message);
    return RequestStart + bytes + checksum(bytes) + FrameEnd;
}

QByteArray readdressed(const QByteArray& frame, const QString& busId) {
    // "{", two digits of bus id, then meter id and items up to the checksum and CR.
    const QByteArray body = frame.mid(3, frame.size() - 6);
    // Only the new bus id is encoded: the body comes from a finished frame and is in code page
    // 1252 already. The checksum must be made anew because it covers the bus id.
    const QByteArray bytes =
        Cp1252::encode(busId.size() == 1 ? QStringLiteral("0") + busId : busId) + body;
    return RequestStart + bytes + checksum(bytes) + FrameEnd;
}

int32_t leadingHex(const QByteArray& text) {
    int32_t value = 0;
    for (char c : text) {
        const int digit = hexDigit(static_cast<unsigned char>(c));
        if (digit < 0) break;
        value = value * 16 + digit;
    }
    return value;
}

QString itemHead(char16_t letter, int32_t id) {
    return QChar(letter) + HexPadded(id) + u'=';
}

int32_t requestId(const QByteArray& frame) {
    // "{" is at offset 0, the bus id at 1, the meter id at 3 and the letter at 5, so the id starts
    // at 6.
    return leadingHex(frame.mid(6, 2));
}

std::optional<int32_t> hexValue(const QByteArray& text) {
    // Seven digits reach at most 0xFFFFFFF, which leadingHex can build up in an int32_t without
    // overflow.
    if (text.isEmpty() || text.size() > 7) return std::nullopt;
    for (char c : text) {
        if (hexDigit(static_cast<unsigned char>(c)) < 0) return std::nullopt;
    }
    return leadingHex(text);
}

bool isBusId(const QString& busId) {
    if (busId.isEmpty() || busId.size() > 2) return false;
    for (QChar c : busId) {
        if (hexDigit(c.unicode()) < 0) return false;
    }
    return true;
}

bool sameBus(const QByteArray& a, const QByteArray& b) {
    const auto first = a.size() <= 2 ? hexValue(a) : std::nullopt;
    // "1" and "01", or "a" and "0A", match because values are compared, not texts. Testing first
    // keeps two invalid ids from matching as two empty optionals.
    return first && first == (b.size() <= 2 ? hexValue(b) : std::nullopt);
}

QByteArray addressedBus(const QByteArray& sent) {
    return addressOf(sent).left(2);
}

QByteArray addressedMeter(const QByteArray& sent) {
    return addressOf(sent).mid(2);
}

bool isDeviceRunPoll(const QByteArray& sent) {
    // afterAddress cuts by position without looking at the address, so the meter test comes first
    // and rules out a text that has none.
    return addressedMeter(sent) == "00" && afterAddress(sent).startsWith("R00=");
}

bool isMeterId(const QString& meterId) {
    return meterId.size() == 2 && hexDigit(meterId[0].unicode()) >= 0 &&
           hexDigit(meterId[1].unicode()) >= 0;
}

bool isSafeValue(const QString& value) {
    return isSafeItems(value) && !value.contains(u'}');
}

bool isSafeItems(const QString& items) {
    return !items.contains(u'{') && !items.contains(u'$') && !hasControl(items);
}

QString requestFault(const QString& busId, const QString& meterId, const QString& items,
                     const QString& value) {
    if (!isBusId(busId)) return QStringLiteral("Bus id must be one or two hexadecimal digits");
    if (!isMeterId(meterId)) return QStringLiteral("Meter id must be two hexadecimal digits");
    // Length is judged for items and value together, since they share one frame; the characters
    // are judged apart, because "}" may stand in items but not in value.
    if (const QString fault = lengthFault(items, value); !fault.isEmpty()) return fault;
    if (!isSafeItems(items)) return QStringLiteral("Request holds characters that cannot be sent");
    if (!isSafeValue(value)) return QStringLiteral("Value holds characters that cannot be sent");
    return QString();
}

QString masked(const QString& text, const QString& token) {
    // An empty token would match right after every lead and insert asterisks where nothing was
    // hidden.
    if (token.isEmpty()) return text;
    QString result = text;
    for (const QString& lead : {QStringLiteral("?:"), QStringLiteral("Erase All:")}) {
        // The token is replaced only directly behind its lead, so the same digits elsewhere in a
        // frame stay readable.
        result.replace(lead + token, lead + QStringLiteral("****"));
    }
    return result;
}

}  // namespace zeq::LinkFrame
