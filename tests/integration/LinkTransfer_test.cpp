/*
 * Runs whole exchanges between a TVcomm and the in-process simulator: profile reads and writes,
 * status polls, calibration records and the ways they fail. The parameterized tests run once over
 * TCP and once over the serial pair. As a rule a test sets the device's state and the simulator's
 * faults, makes a request, runs the event loop until an expected entry is in the rig's log, then
 * checks the log, the data delivered or the frames recorded. State and faults come before the
 * request they are meant for, because the simulator answers while that loop runs.
 */
#include <gtest/gtest.h>

#include "AnswerTimeSetting.h"
#include "LinkRig.h"
#include "common/Notifier.h"
#include "common/XmlWriter.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "tests/profile/SampleProfile.h"
#include "tools/zeqsim/SimLiveValues.h"

namespace zeq::test {
namespace {

// Two meters with five points each. The checksum is set last, so it is taken from the values as
// they stand once the bus id is in.
std::shared_ptr<Profile> sampleProfile() {
    auto profile = std::make_shared<Profile>();
    sample::fillProfile(*profile, 2, 5);
    profile->setBusID("01");
    profile->setCheckSumOfAllValues(profile->ChecksumActual());
    return profile;
}

// What a device holds after `profile` was written to it: only what the wire carries.
std::shared_ptr<Profile> asDeviceHolds(const std::shared_ptr<Profile>& profile) {
    sim::SimDevice target("01");
    target.holdWritten(profile);
    return target.profile();
}

class LinkTransfer : public ::testing::TestWithParam<Wire> {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so the tests can take the link as
        // up.
        ASSERT_TRUE(rig.connectLink()) << "link could not be set up";
        QObject::connect(&rig.comm, &TVcomm::ProfileReadAll,
                         [this](auto, auto, const ProfilePtr& p) { read = p; });
    }
    // Returns at the first entry that starts with `prefix`, even one logged before the call. To
    // wait for a second event of the same kind, clear the log first or wait for a count.
    bool waitFor(const QString& prefix, int timeoutMs = 20000) {
        return LinkRig::waitUntil([&] { return !rig.entries(prefix).isEmpty(); }, timeoutMs);
    }
    // The (id, meter) of every "P" item the simulator streams for a read-all: its write order.
    QList<QPair<int, QByteArray>> deviceOrder() {
        QList<QPair<int, QByteArray>> order;
        // Asks the device object directly, not over the link, so this read-all does not go through
        // the control.
        for (const auto& reply : rig.device.answer({"01", "00", {{'P', 0, "?:0000"}}})) {
            for (const QByteArray& item : reply.items.split('}')) {
                // Splitting at the closing brace leaves an empty piece after the last item, which
                // is skipped. The id is the two hex digits after the letter: an item "P0B=x" gives
                // 11.
                if (!item.isEmpty()) order.append({item.mid(1, 2).toInt(nullptr, 16), reply.meter});
            }
        }
        return order;
    }
    // Declared before the rig, so it is constructed before the link and destroyed after it.
    RecordingNotifier boxes;
    LinkRig rig{GetParam()};
    ProfilePtr read;
};

TEST_P(LinkTransfer, ReadAllGivesTheDevicesProfile) {
    // The device gets the profile reduced to what the wire carries. With the full sample, isSameAs
    // could fail on values that no read can bring.
    rig.device.setProfile(asDeviceHolds(sampleProfile()));
    rig.comm.RequestProfileReadAll("01");
    ASSERT_TRUE(waitFor("ProfileReadAll"));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isSameAs(rig.device.profile().get()));
    EXPECT_EQ(read->Meters()->Count(), 2);
    EXPECT_EQ(read->CheckSumOfAllValues(), rig.device.profile()->CheckSumOfAllValues());
    // Positions in the log stand for the order of events. The last progress entry has to lie
    // before the finished read; lastIndexOf is used because two batches may log the same text.
    const qsizetype done = rig.log.indexOf(rig.entries("ProfileReadAll").front());
    EXPECT_FALSE(rig.entries("ProfileProgress").isEmpty());  // one per batch of frames read
    EXPECT_LT(rig.log.lastIndexOf(rig.entries("ProfileProgress").back()), done);
    EXPECT_EQ(rig.entries("ProfileReadAll").size(), 1);
    EXPECT_TRUE(boxes.messages().isEmpty()) << boxes.messages().join("; ").toStdString();
}

