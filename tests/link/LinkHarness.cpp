#include "LinkHarness.h"

#include "common/SettingsStore.h"
#include "link/LinkFrame.h"

namespace zeq::test {

namespace {
QString joined(std::initializer_list<QString> args) { return QStringList(args).join(u'|'); }
}  // namespace

LinkHarness::LinkHarness(bool serial, bool watch) {
    auto serialTransport = std::make_unique<FakeTransport>(&log);
    auto tcpTransport = std::make_unique<FakeTransport>(&log);
    serialPort = serialTransport.get();
    socket = tcpTransport.get();
    comm = std::make_unique<TVcomm>(std::move(serialTransport), std::move(tcpTransport), clock);
    comm->setRS232Connection(serial);
    TVcomm* c = comm.get();
    auto add = [this](const QString& name, const QString& args) { log.append(name + u':' + args); };
    QObject::connect(c, &TVcomm::commReceived, [add](auto b, auto m, auto t) {
        add("commReceived", joined({b, m, t}));
    });
    QObject::connect(c, &TVcomm::commReceivedBad,
                     [add](auto b, auto f) { add("commReceivedBad", joined({b, f})); });
    QObject::connect(c, &TVcomm::sendError,
                     [add](auto b, auto d) { add("sendError", joined({b, d})); });
    QObject::connect(c, &TVcomm::Offline, [add](auto b) { add("Offline", b); });
    QObject::connect(c, &TVcomm::Profile, [add](auto b, auto m, auto v, int32_t id) {
        add("Profile", joined({b, m, v, QString::number(id)}));
    });
    QObject::connect(c, &TVcomm::ProfileOk, [add](auto b, auto m, int32_t id) {
        add("ProfileOk", joined({b, m, QString::number(id)}));
    });
    QObject::connect(c, &TVcomm::CommandReceived,
                     [add](auto h, auto t) { add("CommandReceived", joined({h, t})); });
    if (watch) QObject::connect(c, &TVcomm::WatchComm, [add](auto d) { add("WatchComm", d); });
}

void LinkHarness::openLink() {
    SettingsStore().WriteString(SettingsStore::Hive::CurrentUser,
                                SettingsStore::DefaultRoot + QStringLiteral("\\options\\ports"),
                                QStringLiteral("1"), QStringLiteral("/dev/fake"));
    comm->setRemoteIP(QStringLiteral("127.0.0.1"));
    comm->setbaud(19200);
    comm->setPort(1);
    comm->setPortOpen(true);
}

void LinkHarness::reply(const QByteArray& body) {
    FakeTransport* link = comm->RS232Connection() ? serialPort : socket;
    link->feed(LinkFrame::ReplyStart + body + LinkFrame::checksum(body) + LinkFrame::FrameEnd);
}

QStringList LinkHarness::entries(const QString& prefix) const {
    QStringList found;
    for (const QString& entry : log) {
        if (entry.startsWith(prefix)) found.append(entry);
    }
    return found;
}

}  // namespace zeq::test
