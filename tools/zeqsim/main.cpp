// zeqsim: the device simulator as a program, for tests that run it as a separate process.
//   zeqsim (--tcp PORT | --serial DEVICE) [--bus ID]... [--profile FILE.tvp] [--line-rate BAUD]
//          [--drop LETTER:ID:COUNT]... [--seed N] [--old-report-style] [--delay MS]
//          [--silent-after N] [--drop-reply N] [--garble-reply N] [--close-after BYTES]
//          [--mute-after N] [--repeat-reply N] [--drop-read-frame N] [--repeat-read-frame N]
//          [--refuse-writes TEXT] [--control-bytes ID]... [--lose-first N] [--endless-read]
//          [--junk-before-reply N[:BYTES]] [--repeat-reply N[:MS]] [--repeat-replies MS]
//          [--lose-request N]... [--lose-every N] [--drop-every-reply N] [--busy]
//          [--cut-reply N[:BYTES]] [--split N[:MS]] [--take-written-bus]
//          [--change-after N:ID:METER:VALUE]... [--single-answer ID:TEXT]...
//          [--stream-text ID:TEXT]... [--meter-of ID:METER]...
//          [--keep ID[:VALUE]]... [--keep-rows N]
// With --tcp 0 it picks a free port; the port it listens on is printed on the first line.
// A device holds the --profile, at its own bus id, as a write of it leaves a device, with the
// checksum of what it then holds, so that a read of it matches.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <memory>
#include <optional>

#include "profile/Profile.h"
#include "tools/zeqsim/SimServer.h"

namespace {

// The whole number an option gives, `unset` when it is not given; nothing when it is no number
// or below `least`.
std::optional<int> count(const QCommandLineParser& parser, const char* name, int least, int unset) {
    if (!parser.isSet(name)) return unset;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < least) return std::nullopt;
    return value;
}

// "N" or "N:M", N from `least` and M (`second`, unchanged when not given) from `secondLeast`;
// false when the text does not read so.
bool numberPair(const QString& text, int least, int& first, int secondLeast, int& second) {
    const QStringList parts = text.split(u':');
    bool ok = parts.size() <= 2;
    first = parts[0].toInt(&ok);
    if (!ok || first < least || parts.size() > 2) return false;
    if (parts.size() == 1) return true;
    second = parts[1].toInt(&ok);
    return ok && second >= secondLeast;
}

// A noisy line that loses, repeats or cuts single frames, and a device that takes one request at
// a time.
bool setNoiseFaults(const QCommandLineParser& parser, zeq::sim::SimFaults& faults) {
    for (const QString& lost : parser.values("lose-request")) {
        bool ok = false;
        const int n = lost.toInt(&ok);
        if (!ok || n < 1) {
            std::fprintf(stderr, "zeqsim: --lose-request needs a number from 1\n");
            return false;
        }
        faults.loseRequests.insert(n - 1);
    }
    const auto every = count(parser, "lose-every", 1, 0);
    const auto dropEvery = count(parser, "drop-every-reply", 1, 0);
    const auto gap = count(parser, "repeat-replies", 0, -1);
    if (!every || !dropEvery || !gap) {
        std::fprintf(stderr,
                     "zeqsim: --lose-every and --drop-every-reply need a number from 1, "
                     "--repeat-replies one from 0\n");
        return false;
    }
    faults.loseEveryRequest = *every;
    faults.dropEveryReply = *dropEvery;
    if (*gap >= 0) {
        faults.repeatEveryReply = true;
        faults.repeatGapMs = *gap;
    }
    faults.busy = parser.isSet("busy");
    int at = 0;
    if (parser.isSet("repeat-reply")) {
        if (!numberPair(parser.value("repeat-reply"), 1, at, 0, faults.repeatGapMs)) {
            std::fprintf(stderr, "zeqsim: --repeat-reply needs N (from 1) and MS (from 0)\n");
            return false;
        }
        faults.repeatReplyFrameAt = at - 1;
    }
    if (parser.isSet("cut-reply")) {
        if (!numberPair(parser.value("cut-reply"), 1, at, 1, faults.cutKeepBytes)) {
            std::fprintf(stderr, "zeqsim: --cut-reply needs N (from 1) and BYTES (from 1)\n");
            return false;
        }
        faults.cutReplyAt = at - 1;
    }
    if (parser.isSet("split") &&
        !numberPair(parser.value("split"), 1, faults.splitInto, 1, faults.splitGapMs)) {
        std::fprintf(stderr, "zeqsim: --split needs N (from 1) and MS (from 1)\n");
        return false;
    }
    return true;
}