TEST_P(LinkTransfer, WriteAllSendsTheWriteOrderStepByStep) {
    const AnswerTimeSetting patient(1000);  // a busy machine's late reply is not resent
    const auto profile = sampleProfile();
    // Starting from an empty profile means that what the device holds afterwards came from this
    // write.
    rig.device.setProfile(std::make_shared<Profile>());
    rig.comm.RequestProfileWriteAll(profile);
    ASSERT_TRUE(waitFor("ProfileWriteAllFinished", 60000));
    EXPECT_EQ(rig.entries("ProfileWriteAllFinished"),
              QStringList({"ProfileWriteAllFinished:01|02"}));
    EXPECT_TRUE(rig.comm.UnacknowledgedParameters().isEmpty());
    EXPECT_TRUE(rig.comm.DuplicatedRows().isEmpty()) << "answered later than the answer time";
    EXPECT_TRUE(rig.device.profile()->isSameAs(asDeviceHolds(profile).get()));

    // The Erase All, the write order, and the read-back that verifies it.
    const auto& received = rig.sim.recorder().receivedFrames();
    // The first frame is the erase and the last the read-back, so at least one write frame must
    // lie between them. With five frames the loop below takes frames 1, 2 and 3.
    ASSERT_GT(received.size(), 2);
    EXPECT_EQ(received.front().request->items.front().value, "Erase All:0000");
    EXPECT_EQ(received.back().request->items.front().value, "?:0000");
    QList<QPair<int, QByteArray>> sent;
    for (qsizetype i = 1; i + 1 < received.size(); ++i) {
        // Only the first item of a frame is taken, while deviceOrder() lists every item. A frame
        // carrying two items would therefore leave `sent` too short, and the comparison also holds
        // the link to one item per frame.
        sent.append({received[i].request->items.front().id, received[i].request->meter});
    }
    EXPECT_EQ(sent, deviceOrder());  // the simulator's own reading of the order

    // Each frame only after the previous acknowledgement; on the serial line 15 ms after it.
    const auto& written = rig.sim.recorder().writtenChunks();
    ASSERT_GE(written.size(), received.size());
    // In microseconds, as atUs is. Zero on TCP still demands that a frame comes no earlier than
    // the acknowledgement before it.
    const qint64 pause = GetParam() == Wire::Serial ? 15000 : 0;
    for (qsizetype i = 1; i < received.size(); ++i) {
        // Frame i is measured against chunk i - 1: frame 1, the first parameter, against chunk 0,
        // the answer to the Erase All.
        EXPECT_GE(received[i].atUs - written[i - 1].atUs, pause) << "frame " << i;
    }
}

TEST_P(LinkTransfer, UnansweredParametersArePassedOverAndListed) {
    // 100 is well above the six sends counted below, so parameter 2 is never answered, however
    // often it is sent again.
    rig.sim.faults().dropFirst[{'P', 2}] = 100;
    rig.comm.RequestProfileWriteAll(sampleProfile());
    ASSERT_TRUE(waitFor("ProfileWriteAllFinished", 60000));
    EXPECT_EQ(rig.comm.UnacknowledgedParameters(),
              QList<ParameterRef>({{ProfileParameterID(2), "00"}}));
    int sends = 0;
    for (const auto& frame : rig.sim.recorder().receivedFrames()) {
        // Adds one for each matching frame. The request is tested first because a recorded frame
        // need not have one. Dropped frames count too: the simulator records them although it does
        // not answer.
        sends += frame.request && frame.request->items.front().id == 2;
    }
    EXPECT_EQ(sends, 6);
}

