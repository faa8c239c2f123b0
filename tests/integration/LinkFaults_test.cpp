#include <gtest/gtest.h>

#include <QHash>
#include <functional>

#include "LinkRig.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "profile/cls_Grid.h"
#include "profile/cls_Linearization.h"
#include "tests/profile/SampleProfile.h"

// A read or write against a device that answers late, goes silent, is cut off, garbles an
// answer or loses a reply frame: each ends with what the device really holds.
namespace zeq::test {
namespace {

// A sample profile (two meters, five points in every table) as a device holds it once written:
// it reads back unchanged.
std::shared_ptr<Profile> heldSample() {
    auto sample = std::make_shared<Profile>();
    sample::fillProfile(*sample, 2, 5);
    sample->setBusID("01");
    sim::SimDevice device("01");
    device.holdWritten(sample);
    return device.profile();
}

// Every parameter of a write-all of `profile`, in write order: the stream a device sends of it.
QList<ParameterRef> writeOrder(const std::shared_ptr<Profile>& profile) {
    sim::SimDevice device("01");
    device.setProfile(profile);
    QList<ParameterRef> order;
    for (const auto& reply : device.answer({"01", "00", {{'P', 0, "?:0000"}}})) {
        for (const QByteArray& item : reply.items.split('}')) {
            if (!item.isEmpty())
                order.append({ProfileParameterID(item.mid(1, 2).toInt(nullptr, 16)),
                              QString::fromLatin1(reply.meter)});
        }
    }
    return order;
}

// The points of the first meter's rotor-sum table, "x:y" each.
QStringList rotorSum(Profile& profile) {
    QStringList points;
    const auto table = profile.Meters()->find(1)->Linearization()->RotorSum();
    for (int i = 1; i <= table->Count(); ++i)
        points.append(table->Item(i).X + u':' + table->Item(i).Y);
    return points;
}

struct FaultsRig {
    FaultsRig() : connected(rig.connectLink()) {
        QObject::connect(&rig.comm, &TVcomm::ProfileReadAll,
                         [this](auto, auto, const ProfilePtr& p) { read = p; });
    }
    bool waitFor(const QString& prefix, int timeoutMs = 30000) {
        return LinkRig::waitUntil([&] { return !rig.entries(prefix).isEmpty(); }, timeoutMs);
    }
    // The device read back through the link; null when the read did not end.
    ProfilePtr readBack() {
        read.reset();
        rig.log.clear();
        rig.comm.RequestProfileReadAll("01");
        return waitFor("ProfileReadAll") ? read : nullptr;
    }
    LinkRig rig{Wire::Tcp};
    bool connected;
    ProfilePtr read;
};

// Late while the first meter's rotor-sum table is written (its five rows, and what follows until
// the next table): up to the answer time the write is clean; later, the row sent twice has the
// table sent again from its count, the link waits longer for the device from then on, and the
// device holds the profile. Read back while the device is still late, the profile comes whole.
TEST(LinkFaults, LateAnswersAreWaitedForAndTheDeviceHoldsTheProfile) {
    const auto profile = heldSample();
    const QStringList written = rotorSum(*profile);
    ASSERT_EQ(written.size(), 5);
    for (const int delayMs : {90, 150, 400}) {
        FaultsRig f;
        ASSERT_TRUE(f.connected);
        QObject::connect(&f.rig.comm, &TVcomm::ProfileProgress, [&](int16_t id, auto) {
            if (id == 62) f.rig.sim.faults().replyDelayMs = delayMs;
            if (id == 63) f.rig.sim.faults().replyDelayMs = 0;
        });
        f.rig.comm.RequestProfileWriteAll(profile);
        ASSERT_TRUE(f.waitFor("ProfileWriteAllFinished", 60000)) << delayMs;
        EXPECT_TRUE(f.rig.entries("sendError").isEmpty()) << delayMs;
        EXPECT_EQ(f.rig.comm.LastTransferEnd().outcome, TransferEnd::Outcome::Done) << delayMs;
        // The table's count frames and row frames as the device received them.
        qsizetype counts = 0, rows = 0;
        for (const auto& frame : f.rig.sim.recorder().receivedFrames()) {
            if (frame.request->meter != "01") continue;
            counts += frame.request->items.front().id == 61;
            rows += frame.request->items.front().id == 62;
        }
        // Later than the answer time the first row goes twice and the table again; at 90 ms only
        // a machine too busy to answer in time sends a copy.
        if (delayMs > LinkIntervals::NoResponseMs) {
            EXPECT_EQ(counts, 2) << delayMs;
            EXPECT_GE(rows, 2 * written.size() + 1) << delayMs;
        }
        EXPECT_EQ(rows > written.size(), counts > 1) << delayMs;

        f.rig.sim.faults().replyDelayMs = delayMs;
        const ProfilePtr back = f.readBack();
        ASSERT_TRUE(back) << delayMs;
        EXPECT_EQ(f.rig.entries("ProfileReadAll").size(), 1) << delayMs;
        EXPECT_TRUE(f.rig.entries("Profile:").isEmpty()) << delayMs;
        EXPECT_EQ(f.rig.comm.ReadAllWarning(), QString()) << delayMs;
        EXPECT_TRUE(back->isSameAs(profile.get())) << delayMs;
        EXPECT_EQ(rotorSum(*back), written) << delayMs;
    }
}

// A serial line whose far end comes up late: the write's first frames go out while nothing
// listens. Once the device does, the write ends whole without a shortfall, the frames after the
// Erase All each went at most twice, and the device holds the profile.
TEST(LinkFaults, AWriteOverASerialLineWhoseFarEndComesUpLateEndsWhole) {
    const auto profile = heldSample();
    LinkRig rig(Wire::Serial);
    ASSERT_TRUE(rig.connectLink(false));
    rig.comm.RequestProfileWriteAll(profile);
    LinkRig::pause(1500);
    ASSERT_TRUE(rig.deviceComesUp());
    ASSERT_TRUE(LinkRig::waitUntil(
        [&] { return !rig.entries("ProfileWriteAllFinished").isEmpty(); }, 60000))
        << rig.entries("sendError").join('\n').toStdString();
    EXPECT_TRUE(rig.entries("sendError").isEmpty());
    EXPECT_EQ(rig.comm.LastTransferEnd().outcome, TransferEnd::Outcome::Done);
    QHash<QByteArray, int> copies;
    for (const auto& frame : rig.sim.recorder().receivedFrames())
        if (frame.request && !frame.request->items.front().value.startsWith("Erase All"))
            ++copies[frame.frame];
    for (auto it = copies.cbegin(); it != copies.cend(); ++it)
        EXPECT_LE(it.value(), 2) << it.key().toStdString();
    EXPECT_TRUE(rig.device.profile()->isSameAs(profile.get()));
}

// However a write-all ends after the erase, it says so, and the parameters it names as not
// written are exactly the write order from the first frame the device did not acknowledge; those
// sent but never acknowledged it names as ones the device may hold.
TEST(LinkFaults, AWriteCutShortNamesWhatIsNotWritten) {
    const auto profile = heldSample();
    const QList<ParameterRef> order = writeOrder(profile);
    const QString erased = QStringLiteral(
        "erased and is partly written; <sent> but not acknowledged, so the ZEQ may hold <them>: "
        "<n> parameters were not written.");
    const struct {
        const char* name;
        std::function<void(sim::SimFaults&)> fault;
        qsizetype unacknowledged;  // the first frame of the write order not acknowledged
        qsizetype sent;            // and how many from it on went out
        QString text;  // the error, naming the <first> not acknowledged and <n> not written
    } cases[] = {
        {"silent after 40 requests", [](sim::SimFaults& f) { f.silentAfterRequests = 40; }, 39, 3,
         "The ZEQ stopped answering at <first>. It was " + erased},
        {"connection cut", [](sim::SimFaults& f) { f.closeAfterBytes = 15 * 30 + 7; }, 29, 1,
         "Connection closed by ZEQ. The ZEQ was " + erased},
    };
    for (const auto& c : cases) {
        FaultsRig f;
        ASSERT_TRUE(f.connected);
        c.fault(f.rig.sim.faults());
        f.rig.comm.RequestProfileWriteAll(profile);
        // Three frames given up, the later two after the first's back-off: about 32 s.
        ASSERT_TRUE(f.waitFor("sendError", 60000)) << c.name;
        const QList<ParameterRef> left = order.mid(c.unacknowledged);
        const ParameterRef& first = left.front();
        const QString sent = ParameterRef::rangesText(left.mid(0, c.sent)) +
                             (c.sent == 1 ? " was sent" : " were sent");
        const QString text = QString(c.text)
                                 .replace("<first>", first.text())
                                 .replace("<sent>", sent)
                                 .replace("<them>", c.sent == 1 ? "it" : "them")
                                 .replace("<n>", QString::number(left.size()));
        EXPECT_EQ(f.rig.entries("sendError"), QStringList({"sendError:01|" + text})) << c.name;
        EXPECT_EQ(f.rig.comm.NotWrittenParameters(), left) << c.name;
        EXPECT_TRUE(f.rig.entries("ProfileWriteAllFinished").isEmpty()) << c.name;
        // Nothing more goes to the device once the write-all has ended.
        const qsizetype frames = f.rig.sim.recorder().receivedFrames().size();
        LinkRig::pause(700);
        EXPECT_EQ(f.rig.sim.recorder().receivedFrames().size(), frames) << c.name;
        // Read back once the line is sound again, over a new connection after a cut: the device
        // holds part of the profile, all of which it sends.
        f.rig.sim.faults() = {};
        f.rig.comm.setPortOpen(false);
        f.rig.comm.setPortOpen(true);
        const ProfilePtr back = f.readBack();
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ(f.rig.comm.ReadAllWarning(), QString()) << c.name;
        EXPECT_FALSE(back->isSameAs(profile.get())) << c.name;
    }
}

// A read-all that lost a reply frame reads again and comes whole; a device that loses a frame of
// every read is read three times, and the warning names what the last read lacked.
TEST(LinkFaults, AReadMissingAReplyFrameReadsAgain) {
    FaultsRig f;
    ASSERT_TRUE(f.connected);
    f.rig.device.setProfile(heldSample());
    const auto frames = f.rig.device.answer({"01", "00", {{'P', 0, "?:0000"}}});
    ASSERT_GT(frames.size(), 3);
    QList<ParameterRef> lost;
    for (const QByteArray& item : frames[3].items.split('}'))
        if (!item.isEmpty())
            lost.append({ProfileParameterID(item.mid(1, 2).toInt(nullptr, 16)),
                         QString::fromLatin1(frames[3].meter)});
    f.rig.sim.faults().dropReplyFrameAt = 3;
    const ProfilePtr read = f.readBack();
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isSameAs(f.rig.device.profile().get()));
    EXPECT_EQ(f.rig.comm.ReadAllWarning(), QString());
    const auto openings = [&] {
        qsizetype n = 0;
        for (const auto& frame : f.rig.sim.recorder().receivedFrames())
            n += frame.request && frame.request->items.front().id == 0;
        return n;
    };
    EXPECT_EQ(openings(), 2);

