#include <gtest/gtest.h>

#include <functional>

#include "LinkTransferRig.h"
#include "common/Notifier.h"
#include "link/LinkFrame.h"
#include "link/LinkIntervals.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "tests/profile/SampleProfile.h"

namespace zeq::test {
namespace {

// Seven items are no whole profile: it is read again, twice, once the line is quiet, before it
// is handed over as it came, with what it lacks.
TEST(TVcommTransfer, ReadAllBuildsANewProfileAddingMetersAsTheyAppear) {
    LinkTransferRig rig;
    rig.h.comm->RequestProfileReadAll("1");
    for (int again = 0; again < TVcomm::MaxReadTries; ++again) {
        if (again > 0) {
            rig.h.clock->advance(LinkIntervals::NoResponseMs - 1);
            EXPECT_EQ(rig.h.socket->written.size(), again);
            rig.h.clock->advance(1);
        }
        ASSERT_EQ(rig.h.socket->written.size(), again + 1);
        EXPECT_EQ(rig.h.socket->written.back(), LinkFrame::request("01", "00", "P00=?:0000"));
        rig.h.log.clear();
        rig.h.reply("0100P02=ZQ-16}P03=S1}P04=2.5}");
        rig.h.reply("0101P0A=M1}");
        rig.h.reply("010AP0A=M10}");
        rig.h.reply("0101P0B=SN1}");
        rig.h.clock->advance(1);
        EXPECT_EQ(rig.h.entries("ProfileProgress"),
                  QStringList({"ProfileProgress:11|<<  $0101P0B=SN1"}));
        rig.h.reply("0100PFF=ABCD}");
        EXPECT_FALSE(rig.read);  // handed over from the event timer, after the frame
    }
    rig.h.clock->advance(1);
    ASSERT_TRUE(rig.read);
    EXPECT_EQ(rig.h.entries("ProfileReadAll"), QStringList({"ProfileReadAll:01|00"}));
    EXPECT_EQ(rig.read->Meters()->Count(), 2);
    EXPECT_EQ(rig.read->Meters()->Item(2)->IDinZEQ(), "0A");
    EXPECT_EQ(rig.read->Meters()->Item("0A")->ModelNumber(), "M10");
    EXPECT_EQ(rig.read->ZEQModelNumber(), "ZQ-16");
    EXPECT_EQ(rig.read->CheckSumOfAllValues(), "ABCD");
    EXPECT_TRUE(rig.h.comm->ReadAllWarning().startsWith(
        "The profile read is incomplete: the ZEQ did not send parameter 1 of meter 00, "
        "parameter 5 of meter 00, "));
    rig.h.clock->advance(30000);
    EXPECT_TRUE(rig.h.entries("sendError").isEmpty());
}

TEST(TVcommTransfer, ReadAllRequestIsResentOnlyWhileItsWindowRuns) {
    LinkTransferRig rig;
    rig.h.comm->RequestProfileReadAll("01");
    // Sent at 0, 100, 400 and 1300 ms: each copy waits longer, three, nine and eighteen times
    // the answer time, then every 1.8 s to the window's end.
    rig.h.clock->advance(1000);
    EXPECT_EQ(rig.h.socket->written.size(), 3);
    rig.h.clock->advance(1000);
    EXPECT_EQ(rig.h.socket->written.size(), 4);
    EXPECT_EQ(rig.h.comm->iNoResponse(), 0);
    rig.h.clock->advance(18000);
    EXPECT_EQ(rig.h.entries("sendError").size(), 1);
    const qsizetype sent = rig.h.socket->written.size();
    EXPECT_EQ(sent, 4 + (LinkIntervals::ReadAllWindowMs - 3100 - 1) / LinkIntervals::BackOffCapMs + 1);
    rig.h.clock->advance(1000);
    EXPECT_EQ(rig.h.socket->written.size(), sent);
}

// A device slow to begin its stream is sent the opening again and streams the profile twice; a
// synch's write-all started on the read waits until the second stream is in, and then waits for
// each answer of the device longer than the first stream took to begin.
TEST(TVcommTransfer, AStreamAnsweringACopyOfTheOpeningIsAbsorbed) {
    LinkTransferRig rig;
    QObject::connect(rig.h.comm.get(), &TVcomm::ProfileReadAll, [&](auto, auto, auto) {
        rig.h.comm->RequestProfileWriteAll(twoMeters(), "01");
    });
    const QList<QByteArray> stream = streamOf(twoMeters());
    rig.h.comm->RequestProfileReadAll("01");
    rig.h.clock->advance(150);
    ASSERT_EQ(rig.h.socket->written.size(), 2);  // the opening and its resend
    for (const QByteArray& frame : stream) rig.h.reply(frame);
    rig.h.log.clear();
    rig.h.reply("0100P02=ZQ-15}");  // the second stream begins before the hand-over
    rig.h.clock->advance(5);
    for (const QByteArray& frame : stream.mid(2, stream.size() - 3)) rig.h.reply(frame);
    ASSERT_TRUE(rig.read);
    EXPECT_EQ(rig.read->ZEQModelNumber(), twoMeters()->ZEQModelNumber());
    EXPECT_EQ(rig.read->Meters()->Count(), 2);
    EXPECT_TRUE(rig.h.entries("Profile:").isEmpty());
    EXPECT_EQ(rig.h.entries("ProfileReadAll").size(), 1);
    EXPECT_EQ(rig.h.socket->written.size(), 2);  // the Erase All waits for the second stream
    rig.h.reply(stream.back());
    EXPECT_EQ(rig.h.socket->written.size(), 3);
    EXPECT_EQ(lastSent(*rig.h.socket).value, "Erase All:0000");
    // The first stream began 150 ms after the first copy: the time and four times its spread,
    // half the time for a first sample.
    rig.h.clock->advance(449);
    EXPECT_EQ(rig.h.socket->written.size(), 3);
    rig.h.clock->advance(1);
    EXPECT_EQ(rig.h.socket->written.size(), 4);
    EXPECT_TRUE(rig.h.entries("sendError").isEmpty());
}

// A profile that gives the device another bus id: the read-back's opening goes to the old one
// until it is given up after its resends, then to the new one. A device that answers there is
// verified and the end names the bus id; one that answers at neither is said to.
TEST(TVcommTransfer, AWriteThatMovesTheDeviceIsReadBackAtItsNewBusId) {
    for (const bool answersThere : {true, false}) {
        LinkTransferRig rig;
        const auto profile = twoMeters();
        profile->setBusID("18");
        ASSERT_TRUE(rig.h.comm->RequestProfileWriteAll(profile, "01"));
        for (int guard = 0; guard < 5000 && !rig.readAllLast(); ++guard) rig.ack();
        ASSERT_TRUE(rig.readAllLast());
        const qsizetype opened = rig.h.socket->written.size() - 1;
        rig.h.clock->advance(12000);
        QStringList buses;
        for (qsizetype i = opened; i < rig.h.socket->written.size(); ++i)
            buses << QString::fromLatin1(rig.h.socket->written[i].mid(1, 2));
        // Six copies at the old id, then only the new one.
        ASSERT_GT(buses.size(), 6);
        EXPECT_EQ(buses.mid(0, 6), QStringList(6, "01"));
        EXPECT_EQ(buses.mid(6), QStringList(buses.size() - 6, "18"));
        ASSERT_TRUE(rig.readAllLast());
        if (answersThere) {
            rig.ack("18");
            EXPECT_EQ(rig.h.entries("ProfileWriteAllFinished"),
                      QStringList({"ProfileWriteAllFinished:18|02"}));
            EXPECT_EQ(rig.h.entries("sendError"), QStringList());
            continue;
        }
        rig.h.clock->advance(LinkIntervals::WriteAllWindowMs);
        const QStringList errors = rig.h.entries("sendError");
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].startsWith("sendError:18|Profile Write All timed out (the ZEQ "
                                         "answered at neither bus 01 nor bus 18 after the write)"))
            << errors[0].toStdString();
    }
}

