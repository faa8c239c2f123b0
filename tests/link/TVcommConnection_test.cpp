#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "LinkHarness.h"
#include "common/SettingsStore.h"
#include "link/LinkFrame.h"
#include "profile/Profile.h"

namespace zeq::test {
namespace {

void mapPort(const char* number, const char* path) {
    SettingsStore().WriteString(SettingsStore::Hive::CurrentUser,
                                SettingsStore::DefaultRoot + QStringLiteral("\\options\\ports"),
                                QString::fromLatin1(number), QString::fromLatin1(path));
}

// A connection chosen lets go of the serial port or socket it does not use, keeps the one it
// goes on using, and opens nothing: the next send opens the connection chosen.
TEST(TVcommConnection, AChosenConnectionLetsGoOfWhatItDoesNotUseAndOpensNothing) {
    mapPort("2", "/dev/fake2");
    const struct {
        const char* name;
        bool fromSerial;  // else the socket to 127.0.0.1 on port 1 is open
        bool rs232;
        const char* ip;
        int16_t port;
        bool kept;
        const char* opensOnSend;  // what the next send opens; "" when the kept one takes it
    } cases[] = {
        {"serial, the same port", true, true, "127.0.0.1", 1, true, ""},
        {"TCP chosen", true, false, "127.0.0.1", 1, false, "127.0.0.1:1"},
        {"another serial port", true, true, "127.0.0.1", 2, false, "/dev/fake2:2"},
        {"TCP, the same address", false, false, "127.0.0.1", 1, true, ""},
        {"TCP, another address", false, false, "10.0.0.7", 1, false, "10.0.0.7:1"},
        {"TCP, another port", false, false, "127.0.0.1", 4001, false, "127.0.0.1:4001"},
        {"serial chosen", false, true, "127.0.0.1", 1, false, "/dev/fake:1"},
    };
    for (const auto& c : cases) {
        LinkHarness h(c.fromSerial);
        h.openLink();
        FakeTransport& was = c.fromSerial ? *h.serialPort : *h.socket;
        FakeTransport& chosen = c.rs232 ? *h.serialPort : *h.socket;
        ASSERT_TRUE(was.isOpen()) << c.name;
        const QStringList opened = chosen.opened;
        h.log.clear();
        h.comm->setConnection(c.rs232, QString::fromLatin1(c.ip), c.port);
        EXPECT_EQ(was.isOpen(), c.kept) << c.name;
        EXPECT_FALSE((c.fromSerial ? h.socket : h.serialPort)->isOpen()) << c.name;
        EXPECT_EQ(chosen.opened, opened) << c.name << ": nothing opens until it is used";
        EXPECT_EQ(h.comm->RS232Connection(), c.rs232) << c.name;
        EXPECT_EQ(h.comm->Port(), c.port) << c.name;
        EXPECT_EQ(h.entries("sendError"), QStringList()) << c.name;

        chosen.written.clear();
        EXPECT_TRUE(h.comm->SendTo("01", "00", "P05=?")) << c.name;
        EXPECT_EQ(chosen.written.size(), 1) << c.name;
        const QStringList opens = *c.opensOnSend ? QStringList{c.opensOnSend} : QStringList();
        EXPECT_EQ(chosen.opened.mid(opened.size()), opens) << c.name;
    }
}

// sendError tells a request refused before anything of it went on the line from an exchange
// that failed: the host names only the latter a communication error.
TEST(TVcommConnection, ARefusalIsToldApartFromAFailedExchange) {
    auto noMeters = std::make_shared<Profile>();
    noMeters->setBusID("01");
    // `request` finds the port or socket of the link closed, and it refuses to open.
    const auto unopened = [](std::function<void(TVcomm&)> request) {
        return [request](LinkHarness& h) {
            h.comm->setPortOpen(false);
            (h.comm->RS232Connection() ? h.serialPort : h.socket)->refuseOpen = true;
            request(*h.comm);
        };
    };
    const auto read = [](TVcomm& comm) { comm.SendTo("01", "00", "P05=?"); };
    const struct {
        const char* name;
        bool serial;
        std::function<void(LinkHarness&)> fault;
        bool refused;
    } cases[] = {
        {"a bus id that is none", false,
         [](LinkHarness& h) { h.comm->RequestProfileRead("G1", "00", ProfileParameterID(5)); },
         true},
        {"a profile without meters", false,
         [noMeters](LinkHarness& h) { h.comm->RequestProfileWriteAll(noMeters); }, true},
        {"a socket that does not connect", false, unopened(read), true},
        {"a serial port that does not open", true, unopened(read), true},
        {"a read-all whose socket does not connect", false,
         unopened([](TVcomm& comm) { comm.RequestProfileReadAll("01"); }), true},
        {"a reply that fails its checksum", false,
         [](LinkHarness& h) {
             h.comm->SendTo("01", "00", "P05=?");
             h.socket->feed("$0100P05=2}" + LinkFrame::checksum("0100P05=1}") + "\r");
         },
         false},
        {"a socket that fails in use", false,
         [](LinkHarness& h) {
             h.comm->SendTo("01", "00", "P05=?");
             emit h.socket->failed(QStringLiteral("Connection reset"));
         },
         false},
    };
    for (const auto& c : cases) {
        LinkHarness h(c.serial);
        h.openLink();
        QList<bool> refusing;
        QObject::connect(h.comm.get(), &TVcomm::sendError, [&] { refusing << h.comm->refusing(); });
        c.fault(h);
        EXPECT_EQ(refusing, QList<bool>{c.refused})
            << c.name << ": " << h.log.join('\n').toStdString();
        EXPECT_FALSE(h.comm->refusing()) << c.name;
    }
}

}  // namespace
}  // namespace zeq::test