    f.rig.sim.recorder().clear();
    f.rig.sim.faults().dropFrameOfEveryRead = 3;
    const ProfilePtr incomplete = f.readBack();
    ASSERT_TRUE(incomplete);
    EXPECT_FALSE(incomplete->isSameAs(f.rig.device.profile().get()));
    EXPECT_EQ(f.rig.comm.ReadAllWarning(), "The profile read is incomplete: the ZEQ did not send " +
                                               ParameterRef::listText(lost) +
                                               ". Read again before you write.");
    EXPECT_EQ(openings(), TVcomm::MaxReadTries);
}

// A garbled acknowledgement is taken as none: the frame goes again, the write completes, and the
// device holds the profile, which reads back whole.
TEST(LinkFaults, AGarbledAcknowledgementIsSentAgainAndTheWriteCompletes) {
    const auto profile = heldSample();
    FaultsRig f;
    ASSERT_TRUE(f.connected);
    f.rig.sim.faults().wrongChecksumAtFrame = 20;
    f.rig.comm.RequestProfileWriteAll(profile);
    ASSERT_TRUE(f.waitFor("ProfileWriteAllFinished", 60000));
    EXPECT_TRUE(f.rig.entries("sendError").isEmpty());
    EXPECT_EQ(f.rig.entries("commReceivedBad").size(), 1);
    EXPECT_EQ(f.rig.comm.LastTransferEnd().outcome, TransferEnd::Outcome::Done);
    const ProfilePtr back = f.readBack();
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isSameAs(profile.get()));
    EXPECT_EQ(f.rig.comm.ReadAllWarning(), QString());
}

// A value longer than any frame refuses the whole write before the erase.
TEST(LinkFaults, AValueTooLongForAFrameRefusesTheWriteBeforeTheErase) {
    FaultsRig f;
    ASSERT_TRUE(f.connected);
    f.rig.device.setProfile(heldSample());
    const auto before = f.rig.device.profile();
    auto oversized = heldSample();
    oversized->setZEQSerialNumber(QString(100 * 1024, u'9'));
    EXPECT_FALSE(f.rig.comm.RequestProfileWriteAll(oversized));
    EXPECT_EQ(f.rig.entries("sendError"),
              QStringList({"sendError:01|Parameter 3 of meter 00: Value is 102400 characters "
                           "long; at most 4083 fit in one frame: nothing was written."}));
    LinkRig::pause(300);
    EXPECT_TRUE(f.rig.sim.recorder().receivedFrames().isEmpty());
    const ProfilePtr back = f.readBack();
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isSameAs(before.get()));
}

}  // namespace
}  // namespace zeq::test