TEST(TVcommTransfer, WriteAllFollowsTheMeterRules) {
    LinkTransferRig rig;
    const auto profile = twoMeters();
    rig.h.comm->RequestProfileWriteAll(profile);
    EXPECT_EQ(lastSent(*rig.h.socket).value, "Erase All:0000");
    QList<Sent> sent;
    for (int guard = 0; guard < 5000 && rig.h.entries("ProfileWriteAllFinished").isEmpty();
         ++guard) {
        rig.ack();
        if (rig.h.entries("ProfileWriteAllFinished").isEmpty() && !rig.readAllLast())
            sent.append(lastSent(*rig.h.socket));
    }
    ASSERT_EQ(rig.h.entries("ProfileWriteAllFinished"),
              QStringList({"ProfileWriteAllFinished:01|02"}));
    const auto second =
        std::find_if(sent.begin(), sent.end(), [](const Sent& s) { return s.meter == "02"; });
    ASSERT_NE(second, sent.end());
    EXPECT_EQ(second->id, 10);
    EXPECT_EQ((second - 1)->id, 254);
    for (auto s = sent.begin(); s != second; ++s) {
        const bool meterLevel = (s->id >= 10 && s->id <= 95) || (s->id >= 128 && s->id <= 131);
        EXPECT_EQ(s->meter, meterLevel ? "01" : "00") << s->id;
    }
    for (auto s = second; s != sent.end(); ++s) {
        EXPECT_EQ(s->meter, "02") << s->id;
        EXPECT_FALSE(s->id >= 112 && s->id < 128) << s->id;
        EXPECT_FALSE(s->id >= 192 && s->id < 254) << s->id;
    }
    EXPECT_EQ(sent.back().id, 255);
    const qsizetype frames = rig.h.socket->written.size();
    rig.h.clock->advance(60000);
    EXPECT_EQ(rig.h.socket->written.size(), frames);  // nothing after the checksum, no time-out
    EXPECT_TRUE(rig.h.entries("sendError").isEmpty());
    // A progress event for each step and one for the verification; none of its read-back's is
    // still raised once the write finished.
    EXPECT_EQ(rig.h.entries("ProfileProgress").size(), sent.size() + 1);
    EXPECT_EQ(rig.h.entries("ProfileProgress").back(),
              "ProfileProgress:0|Verifying the profile written ...");
}