// A line that comes up late, an endless read-all and junk on the line.
bool setLineFaults(const QCommandLineParser& parser, zeq::sim::SimFaults& faults) {
    const auto lost = count(parser, "lose-first", 0, 0);
    if (!lost) {
        std::fprintf(stderr, "zeqsim: --lose-first needs a number from 0\n");
        return false;
    }
    faults.loseFirstRequests = *lost;
    faults.endlessReadAll = parser.isSet("endless-read");
    if (!parser.isSet("junk-before-reply")) return true;
    const QStringList junk = parser.value("junk-before-reply").split(u':');
    bool atOk = false;
    bool bytesOk = junk.size() == 1;
    const int at = junk[0].toInt(&atOk);
    const int bytes = bytesOk ? faults.junkBytes : junk.value(1).toInt(&bytesOk);
    if (!atOk || at < 1 || !bytesOk || bytes < 8 || junk.size() > 2) {
        std::fprintf(stderr, "zeqsim: --junk-before-reply needs N (from 1) and BYTES (from 8)\n");
        return false;
    }
    faults.junkBeforeReplyAt = at - 1;
    faults.junkBytes = bytes;
    return true;
}

// The faults the command line asks for; false, with a message, when an option is malformed.
bool setFaults(const QCommandLineParser& parser, zeq::sim::SimFaults& faults) {
    for (const QString& drop : parser.values("drop")) {
        const QStringList parts = drop.split(u':');
        if (parts.size() != 3 || parts[0].size() != 1) {
            std::fprintf(stderr, "zeqsim: --drop needs LETTER:ID:COUNT\n");
            return false;
        }
        faults.dropFirst[{parts[0].at(0).toLatin1(), parts[1].toInt(nullptr, 16)}] =
            parts[2].toInt();
    }
    const auto delay = count(parser, "delay", 0, 0);
    const auto silent = count(parser, "silent-after", 0, -1);
    // Counted from 1 on the command line, from 0 in the faults.
    const auto dropReply = count(parser, "drop-reply", 1, 0);
    const auto garble = count(parser, "garble-reply", 1, 0);
    const auto close = count(parser, "close-after", 0, -1);
    if (!delay || !silent || !dropReply || !garble || !close) {
        std::fprintf(stderr,
                     "zeqsim: --delay, --silent-after and --close-after need a number from 0, "
                     "--drop-reply and --garble-reply one from 1\n");
        return false;
    }
    faults.replyDelayMs = *delay;
    faults.silentAfterRequests = *silent;
    faults.dropReplyFrameAt = *dropReply - 1;
    faults.wrongChecksumAtFrame = *garble - 1;
    faults.closeAfterBytes = *close;
    faults.lineRateBaud = parser.value("line-rate").toInt();
    const auto mute = count(parser, "mute-after", 0, -1);
    if (!mute) {
        std::fprintf(stderr, "zeqsim: --mute-after needs a number from 0\n");
        return false;
    }
    faults.muteAfterRequests = *mute;
    const auto dropRead = count(parser, "drop-read-frame", 1, 0);
    const auto repeatRead = count(parser, "repeat-read-frame", 1, 0);
    if (!dropRead || !repeatRead) {
        std::fprintf(stderr,
                     "zeqsim: --drop-read-frame and --repeat-read-frame need a number from 1\n");
        return false;
    }
    faults.dropFrameOfEveryRead = *dropRead - 1;
    faults.repeatFrameOfEveryRead = *repeatRead - 1;
    if (parser.isSet("refuse-writes")) {
        faults.refusal = parser.value("refuse-writes").toLatin1();
        if (faults.refusal.isEmpty() || faults.refusal.contains('}') ||
            faults.refusal.contains('\r')) {
            std::fprintf(stderr, "zeqsim: --refuse-writes needs a text without \"}\"\n");
            return false;
        }
    }
    faults.answerAsMeter = parser.value("answer-as-meter").toLatin1();
    for (const QString& id : parser.values("control-bytes")) {
        bool ok = false;
        faults.controlBytesIn.insert(id.toInt(&ok, 16));
        if (!ok) {
            std::fprintf(stderr, "zeqsim: --control-bytes needs a hexadecimal parameter id\n");
            return false;
        }
    }
    return setLineFaults(parser, faults) && setNoiseFaults(parser, faults);
}

// The hexadecimal parameter id an "ID" or "ID:..." entry starts with; nothing when it is none.
std::optional<int> hexIdOf(const QString& entry) {
    bool ok = false;
    const int id = entry.section(u':', 0, 0).toInt(&ok, 16);
    return ok ? std::optional(id) : std::nullopt;
}

