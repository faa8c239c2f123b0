#include "LinkHarness.h"

#include "common/SettingsStore.h"
#include "link/LinkFrame.h"
#include "link/LinkSettings.h"

namespace zeq::test {

LinkHarness::LinkHarness(bool serial, bool watch) {
    auto serialTransport = std::make_unique<FakeTransport>(&log);
    auto tcpTransport = std::make_unique<FakeTransport>(&log);
    serialPort = serialTransport.get();
    socket = tcpTransport.get();
    comm = std::make_unique<TVcomm>(std::move(serialTransport), std::move(tcpTransport), clock);
    comm->setRS232Connection(serial);
    events = std::make_unique<LinkEventLog>(*comm, log, watch);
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
    return LinkEventLog::entries(log, prefix);
}

namespace {
void storeAccessToken(const QString& token) {
    SettingsStore().WriteString(SettingsStore::Hive::CurrentUser,
                                SettingsStore::DefaultRoot + QStringLiteral("\\options"),
                                QStringLiteral("accesstoken"), token);
}
}  // namespace

AccessTokenSetting::AccessTokenSetting(const QString& token) {
    storeAccessToken(token);
}

AccessTokenSetting::~AccessTokenSetting() {
    storeAccessToken(LinkSettings::DefaultAccessToken);
}

}  // namespace zeq::test
