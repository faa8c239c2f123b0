/*
 * Turns request frames and console lines into a Request and builds the reply text that goes back.
 * Both parsers cut their items with parseItem(), and sum() serves the checking of requests as well
 * as the writing of replies. Nothing here keeps state between calls.
 */
#include "tools/zeqsim/SimCodec.h"

#include <algorithm>
#include <cctype>

namespace zeq::sim::SimCodec {

namespace {
std::optional<Item> parseItem(const QByteArray& piece) {
    const qsizetype eq = piece.indexOf('=');
    // The "=" must come after the letter and at least one id digit, so "P=1" is refused; an empty
    // value is allowed.
    if (piece.size() < 2 || eq < 2) return std::nullopt;
    bool ok = false;
    const int id = piece.mid(1, eq - 1).toInt(&ok, 16);
    if (!ok) return std::nullopt;
    return Item{piece.at(0), id, piece.mid(eq + 1)};
}
bool isHex(const QByteArray& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}
}  // namespace

QByteArray sum(const QByteArray& bytes) {
    int total = 0;
    for (unsigned char b : bytes) total = (total + b) & 0xFF;
    static const char digits[] = "0123456789ABCDEF";
    const char pair[] = {digits[total >> 4], digits[total & 0xF]};
    return QByteArray(pair, 2);
}

std::optional<Request> parseRequest(const QByteArray& frame) {
    // The shortest frame is "{", four id digits, two checksum digits and CR: 8 bytes and no items.
    // In "{0100P05=?}6F" + CR the body is "0100P05=?}", whose bytes add up to 623, and 623 modulo
    // 256 is 6F.
    if (frame.size() < 8 || frame.front() != '{' || frame.back() != '\r') return std::nullopt;
    const QByteArray body = frame.mid(1, frame.size() - 4);
    if (sum(body) != frame.mid(frame.size() - 3, 2)) return std::nullopt;
    Request request{body.left(2), body.mid(2, 2), {}};
    QList<QByteArray> pieces = body.mid(4).split('}');
    // The split leaves an empty piece after the closing "}"; parseItem() would refuse it and with
    // it the whole request.
    pieces.removeLast();
    for (const QByteArray& piece : pieces) {
        const auto parsed = parseItem(piece);
        if (!parsed) return std::nullopt;
        request.items.append(*parsed);
    }
    return request;
}

std::optional<Request> parseConsoleRequest(const QByteArray& line) {
    const QByteArray address = line.left(4);
    const auto parsed = parseItem(line.mid(4));
    if (address.size() < 4 || !isHex(address) || !parsed) return std::nullopt;
    return Request{address.left(2), address.mid(2), {*parsed}};
}

QByteArray reply(const QByteArray& bus, const QByteArray& meter, const QByteArray& items,
                 ChecksumStyle style) {
    const QByteArray body = bus + meter + items;
    QByteArray check = sum(body);
    // An "x" adds 120, so the sum modulo 256 is sure to differ from the right one.
    if (style == ChecksumStyle::Wrong) check = sum(body + 'x');
    if (style == ChecksumStyle::LowerCase) check = check.toLower();
    return '$' + body + check + '\r';
}

QByteArray item(char letter, int id, const QByteArray& value) {
    return letter + QByteArray::number(id, 16).toUpper().rightJustified(2, '0') + '=' + value + '}';
}

QByteArray consoleLines(const QByteArray& items) {
    QByteArray lines;
    for (const QByteArray& piece : items.split('}')) {
        if (!piece.isEmpty()) lines += piece + "\r\n";
    }
    return lines;
}

}  // namespace zeq::sim::SimCodec