// "ID:TEXT" entries of option `name`, ID hexadecimal, into `texts`; false, with a message, when
// one does not read so.
bool idTexts(const QCommandLineParser& parser, const char* name, QHash<int, QByteArray>& texts) {
    for (const QString& entry : parser.values(name)) {
        const auto id = hexIdOf(entry);
        if (!id || !entry.contains(u':')) {
            std::fprintf(stderr, "zeqsim: --%s needs ID:TEXT, ID hexadecimal\n", name);
            return false;
        }
        texts[*id] = entry.section(u':', 1).toLatin1();
    }
    return true;
}

// What a device does of its own: values that change between streams, texts it sends whatever
// it holds, items it keys by another meter id.
bool setDeviceQuirks(const QCommandLineParser& parser, zeq::sim::SimDevice& device) {
    for (const QString& entry : parser.values("change-after")) {
        const QStringList parts = entry.split(u':');
        bool readOk = false, idOk = false;
        const int read = parts[0].toInt(&readOk);
        const int id = parts.value(1).toInt(&idOk, 16);
        if (parts.size() < 4 || !readOk || read < 1 || !idOk) {
            std::fprintf(stderr, "zeqsim: --change-after needs N (from 1):ID:METER:VALUE\n");
            return false;
        }
        device.changes.append({read, id, parts[2].toLatin1(), entry.section(u':', 3).toLatin1()});
    }
    return idTexts(parser, "single-answer", device.singleReadText) &&
           idTexts(parser, "stream-text", device.streamText) &&
           idTexts(parser, "meter-of", device.streamMeterOf);
}