TEST(TVcommTransfer, OnlyTheOutstandingFrameIsAcknowledged) {
    LinkTransferRig rig;
    rig.h.comm->RequestProfileWriteAll(twoMeters());
    rig.ack();                   // Erase All: id 1 goes out
    rig.h.reply("0100P00=OK}");  // a late duplicate of the Erase All acknowledgement
    rig.h.reply("0100P07=OK}");  // not outstanding
    EXPECT_EQ(rig.h.socket->written.size(), 2);
    rig.h.reply("0100P07=busy}");  // not OK and not outstanding: it answers nothing either
    const QString dropped = "replyIgnored:01|A reply that answers no request under way was "
                            "dropped: a repeated or late answer (\"0100P0%1}\").";
    EXPECT_EQ(rig.h.entries("replyIgnored"),
              QStringList({dropped.arg("0=OK"), dropped.arg("7=OK"), dropped.arg("7=busy")}));
    EXPECT_TRUE(rig.h.entries("Profile:").isEmpty());
    EXPECT_EQ(rig.h.socket->written.size(), 2);
    EXPECT_TRUE(rig.h.entries("ProfileOk").isEmpty());
    EXPECT_TRUE(rig.h.entries("sendError").isEmpty());
    // Not OK for the frame outstanding: the device refused it, and the write ends at once.
    rig.h.reply("0100P01=busy}");
    const QList<Sent> order = writeOrder(twoMeters());
    EXPECT_EQ(rig.h.entries("sendError"),
              QStringList({QString("sendError:01|The ZEQ refused parameter 1 of meter 00: "
                                   "\"busy\". The ZEQ was erased and nothing was written after "
                                   "the erase: %1 parameters were not written.")
                               .arg(order.size())}));
    EXPECT_EQ(rig.h.comm->NotWrittenParameters(), refs(order));
    rig.h.clock->advance(60000);
    EXPECT_EQ(rig.h.socket->written.size(), 2);
}

// A write at a new bus id goes to the id the device answers at now; the device may take the new
// one as it is written, so answers from either id carry the write on, and no other.
TEST(TVcommTransfer, AWriteAtANewBusIdTakesAnswersAtTheOldOrTheNewId) {
    LinkTransferRig rig;
    const auto profile = twoMeters();
    profile->setBusID("B");
    rig.h.comm->RequestProfileWriteAll(profile, "01");
    const auto answer = [&rig](const QByteArray& bus) { rig.ack(bus); };
    answer("01");
    ASSERT_EQ(rig.h.socket->written.size(), 2);
    answer("07");
    EXPECT_EQ(rig.h.socket->written.size(), 2);
    EXPECT_EQ(rig.h.entries("replyIgnored"),
              QStringList({"replyIgnored:07|a frame from bus 07 while bus 01 was asked; ignored"}));
    for (int guard = 0; guard < 5000 && rig.h.entries("ProfileWriteAllFinished").isEmpty(); ++guard)
        answer("0B");
    EXPECT_EQ(rig.h.entries("ProfileWriteAllFinished").size(), 1);
    EXPECT_TRUE(rig.h.entries("sendError").isEmpty());
    EXPECT_EQ(rig.h.comm->LastTransferEnd().outcome, TransferEnd::Outcome::Done);
    // Once the write is over, the new id is asked as any other.
    rig.h.comm->RequestProfileRead("01", "00", ProfileParameterID(9));
    rig.h.reply("0B00P09=3.2}");
    EXPECT_TRUE(rig.h.entries("Profile:").isEmpty());
}