// A reply frame of the stream that fails its checksum has the profile read again; only when the
// last try brings one too does the read end without a profile.
TEST_P(LinkTransfer, BadChecksumMidStreamReadsAgain) {
    rig.device.holdWritten(sampleProfile());
    // Only this one frame is spoiled, so the repeated stream arrives whole and the read ends
    // without a warning.
    rig.sim.faults().wrongChecksumAtFrame = 3;
    ProfilePtr read;
    QObject::connect(&rig.comm, &TVcomm::ProfileReadAll,
                     [&](auto, auto, const ProfilePtr& p) { read = p; });
    rig.comm.RequestProfileReadAll("01");
    ASSERT_TRUE(waitFor("ProfileReadAll"));
    EXPECT_TRUE(read->isSameAs(rig.device.profile().get()));
    EXPECT_EQ(rig.comm.ReadAllWarning(), QString());
    EXPECT_EQ(rig.entries("commReceivedBad").size(), 1);
    EXPECT_TRUE(rig.entries("sendError").isEmpty());

    // Without this, the ProfileReadAll entry of the first read would still be there and fail the
    // last check.
    rig.log.clear();
    // From here on every reply has a wrong checksum, so each new try fails as well until the link
    // gives up.
    rig.sim.faults().checksum = sim::SimCodec::ChecksumStyle::Wrong;
    rig.comm.RequestProfileReadAll("01");
    ASSERT_TRUE(waitFor("sendError"));
    EXPECT_EQ(rig.entries("sendError").front(),
              "sendError:01|Failed reading all profile values from ZEQ.");
    EXPECT_TRUE(rig.entries("ProfileReadAll").isEmpty());
}

TEST_P(LinkTransfer, MeterlessProfileIsRefusedBeforeAnythingIsSent) {
    auto profile = std::make_shared<Profile>();
    profile->setBusID("01");
    rig.comm.RequestProfileWriteAll(profile);
    // Checked without running the event loop: the refusal has to come from within the call itself.
    EXPECT_EQ(rig.entries("sendError"),
              QStringList({"sendError:01|Profile has no meters: nothing was written."}));
    // Gives a frame sent by mistake the time to reach the simulator before the recorder is
    // checked.
    LinkRig::pause(200);
    EXPECT_TRUE(rig.sim.recorder().receivedFrames().isEmpty());
}

// Value, EU and counts of the device's live reading, joined by `separator`.
QString reading(int meter, int item, qint64 sample, char separator) {
    // The leading 1 is the seed. `sample` counts from 0, so 1 is the second poll answer. The
    // separator is '|' for entries of the control's log and ':' for text as it stands on the wire.
    const auto r = sim::SimLiveValues::reading(1, meter, item, sample);
    return QString::fromLatin1(r.value + separator + r.eu + separator + r.counts);
}

TEST_P(LinkTransfer, StatusRepliesInBothStylesCarryTheDevicesLiveValues) {
    rig.device.profile()->setFirmwareProgramChecksum("BEEF");
    rig.comm.RequestStatus("01", "00", "00000000:00008000");
    rig.comm.RequestRunPoll("01", "00");
    ASSERT_TRUE(waitFor("UseReportMask"));
    // Pressure (block 2, bit 2) and Temperature (block 1, bit 0) of meter 01: block 1 first,
    // both read in the device's second poll answer.
    rig.comm.RequestStatus("01", "01", "00000001:00000004");
    // One report from the first request, the firmware checksum, and two from the second.
    ASSERT_TRUE(LinkRig::waitUntil([&] { return rig.entries("StatusReport").size() == 3; }));
    EXPECT_EQ(rig.entries("StatusReport"),
              QStringList({"StatusReport:01|00|BEEF|hex|0|2|8000",
                           "StatusReport:01|01|" + reading(1, 16, 1, '|') + "|1|1",
                           "StatusReport:01|01|" + reading(1, 42, 1, '|') + "|2|4"}));
    // The same two values as sent: R01 and R02 name the block, and the mask closes each item.
    EXPECT_TRUE(rig.entries("commReceived")
                    .contains("commReceived:01|01|0101R01=" + reading(1, 16, 1, ':') +
                              ":1}R02=" + reading(1, 42, 1, ':') + ":4}"));

    // The old style reports the rows whose flags the device's profile sets, by pid, for its
    // first meter when asked for meter "00".
    rig.device.oldReportStyle = true;
    rig.device.setValue(24, "00", "1");  // Frequency Out 1
    rig.device.setValue(16, "01", "1");  // Temperature
    rig.comm.RequestStatus("01", "00", "00000001:00000000");
    ASSERT_TRUE(waitFor("DoNotUseReportMask"));
    rig.comm.RequestRunPoll("01", "00");
    // The colon matters: "Status" alone would also match the StatusReport entries from above. The
    // sample number goes on across the change of style, from 1 to 2.
    ASSERT_TRUE(LinkRig::waitUntil([&] { return rig.entries("Status:").size() == 2; }));
    EXPECT_EQ(rig.entries("Status:"),
              QStringList({"Status:01|01|" + reading(1, 16, 2, ':') + "|16",
                           "Status:01|01|" + reading(0, 0, 2, ':') + "|24"}));
}

