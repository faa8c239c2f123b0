/*
 * Drives the link's single requests through a LinkHarness and compares the frames its socket
 * recorded with frames built by LinkFrame::request. A request goes from a call on h.comm to
 * h.socket->written, while refusals show up as sendError entries in the harness log. Each case
 * builds a new harness and opens the link first, because written frames, timers and log entries
 * pile up in it. The tests of unsafe input check together that nothing was written, no timer runs
 * and the error was reported.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "LinkHarness.h"
#include "link/LinkFrame.h"
#include "link/LinkIntervals.h"

namespace zeq::test {
namespace {

TEST(TVcommRequests, ItemsOfTheSingleRequests) {
    // The hex id comes from the decimal one: 316 is 0x13C and gives P13C, 10 is padded to P0A. A
    // one-digit bus id "2" goes out as "02".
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
    h.socket->feed("$");  // a reply begins: the timer stops, until the frame is taken as cut off
    h.comm->RequestStatus("01", "00", "");
    h.clock->advance(LinkIntervals::MinByteSilenceMs - 1);
    // The one frame is the read's: the empty mask added none and did not restart the timer the "$"
    // had stopped.
    EXPECT_EQ(h.socket->written.size(), 1);
}

using Request = std::function<void(TVcomm&, const QString& bus, const QString& meter)>;

// Every single request, with a value that can be sent.
const Request singleRequests[] = {
    [](TVcomm& c, auto& b, auto& m) { c.RequestProfileRead(b, m, ProfileParameterID(5)); },
    [](TVcomm& c, auto& b, auto& m) {
        c.RequestProfileWriteValue(b, m, ProfileParameterID(10), "3.5");
    },
    [](TVcomm& c, auto& b, auto& m) { c.RequestRunPoll(b, m); },
    [](TVcomm& c, auto& b, auto& m) { c.RequestStatus(b, m, "00000000:00008000"); },
    [](TVcomm& c, auto& b, auto& m) { c.RequestCal(b, m, ProfileParameterID(24), 12.5); },
    [](TVcomm& c, auto& b, auto& m) { c.RequestSetRTC(b, m, "12/15/2026 03:40:21"); },
    [](TVcomm& c, auto& b, auto& m) { c.RequestCalData(b, m, 3); },
    [](TVcomm& c, auto& b, auto& m) { c.RequestCalDataID(b, m, 3); },
    [](TVcomm& c, auto& b, auto& m) { c.RequestClearCalDatapoints(b, m, 3); },
    [](TVcomm& c, auto& b, auto& m) { c.RequestClearCal_ALL(b, m, 3); },
};

// A bus fault is reported under bus id 0, since the given one cannot be used; a meter fault keeps
// the valid bus id. One digit is enough for a bus but not for a meter, so meter "1" is refused.
TEST(TVcommRequests, EveryRequestRefusesAnUnsafeAddressSendingAndArmingNothing) {
    const QString busFault = "sendError:0|Bus id must be one or two hexadecimal digits";
    const QString meterFault = "sendError:01|Meter id must be two hexadecimal digits";
    const struct {
        const char* bus;
        const char* meter;
        QString error;  // empty: the request goes out
    } cases[] = {
        {"01", "01", ""},        {"Z}", "01", busFault}, {"1}", "01", busFault},
        {"123", "01", busFault}, {"", "01", busFault},   {"01", "0}", meterFault},
        {"01", "1", meterFault}, {"01", "", meterFault}, {"01", "\r1", meterFault},
    };
    for (size_t r = 0; r < std::size(singleRequests); ++r) {
        for (const auto& c : cases) {
            LinkHarness h;
            h.openLink();
            singleRequests[r](*h.comm, c.bus, c.meter);
            const bool sent = c.error.isEmpty();
            EXPECT_EQ(h.socket->written.size(), sent ? 1 : 0) << r << c.bus << c.meter;
            // A request that went out leaves a timer running; a refused one must leave none, or
            // the link would wait for an answer to a frame that was not sent.
            EXPECT_EQ(h.clock->activeTimers() > 0, sent) << r << c.bus << c.meter;
            EXPECT_EQ(h.entries("sendError"), sent ? QStringList() : QStringList({c.error}))
                << r << c.bus << c.meter;
        }
    }
}

TEST(TVcommRequests, AnUnsafeAccessTokenIsASettingsFaultAndNeverShown) {
    for (const char* unsafe : {"AB}C", "A\rBC", "{ABC", "$ABC"}) {
        const AccessTokenSetting token(unsafe);
        LinkHarness h(false, true);
        h.openLink();
        h.comm->RequestProfileRead("17", "00", ProfileParameterID(5));
        EXPECT_TRUE(h.socket->written.isEmpty()) << unsafe;
        EXPECT_EQ(h.clock->activeTimers(), 0) << unsafe;
        const QStringList errors = h.entries("sendError");
        ASSERT_EQ(errors.size(), 1) << unsafe;
        // The error carries bus id 0 although the request named bus 17: the fault lies in the
        // settings, not with a device.
        EXPECT_TRUE(errors[0].startsWith("sendError:0|Settings fault: the access token")) << unsafe;
        // The whole log is searched, so neither the error text nor another entry may quote the
        // token.
        EXPECT_FALSE(h.log.join("\n").contains(unsafe)) << unsafe;
    }
}

TEST(TVcommRequests, UnsafeValuesAreRefused) {
    // A "}" would close the item and let the rest pass as a second one (P0A=2), a CR would end the
    // frame, and "{" and "$" begin a request and a reply.
    for (const char* value : {"1}P0A=2", "1\r", "{", "$", "a\tb"}) {
        LinkHarness h;
        h.openLink();
        h.comm->RequestProfileWriteValue("01", "01", ProfileParameterID(10), value);
        h.comm->RequestSetRTC("01", "00", value);
        h.comm->RequestStatus("01", "00", value);
        EXPECT_TRUE(h.socket->written.isEmpty()) << value;
        EXPECT_EQ(h.clock->activeTimers(), 0) << value;
        EXPECT_EQ(h.entries("sendError").size(), 3) << value;
    }
}

// The clock read, as the login and the Options window ask it, backs off from the answer time as
// a transfer's frames do: a slow device is asked few times before its answer comes, and the
// answer to the first copy is the clock read.
TEST(TVcommRequests, TheClockReadOfASlowDeviceBacksOff) {
    // A copy goes only if its time comes before the answer: by 390 ms those of 0 and 100 ms have
    // gone; by 3000 ms four have, as the next would follow 1800 ms after the one at 1300, at 3100.
    const struct {
        int deviceMs;
        qsizetype copies;  // at 0, 100, 400, 1300 ms
    } cases[] = {{90, 1}, {390, 2}, {1000, 3}, {3000, 4}};
    for (const auto& c : cases) {
        LinkHarness h;
        h.openLink();
        h.comm->RequestProfileRead("17", "00", ProfileParameterID::pid_RTC);
        h.clock->advance(c.deviceMs);
        h.reply("1700PE5=2026-07-08T09:10:11:000}");
        // Ten more seconds show that the answer ended the resending.
        h.clock->advance(10000);
        EXPECT_EQ(h.socket->written.size(), c.copies) << c.deviceMs;
        EXPECT_EQ(h.entries("Profile:"),
                  QStringList{"Profile:17|00|2026-07-08T09:10:11:000|229"})
            << c.deviceMs;
    }
}

}  // namespace
}  // namespace zeq::test
