#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

// The simulator's own reading and writing of frames, kept apart from the link's so each checks
// the other.
namespace zeq::sim::SimCodec {

struct Item {
    char letter = 0;
    int id = 0;
    QByteArray value;
};

struct Request {
    QByteArray bus;
    QByteArray meter;
    QList<Item> items;
};

enum class ChecksumStyle { Correct, Wrong, LowerCase };

// Upper-case two-digit hexadecimal of the byte sum modulo 256.
QByteArray sum(const QByteArray& bytes);
// A request frame "{" ... checksum CR; nothing when it is malformed or its checksum is wrong.
std::optional<Request> parseRequest(const QByteArray& frame);
// A console request: the text of a request frame without its "{", item end and checksum, one
// item ("0100P05=?"); nothing when it is not one.
std::optional<Request> parseConsoleRequest(const QByteArray& line);
// "$" + bus + meter + items + checksum + CR.
QByteArray reply(const QByteArray& bus, const QByteArray& meter, const QByteArray& items,
                 ChecksumStyle style = ChecksumStyle::Correct);
// One item text: letter, two (or more) upper-case hexadecimal digits, "=", value, "}".
QByteArray item(char letter, int id, const QByteArray& value);
// The console's form of reply items: each item without its "}", on a line of its own ended by
// CR LF.
QByteArray consoleLines(const QByteArray& items);

}  // namespace zeq::sim::SimCodec