// What the devices keep other than they are written: false, with a message, when an option is
// malformed.
bool setKept(const QCommandLineParser& parser, zeq::sim::SimDevice& device) {
    for (const QString& kept : parser.values("keep")) {
        const auto id = hexIdOf(kept);
        if (!id) {
            std::fprintf(stderr, "zeqsim: --keep needs a hexadecimal parameter id\n");
            return false;
        }
        device.keeps[*id] =
            kept.contains(u':') ? std::optional(kept.section(u':', 1).toLatin1()) : std::nullopt;
    }
    const auto rows = count(parser, "keep-rows", 0, -1);
    if (!rows) {
        std::fprintf(stderr, "zeqsim: --keep-rows needs a number from 0\n");
        return false;
    }
    device.rowsKept = *rows;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"tcp", "Listen on 127.0.0.1 at PORT.", "PORT"});
    parser.addOption({"serial", "Answer on the serial DEVICE.", "DEVICE"});
    parser.addOption({"bus", "Host a device with this bus id (default 01).", "ID"});
    parser.addOption({"profile", "The profile the devices hold.", "FILE"});
    parser.addOption({"drop",
                      "Leave the first COUNT requests for LETTER and hexadecimal ID unanswered.",
                      "LETTER:ID:COUNT"});
    parser.addOption({"line-rate", "Delay every byte as a line of BAUD would.", "BAUD"});
    parser.addOption({"seed", "Seed of the live status values (default 1).", "N"});
    parser.addOption({"old-report-style", "Answer run polls, not report masks."});
    parser.addOption({"delay", "Answer every request MS milliseconds late.", "MS"});
    parser.addOption({"silent-after", "Answer the first N requests, then none.", "N"});
    parser.addOption({"drop-reply", "Never send the N-th reply frame (the first is 1).", "N"});
    parser.addOption(
        {"garble-reply", "Send the N-th reply frame (the first is 1) with a wrong checksum.", "N"});
    parser.addOption(
        {"close-after", "Close the connection once BYTES reply bytes are out.", "BYTES"});
    parser.addOption({"mute-after",
                      "Act on every request, but lose the answers to all after the first N.", "N"});
    parser.addOption({"repeat-reply",
                      "Send the N-th reply frame (the first is 1) twice, the copy MS milliseconds "
                      "later (0, on its heels).",
                      "N[:MS]"});
    parser.addOption({"repeat-replies",
                      "Send every reply frame twice, the copy MS milliseconds later (0: on its "
                      "heels).",
                      "MS"});
    parser.addOption(
        {"lose-request", "The N-th request (the first is 1) never reaches the device.", "N"});
    parser.addOption({"lose-every", "Every N-th request never reaches the device.", "N"});
    parser.addOption({"drop-every-reply", "Never send every N-th reply frame.", "N"});
    parser.addOption({"busy", "Ignore a request that comes while an answer is still owed."});
    parser.addOption({"cut-reply",
                      "Send only the first BYTES bytes (9) of the N-th reply frame (the first is "
                      "1), stopping before its CR.",
                      "N[:BYTES]"});
    parser.addOption({"drop-read-frame",
                      "Never send the N-th frame (the first is 1) of any read-all answer.", "N"});
    parser.addOption({"repeat-read-frame",
                      "Send the N-th frame (the first is 1) of every read-all answer twice.", "N"});
    parser.addOption({"refuse-writes",
                      "Answer the Erase All OK and every other write step with TEXT, keeping "
                      "nothing of it.",
                      "TEXT"});
    parser.addOption({"answer-as-meter", "Name meter ID on every reply frame.", "ID"});
    parser.addOption({"control-bytes",
                      "Send the value of parameter ID (hexadecimal) with the control bytes 00, 07 "
                      "and 1F after its first character in every read-all answer.",
                      "ID"});
    parser.addOption({"lose-first",
                      "The first N requests never reach the device (a line that comes up late).",
                      "N"});
    parser.addOption({"endless-read",
                      "Answer a read-all with the profile over and over, never with its "
                      "checksum item, until the next request."});
    parser.addOption({"junk-before-reply",
                      "Before the N-th reply frame (the first is 1), send a junk frame of BYTES "
                      "bytes (65536) from \"$\" to CR.",
                      "N[:BYTES]"});
    parser.addOption({"change-after",
                      "After the N-th read-all answer (the first is 1), parameter ID (hexadecimal) "
                      "of meter METER becomes VALUE.",
                      "N:ID:METER:VALUE"});
    parser.addOption({"single-answer",
                      "Answer single reads of parameter ID (hexadecimal) with TEXT.", "ID:TEXT"});
    parser.addOption({"stream-text",
                      "Send TEXT for parameter ID (hexadecimal) in every read-all answer.",
                      "ID:TEXT"});
    parser.addOption({"meter-of",
                      "Stream the first meter's parameter ID (hexadecimal) under meter METER, and "
                      "answer single reads of it only under METER.",
                      "ID:METER"});
    parser.addOption({"split",
                      "Send every reply frame in N writes (1), MS milliseconds (1) apart.",
                      "N[:MS]"});
    parser.addOption({"take-written-bus",
                      "Answer at the bus id a write gave the device once its last step is "
                      "answered."});
    parser.addOption({"keep",
                      "Answer OK when parameter ID (hexadecimal) is written, but keep VALUE in its "
                      "place, or nothing when no VALUE is given.",
                      "ID[:VALUE]"});
    parser.addOption(
        {"keep-rows", "Answer OK to every row of a table, but keep only its first N.", "N"});
    parser.process(app);
    if (parser.isSet("tcp") == parser.isSet("serial")) {
        std::fprintf(stderr, "zeqsim: give exactly one of --tcp PORT and --serial DEVICE\n");
        return 2;
    }

    bool seedOk = true;
    const quint64 seed = parser.isSet("seed") ? parser.value("seed").toULongLong(&seedOk) : 1;
    if (!seedOk) {
        std::fprintf(stderr, "zeqsim: --seed needs a whole number\n");
        return 2;
    }

    zeq::sim::SimServer server;
    const QStringList buses = parser.isSet("bus") ? parser.values("bus") : QStringList{"01"};
    for (const QString& bus : buses) {
        zeq::sim::SimDevice& device = server.addDevice(bus.toLatin1());
        device.seed = seed;
        device.oldReportStyle = parser.isSet("old-report-style");
        if (!setDeviceQuirks(parser, device)) return 2;
        device.takesWrittenBus = parser.isSet("take-written-bus");
        if (parser.isSet("profile")) {
            auto loaded = std::make_shared<zeq::Profile>();
            if (!loaded->LoadProfileFromXMLFile(parser.value("profile"))) {
                std::fprintf(stderr, "zeqsim: the profile could not be loaded\n");
                return 1;
            }
            loaded->setBusID(bus);  // the bus id it answers at
            device.holdWritten(loaded);
        }
        // Of what it is written from now on.
        if (!setKept(parser, device)) return 2;
    }
    if (!setFaults(parser, server.faults())) return 2;

    QString error;
    bool ok = false;
    const quint16 port = parser.value("tcp").toUShort(&ok);
    if (parser.isSet("tcp")) {
        ok = ok && server.listenTcp(port, &error);
        if (ok) std::printf("%u\n", unsigned(server.tcpPort()));
    } else {
        ok = server.openSerial(parser.value("serial"), &error);
        if (ok) std::printf("%s\n", qPrintable(parser.value("serial")));
    }
    if (!ok) {
        std::fprintf(stderr, "zeqsim: %s\n", qPrintable(error.isEmpty() ? "bad port" : error));
        return 1;
    }
    std::fflush(stdout);
    return app.exec();
}
