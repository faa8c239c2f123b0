// zeqstore: the remote profile store's test server on 127.0.0.1.
//   zeqstore [--port N] [--user LOGIN:PASSWORD]... [--users FILE] [--fault NAME [--trickle-ms N]]
//            [--redirect-to ADDRESS]
// FILE holds one "login:password" a line. A fault makes every answer a bad one (silent, html,
// error-document, cut-xml, cut-body, closed-mid-answer, trickle: one byte every N ms, 5000 unless
// told; redirect: every request sent on to ADDRESS, its path and query kept under "/moved", this
// server's own address unless told; redirect-loop: every request sent on to itself), or "chunked"
// a healthy one in chunks. The server prints its base address, to be set as the program's
// remote store address, and runs until it is stopped.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "tools/zeqstore/StoreServer.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Remote profile store for tests, on loopback only"));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (0: any free one)."),
                                  QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("An operator allowed in."),
                                  QStringLiteral("LOGIN:PASSWORD"));
    const QCommandLineOption users(QStringLiteral("users"), QStringLiteral("A file of operators."),
                                   QStringLiteral("FILE"));
    const QCommandLineOption fault(QStringLiteral("fault"),
                                   QStringLiteral("Answer badly: silent, html, error-document, "
                                                  "cut-xml, cut-body, closed-mid-answer, trickle, "
                                                  "redirect, redirect-loop; or whole in "
                                                  "chunks: chunked."),
                                   QStringLiteral("NAME"));
    const QCommandLineOption trickleMs(QStringLiteral("trickle-ms"),
                                       QStringLiteral("Milliseconds between two bytes of a "
                                                      "trickling answer."),
                                       QStringLiteral("N"), QStringLiteral("5000"));
    const QCommandLineOption redirectTo(QStringLiteral("redirect-to"),
                                        QStringLiteral("Where the redirect fault sends requests "
                                                       "(http://HOST:PORT)."),
                                        QStringLiteral("ADDRESS"));
    parser.addOptions({port, user, users, fault, trickleMs, redirectTo});
    parser.process(app);

    zeq::StoreServer server;
    for (const QString& u : parser.values(user)) {
        const qsizetype colon = u.indexOf(u':');
        if (colon <= 0) {
            std::fprintf(stderr, "zeqstore: --user needs LOGIN:PASSWORD\n");
            return 2;
        }
        server.addUser(u.left(colon), u.mid(colon + 1));
    }
    if (parser.isSet(users) && !server.readUsers(parser.value(users))) {
        std::fprintf(stderr, "zeqstore: cannot read %s\n", qPrintable(parser.value(users)));
        return 2;
    }
    if (parser.isSet(fault)) {
        const auto mode = zeq::StoreServer::modeNamed(parser.value(fault));
        if (!mode) {
            std::fprintf(stderr, "zeqstore: no fault named %s\n", qPrintable(parser.value(fault)));
            return 2;
        }
        server.setMode(*mode);
    }
    bool intervalOk = false;
    const int interval = parser.value(trickleMs).toInt(&intervalOk);
    if (!intervalOk || interval <= 0) {
        std::fprintf(stderr, "zeqstore: --trickle-ms needs a positive number\n");
        return 2;
    }
    server.setTrickleInterval(std::chrono::milliseconds(interval));
    bool ok = false;
    const uint number = parser.value(port).toUInt(&ok);
    if (!ok || number > 65535 || !server.listen(quint16(number))) {
        std::fprintf(stderr, "zeqstore: cannot listen on port %s\n",
                     qPrintable(parser.value(port)));
        return 1;
    }
    server.setRedirectTarget(parser.isSet(redirectTo) ? parser.value(redirectTo)
                                                      : server.baseAddress());
    std::printf("%s\n", qPrintable(server.baseAddress()));
    std::fflush(stdout);
    return app.exec();
}
