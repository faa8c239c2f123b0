#include <gtest/gtest.h>

#include <functional>

#include "LinkHarness.h"
#include "link/LinkFrame.h"

namespace zeq::test {
namespace {

TEST(TVcommRequests, ItemsOfTheSingleRequests) {
    const struct {
        std::function<void(TVcomm&)> call;
        QByteArray frame;
    } cases[] = {
        {[](TVcomm& c) { c.RequestProfileRead("2", "01", ProfileParameterID(5)); },
         LinkFrame::request("02", "01", "P05=?:0000")},
        {[](TVcomm& c) { c.RequestProfileRead("2", "01", ProfileParameterID(316)); },
         LinkFrame::request("02", "01", "P13C=?:0000")},
        {[](TVcomm& c) { c.RequestProfileWriteValue("01", "02", ProfileParameterID(10), "3.5"); },
         LinkFrame::request("01", "02", "P0A=3.5")},
        {[](TVcomm& c) { c.RequestRunPoll("01", "00"); }, LinkFrame::request("01", "00", "R00=?")},
        {[](TVcomm& c) { c.RequestStatus("01", "01", "00000000:00008000"); },
         LinkFrame::request("01", "01", "R2F=00000000:00008000")},
        {[](TVcomm& c) { c.RequestCal("01", "00", ProfileParameterID(24), 12.5); },
         LinkFrame::request("01", "00", "C18=12.5")},
        {[](TVcomm& c) { c.RequestCal("01", "00", ProfileParameterID(24), 1000); },
         LinkFrame::request("01", "00", "C18=1000")},
        {[](TVcomm& c) { c.RequestSetRTC("01", "00", "12/15/2026 03:40:21"); },
         LinkFrame::request("01", "00", "PE5=12/15/2026 03:40:21")},
    };
    for (const auto& c : cases) {
        LinkHarness h;
        h.openLink();
        c.call(*h.comm);
        EXPECT_EQ(h.socket->written, QList<QByteArray>({c.frame})) << c.frame.constData();
    }
}

TEST(TVcommRequests, EmptyMaskSendsNothingAndArmsNothing) {
    LinkHarness h;
    h.openLink();
    h.comm->RequestProfileRead("01", "00", ProfileParameterID(5));
    h.socket->feed("$");  // a reply begins: the timer stops
    h.comm->RequestStatus("01", "00", "");
    h.clock->advance(1000);
    EXPECT_EQ(h.socket->written.size(), 1);
}

TEST(TVcommRequests, EmptyBusIdSendsNothingButArmsTheTimer) {
    LinkHarness h;
    h.openLink();
    h.comm->RequestProfileRead("01", "00", ProfileParameterID(5));
    h.socket->feed("$");
    h.comm->RequestProfileRead("", "00", ProfileParameterID(9));
    EXPECT_EQ(h.socket->written.size(), 1);
    h.clock->advance(100);  // the timer resends the last frame sent
    EXPECT_EQ(h.socket->written.size(), 2);
}

TEST(TVcommRequests, UnsafeValuesAreRefused) {
    for (const char* value : {"1}P0A=2", "1\r", "{", "$", "a\tb"}) {
        LinkHarness h;
        h.openLink();
        h.comm->RequestProfileWriteValue("01", "01", ProfileParameterID(10), value);
        h.comm->RequestSetRTC("01", "00", value);
        h.comm->RequestStatus("01", "00", value);
        EXPECT_TRUE(h.socket->written.isEmpty()) << value;
        EXPECT_EQ(h.entries("sendError").size(), 3) << value;
    }
}

}  // namespace
}  // namespace zeq::test