TEST_P(LinkTransfer, StatusRequestWithNothingToReportGetsAnEmptyFrame) {
    rig.comm.RequestStatus("01", "01", "00000000:00000000");
    ASSERT_TRUE(waitFor("commReceived"));
    // Only bus id and meter, with no items after them.
    EXPECT_EQ(rig.entries("commReceived"), QStringList({"commReceived:01|01|0101"}));
    LinkRig::pause(300);
    EXPECT_TRUE(rig.entries("sendError").isEmpty()) << "an answer: the request is not resent";
    EXPECT_EQ(rig.sim.recorder().receivedFrames().size(), 1);
}

TEST_P(LinkTransfer, CalibrationRecordWithTagsAndTable) {
    rig.device.calRecords = {{"REC-0001-2026",
                              {"file:run_7.dat", "cust:Acme", "date:12/01/2026 10:30"},
                              2,
                              {"Hz", "K", "10", "1.5", "20", "1.25"}}};
    udtCalData record;
    QObject::connect(&rig.comm, &TVcomm::CalDataReceived,
                     [&](auto, const udtCalData& r) { record = r; });
    rig.comm.RequestCalDataID("01", "01", 0);
    ASSERT_TRUE(waitFor("CalDataIDReceived"));
    rig.comm.RequestCalData("01", "01", 0);
    ASSERT_TRUE(waitFor("CalDataReceived"));
    // The device holds a single record, at index 0, so index 1 is past the end and brings
    // CalDataEOF.
    rig.comm.RequestCalData("01", "01", 1);
    ASSERT_TRUE(waitFor("CalDataEOF"));
    // The prefix matches all three kinds of entry, so this also checks their order and that none
    // came twice. The id arrives padded with blanks to 15 characters.
    EXPECT_EQ(rig.entries("CalData"), QStringList({"CalDataIDReceived:0|REC-0001-2026  ",
                                                   "CalDataReceived:0", "CalDataEOF:1"}));
    // The underscore of "run_7.dat" does not come through. The date keeps the colon in its time,
    // so only the first colon parts a tag's name from its value.
    EXPECT_EQ(record.FieldTags.File, "run7.dat");
    EXPECT_EQ(record.FieldTags.Customer, "Acme");
    EXPECT_EQ(record.FieldTags.DateModified, "12/01/2026 10:30");
    EXPECT_EQ(record.DataPoints.Rows, 2);
    // The six cells become a heading line and two rows, with a tab after each cell. Rows does not
    // count the heading.
    EXPECT_EQ(record.DataPoints.Report, "Hz\tK\t\r\n10\t1.5\t\r\n20\t1.25\t\r\n");
}

