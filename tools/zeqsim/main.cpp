// zeqsim: the device simulator as a program, for tests that run it as a separate process.
//   zeqsim (--tcp PORT | --serial DEVICE) [--bus ID]... [--profile FILE.tvp] [--line-rate BAUD]
//          [--drop LETTER:ID:COUNT]... [--seed N] [--old-report-style]
// With --tcp 0 it picks a free port; the port it listens on is printed on the first line.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "profile/Profile.h"
#include "tools/zeqsim/SimServer.h"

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
        if (parser.isSet("profile") &&
            !device.profile()->LoadProfileFromXMLFile(parser.value("profile"))) {
            std::fprintf(stderr, "zeqsim: the profile could not be loaded\n");
            return 1;
        }
    }
    for (const QString& drop : parser.values("drop")) {
        const QStringList parts = drop.split(u':');
        if (parts.size() != 3 || parts[0].size() != 1) {
            std::fprintf(stderr, "zeqsim: --drop needs LETTER:ID:COUNT\n");
            return 2;
        }
        server.faults().dropFirst[{parts[0].at(0).toLatin1(), parts[1].toInt(nullptr, 16)}] =
            parts[2].toInt();
    }
    server.faults().lineRateBaud = parser.value("line-rate").toInt();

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