TEST(TVcommTransfer, GivenUpFramesArePassedOverAndListed) {
    LinkTransferRig rig;
    rig.h.comm->RequestProfileWriteAll(twoMeters());
    rig.ack();
    const Sent first = lastSent(*rig.h.socket);
    // Five resends at 100, 400, 1300, 3100 and 4900 ms, then the sixth miss gives it up.
    rig.h.clock->advance(6699);
    EXPECT_EQ(rig.h.socket->written.size(), 2 + 5);
    EXPECT_TRUE(rig.h.comm->UnacknowledgedParameters().isEmpty());
    rig.h.clock->advance(1);
    EXPECT_EQ(rig.h.comm->UnacknowledgedParameters(), QList<ParameterRef>({first.ref()}));
    // The next frame waits in case the device answers a copy late: twice the gap after the first.
    rig.h.clock->advance(2 * 100 - 1);
    EXPECT_EQ(rig.h.socket->written.size(), 2 + 5);
    rig.h.clock->advance(1);
    EXPECT_EQ(rig.h.socket->written.size(), 2 + 5 + 1);
    EXPECT_EQ(lastSent(*rig.h.socket).id, first.id + 1);
    rig.h.comm->RequestProfileWriteAll(twoMeters());
    EXPECT_TRUE(rig.h.comm->UnacknowledgedParameters().isEmpty());
}

TEST(TVcommTransfer, UnsafeOrMeterlessProfilesAreRefused) {
    LinkTransferRig rig;
    auto meterless = std::make_shared<Profile>();
    meterless->setBusID("01");
    rig.h.comm->RequestProfileWriteAll(meterless);
    auto unsafe = twoMeters();
    unsafe->setZEQSerialNumber("S1}P05=07");
    rig.h.comm->RequestProfileWriteAll(unsafe, "01");
    // Longer than a frame takes: "{0100P03=", the value, "}", checksum and CR.
    auto oversized = twoMeters();
    oversized->setZEQSerialNumber(QString(100000, u'7'));
    rig.h.comm->RequestProfileWriteAll(oversized, "01");
    EXPECT_TRUE(rig.h.socket->written.isEmpty());
    ASSERT_EQ(rig.h.entries("sendError").size(), 3);
    EXPECT_EQ(rig.h.entries("sendError")[0],
              "sendError:01|Profile has no meters: nothing was written.");
    EXPECT_TRUE(rig.h.entries("sendError")[1].startsWith("sendError:01|Parameter 3 of meter 00"));
    EXPECT_EQ(rig.h.entries("sendError")[2],
              "sendError:01|Parameter 3 of meter 00: Value is 100000 characters long; at most "
              "4083 fit in one frame: nothing was written.");
    // The longest value that fits is sent.
    oversized->setZEQSerialNumber(QString(4083, u'7'));
    EXPECT_TRUE(rig.h.comm->RequestProfileWriteAll(oversized, "01"));
    rig.ack();
    rig.ack();
    rig.ack();
    EXPECT_EQ(rig.h.socket->written.back().size(), LinkIntervals::MaxFrameBytes);
}