// A device that sends control bytes in some values: those values are left out, each named once,
// the read says which they are and is not read again for them; the rest comes as sent.
TEST_P(LinkTransfer, ValuesWithControlBytesAreLeftOutAndNamed) {
    const auto sent = sampleProfile();
    sent->setGUID("0123456789ABCDEF0123456789ABCDEF");
    rig.device.setProfile(asDeviceHolds(sent));
    rig.sim.faults().controlBytesIn = {1, 5, 0x0B};  // the GUID, the bus id, a meter's serial
    rig.comm.RequestProfileReadAll("01");
    ASSERT_TRUE(waitFor("ProfileReadAll"));
    ASSERT_TRUE(read);
    // Three ids give four values, since both meters have a serial number. 0x0B is named in
    // decimal, as 11.
    const QStringList leftOut = {"parameter 1 of meter 00", "parameter 5 of meter 00",
                                 "parameter 11 of meter 01", "parameter 11 of meter 02"};
    // Named in the error list, never in a box that would hold the stream up.
    QStringList told;
    // mid(1) drops the small "p" so that the sentence can begin with a capital one.
    for (const QString& value : leftOut)
        told << "replyIgnored:01|Error in Profile:let ParameterID\r\nP" + value.mid(1) +
                    " came with the control character 0x00, which no document can hold: the "
                    "value was not taken.";
    EXPECT_EQ(rig.entries("replyIgnored"), told);
    EXPECT_TRUE(boxes.messages().isEmpty()) << boxes.messages().join("; ").toStdString();
    EXPECT_EQ(rig.comm.ReadAllShortfall(),
              "the values of " + leftOut.join(", ") +
                  " were left out: they hold control characters no document can hold");
    EXPECT_EQ(rig.comm.ReadAllWarning(),
              "The profile read is incomplete: " + rig.comm.ReadAllShortfall() + ".");
    // Counts read requests of either kind, read-all or single, so 1 also rules out a separate
    // request for a value left out.
    int reads = 0;
    for (const auto& frame : rig.sim.recorder().receivedFrames())
        reads += frame.request && frame.request->items.front().value.startsWith('?');
    EXPECT_EQ(reads, 1);

    const Profile& device = *rig.device.profile();
    EXPECT_EQ(read->GUID(), QString());
    EXPECT_EQ(read->BusID(), "01");  // the bus the read went to
    // Puts the values left out back from the device's profile; after that nothing else may differ.
    for (int m = 1; m <= 2; ++m) {
        EXPECT_EQ(read->Meters()->find(m)->SerialNumber(), QString()) << m;
        read->Meters()->find(m)->setSerialNumber(device.mvarMeters()->find(m)->SerialNumber());
    }
    read->setGUID(device.GUID());
    EXPECT_TRUE(read->isSameAs(rig.device.profile().get()));
    EXPECT_EQ(XmlWriter::unwritable(read->ProfileToXml()), -1);
}

INSTANTIATE_TEST_SUITE_P(Wires, LinkTransfer, ::testing::Values(Wire::Tcp, Wire::Serial),
                         [](const auto& info) {
                             // Becomes the last part of the test's name, as in
                             // Wires/LinkTransfer.ReadAllGivesTheDevicesProfile/Tcp.
                             return info.param == Wire::Tcp ? "Tcp" : "Serial";
                         });

TEST(LinkTransferTcp, ConnectionClosedMidTransferEndsIt) {
    LinkRig rig(Wire::Tcp);
    ASSERT_TRUE(rig.connectLink());
    rig.device.setProfile(sampleProfile());
    // Falls within the stream of the read-all, so the connection goes before the profile is
    // complete.
    rig.sim.faults().closeAfterBytes = 500;
    rig.comm.RequestProfileReadAll("01");
    ASSERT_TRUE(LinkRig::waitUntil([&] { return !rig.entries("sendError").isEmpty(); }));
    EXPECT_EQ(rig.entries("Offline"), QStringList({"Offline:01"}));
    EXPECT_EQ(rig.entries("sendError"), QStringList({"sendError:01|Connection closed by ZEQ"}));
    EXPECT_TRUE(rig.entries("ProfileReadAll").isEmpty());
}

}  // namespace
}  // namespace zeq::test