TEST(TVcommTransfer, ReadAllAndWriteAllRefuseUnsafeAddressesAndTokens) {
    const QString busFault = "sendError:0|Bus id must be one or two hexadecimal digits";
    const auto badMeter = [] {
        auto p = twoMeters();
        p->Meters()->find(2)->setIDinZEQ("0}");
        return p;
    };
    const auto badBus = [] {
        auto p = twoMeters();
        p->setBusID("1}");
        return p;
    };
    const struct {
        const char* token;
        std::function<bool(TVcomm&)> start;
        QString error;  // the start of the one sendError raised
    } cases[] = {
        {"0000", [](TVcomm& c) { return c.RequestProfileReadAll("Z}"); }, busFault},
        {"0000", [](TVcomm& c) { return c.RequestProfileReadAll("123"); }, busFault},
        {"0000", [](TVcomm& c) { return c.RequestProfileReadAll(""); }, busFault},
        {"0000", [](TVcomm& c) { return c.RequestProfileWriteAll(twoMeters(), "1}"); }, busFault},
        {"0000", [&](TVcomm& c) { return c.RequestProfileWriteAll(badBus()); }, busFault},
        {"0000", [&](TVcomm& c) { return c.RequestProfileWriteAll(badMeter(), "01"); },
         "sendError:01|Parameter 10 of meter at position 2: Meter id must be two hexadecimal "
         "digits: nothing was written."},
        {"AB}C", [](TVcomm& c) { return c.RequestProfileReadAll("17"); },
         "sendError:0|Settings fault: the access token"},
        {"AB}C", [](TVcomm& c) { return c.RequestProfileWriteAll(twoMeters(), "17"); },
         "sendError:0|Settings fault: the access token"},
    };
    for (const auto& c : cases) {
        const AccessTokenSetting token(c.token);
        LinkTransferRig rig;
        EXPECT_FALSE(c.start(*rig.h.comm)) << c.error.toStdString();
        EXPECT_TRUE(rig.h.socket->written.isEmpty()) << c.error.toStdString();
        EXPECT_EQ(rig.h.clock->activeTimers(), 0) << c.error.toStdString();
        const QStringList errors = rig.h.entries("sendError");
        ASSERT_EQ(errors.size(), 1) << c.error.toStdString();
        EXPECT_TRUE(errors[0].startsWith(c.error)) << errors[0].toStdString();
        EXPECT_FALSE(errors[0].contains("AB}C"));
    }
}

TEST(TVcommTransfer, AWriteAllStepThatNoLongerPassesTheCheckEndsTheWriteAll) {
    LinkTransferRig rig;
    const auto profile = twoMeters();
    ASSERT_TRUE(rig.h.comm->RequestProfileWriteAll(profile));
    profile->setZEQSerialNumber("S1}P05=07");  // the caller edits its profile meanwhile
    for (int guard = 0; guard < 20 && rig.h.entries("sendError").isEmpty(); ++guard) rig.ack();
    EXPECT_EQ(rig.h.entries("sendError"),
              QStringList({QString("sendError:01|Profile Write All stopped: Parameter 3 of meter "
                                   "00: Value holds characters that cannot be sent. The ZEQ was "
                                   "erased and is partly written: %1 parameters were not written.")
                               .arg(writeOrder(twoMeters()).size() - 2)}));
    EXPECT_EQ(lastSent(*rig.h.socket).id, 2);
    rig.h.clock->advance(15);  // the pause after the last reply
    EXPECT_EQ(rig.h.clock->activeTimers(), 0);
    const qsizetype frames = rig.h.socket->written.size();
    rig.ack();  // a late acknowledgement moves nothing
    rig.h.clock->advance(60000);
    EXPECT_EQ(rig.h.socket->written.size(), frames);
}

TEST(TVcommTransfer, WriteAllStartedInsideProfileReadAllKeepsRunning) {
    LinkTransferRig rig;
    const auto edited = twoMeters();
    QObject::connect(rig.h.comm.get(), &TVcomm::ProfileReadAll,
                     [&](auto, auto, auto) { rig.h.comm->RequestProfileWriteAll(edited, "01"); });
    rig.h.comm->RequestProfileReadAll("01");
    for (const QByteArray& frame : streamOf(twoMeters())) rig.h.reply(frame);
    rig.h.clock->advance(1);
    EXPECT_EQ(lastSent(*rig.h.socket).value, "Erase All:0000");
    rig.ack();
    EXPECT_EQ(lastSent(*rig.h.socket).id, 1);
}

TEST(TVcommTransfer, PeerCloseEndsATransfer) {
    LinkTransferRig rig;
    rig.h.comm->RequestProfileReadAll("01");
    rig.h.log.clear();
    rig.h.socket->closeByPeer();
    EXPECT_EQ(rig.h.log, QStringList({"Offline:01", "sendError:01|Connection closed by ZEQ"}));
}

}  // namespace
}  // namespace zeq::test
